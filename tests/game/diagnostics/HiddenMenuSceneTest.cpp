// The hidden menu in the game: the main menu's title is the marked element, clicks on it reach it
// through the event system, the code opens the menu with the framework's sections, closing it goes
// back to the main menu, and no map scene carries the element.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "framework/diagnostics/AccessGate.h"
#include "framework/diagnostics/HiddenInformation.h"
#include "framework/diagnostics/HiddenMenuAdsExtension.h"
#include "framework/diagnostics/HiddenMenuSettings.h"
#include "framework/diagnostics/HiddenWindow.h"
#include "game/content/Content.h"
#include "platform/engine/core/GameObject.h"
#include "platform/engine/core/World.h"
#include "platform/engine/input/InputFeed.h"
#include "platform/engine/scene/SceneManager.h"
#include "platform/engine/system/Platform.h"
#include "platform/engine/ui/Button.h"
#include "platform/engine/ui/EventSystem.h"
#include "platform/engine/ui/RectTransform.h"
#include "platform/engine/ui/Text.h"

namespace {

using Korvi::HiddenInformation;

// Runs real scenes in a world set up as an Android device with a fixed screen size, and acts on
// them the way a user would. Load brings in a scene and lets it settle, Find fetches an object
// from it, and Click sends a pointer through the scene's event system, so a test also covers
// layout and hit testing. Objects belong to the scene that was loaded, so a test has to look them
// up again after each change of scene.
class HiddenMenuSceneTest : public ::testing::Test {
protected:
    engine::World world{{.name = "hidden-menu", .persistentSettings = false}};
    engine::WorldScope scope{world};

    void SetUp() override {
        engine::Platform::Facts().platform = engine::RuntimePlatform::Android;
        engine::Platform::Facts().screen.SetSize(1280, 720);
        game::RegisterContent();
    }
    void Load(const std::string& scene) {
        engine::SceneManager::LoadScene(scene);
        // A few frames pass before a test looks at the scene or clicks in it.
        Tick(3);
    }
    void Tick(int frames = 1) {
        for (int i = 0; i < frames; ++i)
            world.Tick(0.02f);
    }
    template <class T>
    static T* Find() {
        auto found = engine::FindObjectsOfType<T>();
        // Null when there is none; with several, the first in the list is taken.
        return found.empty() ? nullptr : found.front();
    }
    static std::string Active() { return engine::SceneManager::GetActiveScene().Name(); }

    // A click of the mouse at the centre of `rect`: pressed in one frame, released in the next.
    void Click(engine::RectTransform& rect) {
        engine::EventSystem* events = engine::EventSystem::Current();
        // In a helper this ends only the helper and not the calling test, though the failure is
        // still recorded.
        ASSERT_NE(events, nullptr);
        const engine::Rect r = rect.WorldRect();
        // A rectangle starting at x = 100 with a width of 200 is clicked at x = 300 - 100 = 200,
        // its middle.
        const engine::Vector2 at{r.x + r.width / 2.f, r.y + r.height / 2.f};
        for (bool down : {true, false}) {
            // The position and the state are captured by value, because the event system keeps the
            // function after these locals are gone.
            events->pointerSource = [at, down] {
                engine::PointerFrame frame;
                frame.pointers.push_back({.position = at, .held = down, .pressed = down, .released = !down});
                return frame;
            };
            Tick();
        }
        // Leaves the pointer resting at the same place with no button down; otherwise the next
        // frames would report the release again.
        events->pointerSource = [at] {
            engine::PointerFrame frame;
            frame.pointers.push_back({.position = at});
            return frame;
        };
    }
};

TEST_F(HiddenMenuSceneTest, TheMainMenuTitleIsTheMarkedElement) {
    Load("MainMenu");
    HiddenInformation* element = Find<HiddenInformation>();
    ASSERT_NE(element, nullptr);
    EXPECT_TRUE(element->active);
    auto* title = element->gameObject().GetComponent<engine::Text>();
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->GetText(), "SANDBOX SHOOTER");
    EXPECT_TRUE(title->raycastTarget) << "clicks must reach it";
}

