// The HUD's interact panel (the content's own) over a small world: a camera looking down +z and
// buttons in front of it. What the look ray offers, the password table, the desktop key, and that
// a typed password shows masked and reaches no log line.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/content/Interactables.h"
#include "game/sandbox/InteractableButton.h"
#include "game/sandbox/InteractableButtonManager.h"
#include "platform/engine/core/GameObject.h"
#include "platform/engine/core/Transform.h"
#include "platform/engine/core/World.h"
#include "platform/engine/input/InputFeed.h"
#include "platform/engine/physics/BoxCollider.h"
#include "platform/engine/physics/CapsuleCollider.h"
#include "platform/engine/physics/SphereCollider.h"
#include "platform/engine/render/Camera.h"
#include "platform/engine/system/Log.h"
#include "platform/engine/ui/Canvas.h"
#include "platform/engine/ui/CanvasGroup.h"
#include "platform/engine/ui/EventSystem.h"
#include "platform/engine/ui/InputField.h"
#include "platform/engine/ui/RectTransform.h"
#include "platform/engine/ui/Text.h"
#include "tests/game/sandbox/LocalCharacterStub.h"

namespace game {
namespace {

using engine::Vector3;

class InteractFixture : public ::testing::Test {
protected:
    void SetUp() override {
        engine::GameObject* cam = engine::GameObject::Create("Main Camera");
        cam->SetTag(engine::Camera::kMainCameraTag);
        cam->AddComponent<engine::Camera>();
        engine::GameObject::Create("EventSystem")->AddComponent<engine::EventSystem>();
        engine::GameObject* hud = engine::GameObject::Create("PlayerCanvas");
        hud->AddComponent<engine::Canvas>();
        engine::RectTransform::Ensure(*hud);
        content::BuildInteractPanel(*hud);
        manager = hud->GetComponent<InteractableButtonManager>();
        token =
            engine::CurrentLogSink()->Subscribe([this](const engine::LogLine& l) { log.push_back(l.text); });
    }
    void TearDown() override { engine::CurrentLogSink()->Unsubscribe(token); }

    // A button `distance` metres down the camera's view, `side` metres to its right.
    InteractableButton& Button(float distance, const std::string& password = "", float side = 0.f,
                               const std::string& name = "Door") {
        engine::GameObject* o = engine::GameObject::Create(name);
        o->transform().SetPosition({side, 0.f, distance});
        o->AddComponent<engine::BoxCollider>();
        auto& b = o->AddComponent<InteractableButton>();
        b.buttonName = name;
        b.password = password;
        b.OnClick.Add([this] { ++clicks; });
        return b;
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i)
            world.Tick(1.f / 60);
    }
    // Types `text` into the focused password field, frame by frame as a keyboard would.
    void Type(const std::string& text) {
        manager->passwordInput->ActivateInputField();
        manager->passwordInput->SetTextWithoutNotify("");
        Frames(1);
        for (std::size_t at = 0; at < text.size(); at += 1024) {
            engine::InputFeed::AddText(text.substr(at, 1024));
            Frames(1);
        }
    }
    void TurnCamera(float side) { engine::Camera::Main()->transform().LookAt(Vector3{side, 0.f, 6.f}); }
    bool Shown() const { return manager->interactableButtonCanvasGroup->alpha == 1.f; }

