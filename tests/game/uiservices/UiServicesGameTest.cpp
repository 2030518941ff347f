// The UI services as the game uses them: the match's pause key and button (game time stops and
// the sound pauses, then both go on), the way in's failure messages in the framework's message
// box, the main menu's no-internet plug and its quit dialog on the back key.

#include <gtest/gtest.h>

#include "framework/ui/PauseManager.h"
#include "framework/ui/WarningPanel.h"
#include "game/common/FindObject.h"
#include "game/common/NetworkNames.h"
#include "game/content/Content.h"
#include "game/menus/LobbyMessages.h"
#include "game/ui/Pause.h"
#include "platform/engine/audio/AudioListener.h"
#include "platform/engine/core/GameObject.h"
#include "platform/engine/core/Time.h"
#include "platform/engine/core/World.h"
#include "platform/engine/input/InputFeed.h"
#include "platform/engine/scene/SceneManager.h"
#include "platform/engine/scene/Templates.h"
#include "platform/engine/system/Platform.h"
#include "platform/engine/ui/Button.h"
#include "platform/engine/ui/Text.h"

namespace game {
namespace {

using Korvi::PauseManager;
using Korvi::WarningPanel;

// Runs the game's UI inside a real engine world and checks it from outside, through key events,
// button presses and frame ticks. The fixture makes the world current and registers the content
// before a test body starts, so the bodies can load scenes and templates by name. Key input and
// newly loaded scenes need frames to take effect, while a button's Press acts within the call.
// Pause state, the message box and the platform facts are reached through static calls, so a test
// reads the same state that the UI objects change.
class UiServicesGameTest : public ::testing::Test {
protected:
    UiServicesGameTest() : world({.name = "uiservices", .persistentSettings = false}), scope(world) {
        RegisterContent();
    }
    void Tick(int frames = 1, float dt = 0.02f) {
        for (int i = 0; i < frames; ++i)
            world.Tick(dt);
    }
    // Down and up get a frame each, so code that polls input once a frame sees the press and then
    // the release. Two calls in a row therefore count as two separate presses.
    void PressKey(engine::KeyCode key) {
        engine::InputFeed::KeyDown(key);
        Tick();
        engine::InputFeed::KeyUp(key);
        Tick();
    }
    void LoadMenu() {
        engine::SceneManager::LoadScene("MainMenu");
        Tick(3);
    }
    // Needs LoadMenu first, because the search starts at the menu's canvas.
    static engine::GameObject* InMenu(const char* name) {
        return FindObject::Find(engine::GameObject::Find("MainMenuCanvas"), name);
    }