TEST_F(HiddenMenuSceneTest, NoMapSceneCarriesTheElement) {
    const std::vector<std::string> maps{"Desert", "Squid_Game", "Land", "Dust", "Mansion"};
    for (const std::string& map : maps) {
        Load(map);
        // The result is read while that map is the loaded scene, before the next round replaces
        // it.
        EXPECT_EQ(Find<HiddenInformation>(), nullptr) << map;
    }
    // And one placed there by mistake switches itself off.
    const auto& excluded = Korvi::HiddenMenuSettings::Current().scenesWithoutMenu;
    for (const std::string& map : maps)
        EXPECT_NE(std::find(excluded.begin(), excluded.end(), map), excluded.end()) << map;
}

TEST_F(HiddenMenuSceneTest, SixClicksTheCodeAndTheMenuThenBackToTheMainMenu) {
    Load("MainMenu");
    HiddenInformation* element = Find<HiddenInformation>();
    ASSERT_NE(element, nullptr);
    engine::Ref<engine::RectTransform> title(element->gameObject().GetComponent<engine::RectTransform>());
    // Five clicks must leave the main menu in place; the sixth, below, is the one that opens the
    // hidden menu.
    for (int i = 0; i < 5; ++i)
        Click(*title.Get());
    EXPECT_EQ(Active(), "MainMenu");
    Click(*title.Get());
    Tick();
    ASSERT_EQ(Active(), "HiddenMenu");

    // The code typed into the field and "Enter", as a tester does it.
    Korvi::AccessGateWindow* gate = Find<Korvi::AccessGateWindow>();
    ASSERT_NE(gate, nullptr);
    // The field is clicked first so that it has the focus when the typed text arrives.
    Click(engine::RectTransform::Ensure(gate->passwordInput.Get()->gameObject()));
    engine::InputFeed::AddText("4827");
    Tick();
    EXPECT_EQ(gate->passwordInput.Get()->GetText(), "4827");
    engine::Button* enter = nullptr;
    std::vector<engine::Button*> buttons;
    gate->gameObject().GetComponentsInChildren(buttons, true);
    // The button is found by its label, which is also how a tester would know it. If no label
    // matches, the pointer stays null and the assertion stops the test before the click.
    for (engine::Button* b : buttons)
        if (auto* label = b->GetComponentInChildren<engine::Text>(); label && label->GetText() == "Enter")
            enter = b;
    ASSERT_NE(enter, nullptr);
    Click(engine::RectTransform::Ensure(enter->gameObject()));
    // Accepting the code and building the window take several frames, so the test waits before
    // looking for it.
    Tick(8);
    Korvi::HiddenWindow* window = Find<Korvi::HiddenWindow>();
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(window->Built());
    EXPECT_EQ(window->backToSceneName, "MainMenu");
    EXPECT_NE(Korvi::HiddenMenuAdsExtension::instance(), nullptr) << "the ads block is the page's last";

    std::string info;
    std::vector<engine::Text*> texts;
    window->gameObject().GetComponentsInChildren(texts, true);
    // The information block is recognised by a word in its text. If none has it, the string stays
    // empty and both searches below fail.
    for (engine::Text* t : texts)
        if (t->GetText().find("Prototype") != std::string::npos) info = t->GetText();
    EXPECT_NE(info.find("Core: "), std::string::npos) << info;
    EXPECT_NE(info.find("|Inter delay:<b>"), std::string::npos) << "the advertising line: " << info;

    // Closing leads to the scene named in backToSceneName, which was checked above to be the main
    // menu.
    window->CloseWindow();
    Tick(6);
    EXPECT_EQ(Active(), "MainMenu");
    // The extension's instance must not outlive the menu's scene, or a stale one would be found
    // from the main menu.
    EXPECT_EQ(Korvi::HiddenMenuAdsExtension::instance(), nullptr);
    // The marked element is present again, so the hidden menu can be opened another time.
    EXPECT_NE(Find<HiddenInformation>(), nullptr);
}

}  // namespace