    engine::World world{engine::WorldConfig{.name = "interact", .persistentSettings = false}};
    engine::WorldScope scope{world};
    InteractableButtonManager* manager = nullptr;
    std::vector<std::string> log;
    int token = 0;
    int clicks = 0;
};

// The 7 m ray: a button at 6 m is offered with its name, one at 8 m is not; the local character's
// own body does not hide a button; what the camera looks at shows at the next check, up to 10
// frames later.
TEST_F(InteractFixture, TheRayOffersButtonsWithinSevenMetresAtEachCheck) {
    struct Case {
        float distance;
        bool offered;
    };
    for (const Case c : {Case{6.f, true}, Case{8.f, false}}) {
        SCOPED_TRACE(c.distance);
        InteractableButton& b = Button(c.distance);
        Frames(1);
        EXPECT_EQ(manager->currentButton.Get() == &b, c.offered);
        EXPECT_EQ(Shown(), c.offered);
        EXPECT_EQ(manager->interactableButtonCanvasGroup->interactable, c.offered);
        if (c.offered) {
            EXPECT_EQ(manager->interactableText->GetText(), "Door");
        }
        engine::Destroy(&b.gameObject());
        Frames(11);
        EXPECT_EQ(manager->currentButton.Get(), nullptr);
        EXPECT_FALSE(Shown());
    }

    // The local character stands between the camera and the button, as over the shoulder: the ray
    // passes through its body and its feet trigger.
    engine::GameObject* body = engine::GameObject::Create("Character");
    body->transform().SetPosition({0.f, 0.f, 2.f});
    body->AddComponent<engine::CapsuleCollider>();
    engine::GameObject* feet = engine::GameObject::Create("Feet");
    feet->transform().SetParent(&body->transform(), false);
    feet->AddComponent<engine::SphereCollider>().SetIsTrigger(true);
    engine::GameObject::Create("Match")->AddComponent<testing::LocalCharacterStub>().character = body;
    InteractableButton& behind = Button(5.f);
    Frames(11);
    EXPECT_EQ(manager->currentButton.Get(), &behind);
    engine::Destroy(&behind.gameObject());

    Frames(1);
    manager->frames = 0;  // a check has just run
    InteractableButton& late = Button(5.f);
    Frames(9);
    EXPECT_EQ(manager->currentButton.Get(), nullptr) << "offered before the next check";
    Frames(1);
    EXPECT_EQ(manager->currentButton.Get(), &late);
}

// The press goes through only with the exact password; a wrong one works nothing, empties the
// field and says so in it.
TEST_F(InteractFixture, PasswordTable) {
    struct Case {
        const char* what;
        std::string password;
        std::string typed;
        bool works;
    };
    const std::string longText(10000, '7');
    const Case cases[] = {
        {"right", "4711", "4711", true},
        {"wrong", "4711", "4712", false},
        {"empty", "4711", "", false},
        {"one too many", "4711", "47111", false},
        {"over-long", "4711", longText, false},
        {"cut to a prefix", "4711", "471", false},
        {"non-ASCII right", "ключ-é", "ключ-é", true},
        {"non-ASCII close", "ключ-é", "ключ-e", false},
        {"no password, nothing typed", "", "", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        clicks = 0;
        InteractableButton& b = Button(4.f, c.password);
        Frames(11);
        ASSERT_EQ(manager->currentButton.Get(), &b);
        EXPECT_EQ(manager->passwordPanel->ActiveSelf(), !c.password.empty());
        EXPECT_EQ(manager->requirePassword, !c.password.empty());
        if (!c.password.empty()) Type(c.typed);
        manager->OnUIButtonPressed();
        manager->CheckPasswordOnClick();
        EXPECT_EQ(clicks, c.works ? 2 : 0);
        const std::string hint =
            dynamic_cast<engine::Text*>(manager->passwordInput->placeholder.Get())->GetText();
        EXPECT_EQ(hint, c.works ? "Password" : "Wrong password");
        if (!c.works) {
            EXPECT_EQ(manager->passwordInput->GetText(), "");
        }
        if (!c.password.empty() && !c.typed.empty()) {
            // Masked on screen.
            const std::string shown = manager->passwordInput->textComponent->GetText();
            EXPECT_EQ(shown.find(c.typed.substr(0, 3)), std::string::npos) << shown;
        }
        engine::Destroy(&b.gameObject());
        Frames(11);
        // Looking away empties the field.
        EXPECT_EQ(manager->passwordInput->GetText(), "");
        EXPECT_FALSE(manager->passwordPanel->ActiveSelf());
    }
    for (const Case& c : cases) {
        if (c.password.empty()) continue;
        for (const std::string& line : log) {
            EXPECT_EQ(line.find(c.password), std::string::npos) << line;
            if (!c.typed.empty()) {
                EXPECT_EQ(line.find(c.typed), std::string::npos) << line;
            }
        }
    }
}

TEST(PasswordMatches, ComparesWholeTexts) {
    EXPECT_TRUE(PasswordMatches("", ""));
    EXPECT_TRUE(PasswordMatches("abc", "abc"));
    EXPECT_FALSE(PasswordMatches("abc", "abd"));
    EXPECT_FALSE(PasswordMatches("abc", "ab"));
    EXPECT_FALSE(PasswordMatches("ab", "abc"));
    EXPECT_FALSE(PasswordMatches(std::string("a\0c", 3), "a"));
}

// The desktop key works the button looked at, but not while a text field has the keyboard.
TEST_F(InteractFixture, TheKeyPressesUnlessTyping) {
    Button(4.f);
    Frames(11);
    engine::InputFeed::KeyDown(engine::KeyCode::X);
    Frames(1);
    engine::InputFeed::KeyUp(engine::KeyCode::X);
    Frames(1);
    EXPECT_EQ(clicks, 1);

    manager->passwordInput->gameObject().SetActive(true);
    manager->passwordPanel->SetActive(true);
    engine::EventSystem::Current()->SetSelectedGameObject(&manager->passwordInput->gameObject());
    manager->passwordInput->ActivateInputField();
    engine::InputFeed::KeyDown(engine::KeyCode::X);
    engine::InputFeed::AddText("x");
    Frames(1);
    EXPECT_EQ(clicks, 1);
}

// Looking from a password button straight to one without keeps the password panel up; the press
// then needs the field to be empty, as the second button's password is.
TEST_F(InteractFixture, FromAPasswordButtonToAnOpenOneTheFieldStays) {
    InteractableButton& locked = Button(4.f, "4711", -1.2f, "Locked");
    InteractableButton& open = Button(4.f, "", 1.2f, "Open");
    TurnCamera(-1.2f);
    Frames(11);
    ASSERT_EQ(manager->currentButton.Get(), &locked);
    TurnCamera(1.2f);
    Frames(10);
    ASSERT_EQ(manager->currentButton.Get(), &open);
    EXPECT_EQ(manager->interactableText->GetText(), "Open");
    EXPECT_TRUE(manager->passwordPanel->ActiveSelf());
    EXPECT_TRUE(manager->requirePassword);
    manager->OnUIButtonPressed();
    EXPECT_EQ(clicks, 1);
}

// The hidden panel neither takes clicks nor works a button.
TEST_F(InteractFixture, NothingOfferedNothingPressed) {
    Frames(2);
    EXPECT_FALSE(manager->interactableButtonCanvasGroup->blocksRaycasts);
    manager->OnUIButtonPressed();
    manager->CheckPassword("");
    EXPECT_EQ(clicks, 0);
}

}  // namespace
}  // namespace game