    // Declared before scope: members are built in this order and destroyed in reverse, so the
    // scope is made from a finished world and ends before that world does.
    engine::World world;
    engine::WorldScope scope;
};

TEST_F(UiServicesGameTest, ThePauseKeyStopsGameTimeAndSoundAndResumesThem) {
    engine::GameObject* hud = engine::GameObject::Create("Hud");
    auto& pause = hud->AddComponent<Pause>();
    engine::GameObject* menu = engine::GameObject::Create("PauseMenu");
    // Starts hidden, so finding it active after the key press shows that Pause opened it.
    menu->SetActive(false);
    pause.menu = menu;
    Tick(2);

    PressKey(engine::KeyCode::Escape);
    EXPECT_TRUE(PauseManager::IsPaused());
    EXPECT_TRUE(pause.isPaused);
    EXPECT_EQ(pause.timing, 0.f);
    EXPECT_TRUE(menu->ActiveSelf());
    EXPECT_TRUE(engine::AudioListener::IsPaused());
    // Taken once the pause is in force. The 25 frames that follow would add half a second if time
    // still ran, and the exact comparison allows no drift at all.
    const double stopped = engine::Time::GameTime();
    Tick(25);
    EXPECT_EQ(engine::Time::GameTime(), stopped) << "game time stands still while paused";

    PressKey(engine::KeyCode::Escape);
    EXPECT_FALSE(PauseManager::IsPaused());
    EXPECT_FALSE(engine::AudioListener::IsPaused());
    EXPECT_FALSE(menu->ActiveSelf());
    Tick(5);
    EXPECT_GT(engine::Time::GameTime(), stopped);

    // Despite the method's name, true here asks for the paused state. The game is left paused on
    // purpose, so that only the HUD's destruction can release it.
    pause.ResumeButton(true);
    EXPECT_TRUE(PauseManager::IsPaused());
    engine::Destroy(hud);
    Tick();
    EXPECT_FALSE(PauseManager::IsPaused()) << "a HUD going away never leaves the game stopped";
}

// The HUD's pause button pauses, its panel shows, and its resume button goes on.
TEST_F(UiServicesGameTest, TheHudPauseButtonAndPanel) {
    engine::GameObject* canvas = engine::Templates::Instantiate(names::kPlayerCanvas);
    ASSERT_NE(canvas, nullptr);
    Tick(3);
    engine::GameObject* button = FindObject::Find(canvas, "PauseButton");
    engine::GameObject* panel = FindObject::Find(canvas, "PausePanel");
    ASSERT_TRUE(button && panel);
    button->GetComponent<engine::Button>()->Press();
    EXPECT_TRUE(PauseManager::IsPaused());
    // Read without a tick in between: the press itself must stop the time scale.
    EXPECT_EQ(engine::Time::TimeScale(), 0.f);
    // Frames still run at a time scale of 0, so the panel has to appear without game time moving.
    Tick(15);
    engine::GameObject* resume = FindObject::Find(panel, "ResumeButton");
    ASSERT_NE(resume, nullptr);
    EXPECT_TRUE(resume->ActiveInHierarchy());
    resume->GetComponent<engine::Button>()->Press();
    EXPECT_FALSE(PauseManager::IsPaused());
    Tick(15);
    // Looks through the parents too, so hiding the panel is enough even if the button's own flag
    // stays on.
    EXPECT_FALSE(resume->ActiveInHierarchy());
}

TEST_F(UiServicesGameTest, FailuresShowInTheMessageBoxInWords) {
    LoadMenu();
    LobbyMessages::Show("Wrong password: check it and try again.");
    WarningPanel* panel = LobbyMessages::Panel();
    ASSERT_NE(panel, nullptr);
    EXPECT_FALSE(panel->is_empty_template) << "the game registers the message box's template";
    EXPECT_TRUE(panel->gameObject().ActiveInHierarchy());
    EXPECT_EQ(panel->warning_text.Get()->GetText(), "Wrong password: check it and try again.");
    LobbyMessages::Show("This room is full: choose another one.");
    // Compares pointers: the second message must reuse the open box, not stack another on top.
    EXPECT_EQ(LobbyMessages::Panel(), panel) << "a new failure replaces the text";
    EXPECT_EQ(LobbyMessages::Shown(), "This room is full: choose another one.");
    panel->accept_button.Get()->Press();
    EXPECT_EQ(LobbyMessages::Shown(), "");
}

TEST_F(UiServicesGameTest, WithNoNetworkTheMainMenuShowsTheNoInternetPlug) {
    // Set before the scene loads, so the menu finds no network from its first frame.
    engine::Platform::Facts().internetReachability = engine::NetworkReachability::NotReachable;
    LoadMenu();
    engine::GameObject* plug = InMenu("NoInternetPlug");
    ASSERT_NE(plug, nullptr);
    EXPECT_TRUE(plug->ActiveInHierarchy());
    engine::Platform::Facts().internetReachability = engine::NetworkReachability::ReachableViaLocalAreaNetwork;
    // Sixty frames are 1.2 seconds, which leaves the open menu time to notice the change by
    // itself.
    Tick(60);
    EXPECT_FALSE(plug->ActiveInHierarchy());
}

TEST_F(UiServicesGameTest, TheBackKeyInTheMainMenuAsksBeforeQuitting) {
    LoadMenu();
    PressKey(engine::KeyCode::Escape);
    ASSERT_TRUE(WarningPanel::IsShown());
    EXPECT_EQ(WarningPanel::Instance()->warning_text.Get()->GetText(), "Do you want to quit ?");
    EXPECT_FALSE(PauseManager::IsPaused()) << "the menu has nothing to pause";
    // The second press dismisses the dialog without quitting; the third opens it again so that its
    // accept button can be tried.
    PressKey(engine::KeyCode::Escape);
    EXPECT_FALSE(WarningPanel::IsShown());
    PressKey(engine::KeyCode::Escape);
    WarningPanel::Instance()->accept_button.Get()->Press();
    Tick();
    EXPECT_TRUE(world.QuitRequested());
}

}  // namespace
}  // namespace game
