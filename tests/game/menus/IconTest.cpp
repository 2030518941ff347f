// The avatar chooser and the small stores of the main menu, and the menu's panel controller.

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "game/common/LevelDataStore.h"
#include "game/menus/IconButton.h"
#include "game/menus/IconController.h"
#include "game/menus/IconDataStore.h"
#include "game/menus/IconSO.h"
#include "game/menus/MainMenuUIController.h"
#include "platform/engine/core/GameObject.h"
#include "platform/engine/core/Transform.h"
#include "platform/engine/core/World.h"
#include "platform/engine/io/KeyValueStore.h"
#include "platform/engine/ui/Button.h"
#include "platform/engine/ui/Image.h"
#include "platform/engine/ui/RectTransform.h"
#include "platform/engine/ui/Sprite.h"

namespace {

using IconPtr = std::shared_ptr<const game::SO::IconSO>;

// Runs the avatar chooser, the icon and match-start stores and the main menu's panel controller in
// a world built anew for each test. The icon tests follow a choice from the button press through
// the controller to the avatar image and the settings store, then read both ends. They may put
// values into the store before the chooser is built, because the chooser looks at them when it
// starts. The panel tests call the controller directly and tick the world until the slide has
// ended.
class MenuFixture : public ::testing::Test {
protected:
    engine::World world{{.name = "menu", .persistentSettings = false}};
    // Must stay below the world: members are built in declaration order and destroyed in reverse,
    // so the scope receives a finished world and ends before it.
    engine::WorldScope scope{world};
};

// ----- icons -----

class IconTest : public MenuFixture {
protected:
    // Position and _index are the same number, 0 to 5, so a test can use one value for the button,
    // the icon and what is stored.
    std::vector<IconPtr> icons;
    // Runs parallel to icons and refers to the chooser built last.
    std::vector<engine::Button*> buttons;
    engine::Image* avatar = nullptr;
    // Initialised after the base fixture, so the world and its scope already exist when this
    // picture is made.
    std::shared_ptr<const engine::Sprite> sceneDefault = Picture("default");

    // The pictures all hold the same single pixel. The tests compare the shared pointers, so it is
    // identity, not looks, that tells two of them apart.
    static std::shared_ptr<const engine::Sprite> Picture(const char* name) {
        return engine::Sprite::FromPixels(name, 1, 1, {255, 255, 255, 255});
    }

    // Makes the icons but no chooser, which leaves each test free to prepare the store first.
    void SetUp() override {
        for (int i = 0; i < 6; ++i) {
            auto icon = std::make_shared<game::SO::IconSO>();
            icon->_index = i;
            icon->_iconSprite = Picture(("icon" + std::to_string(i)).c_str());
            icons.push_back(icon);
        }
    }

    // The chooser as a scene has it: a button per icon, the avatar showing the scene's picture.
    game::IconController& BuildChooser() {
        // StoredIconIsShownAgainAtTheNextStart builds four choosers in one world; without this,
        // buttons[i] would stay a button of the first.
        buttons.clear();
        engine::GameObject* root = engine::GameObject::Create("Icons");
        // The root stays off while components are added and wired, so whatever its activation
        // starts finds _buttons, _iconImage and _iconSO filled in.
        root->SetActive(false);
        engine::GameObject* avatarObject = engine::GameObject::Create("Avatar");
        avatarObject->transform().SetParent(&root->transform(), false);
        avatar = &avatarObject->AddComponent<engine::Image>();
        avatar->sprite = sceneDefault;
        auto& controller = root->AddComponent<game::IconController>();
        controller._iconImage = avatar;
        for (const IconPtr& icon : icons) {
            engine::GameObject* b = engine::GameObject::Create("Icon");
            b->transform().SetParent(&root->transform(), false);
            auto& image = b->AddComponent<engine::Image>();
            auto& button = b->AddComponent<engine::Button>();
            auto& iconButton = b->AddComponent<game::IconButton>();
            iconButton._iconSO = icon;
            iconButton._button = &button;
            iconButton._iconImage = &image;
            controller._buttons.push_back(&iconButton);
            buttons.push_back(&button);
        }
        root->SetActive(true);
        // One frame passes before returning, because callers check the avatar straight away and a
        // stored choice has to be on show by then.
        world.Tick(0.02f);
        return controller;
    }
};

// BuildChooser gives the button images no sprite, so a match proves that the picture came from the
// icon each button was given.
TEST_F(IconTest, ButtonsShowTheirPictures) {
    BuildChooser();
    for (std::size_t i = 0; i < buttons.size(); ++i)
        EXPECT_EQ(buttons[i]->gameObject().GetComponent<engine::Image>()->sprite, icons[i]->IconSprite());
}

TEST_F(IconTest, ChoosingAnIconShowsAndStoresIt) {
    BuildChooser();
    EXPECT_EQ(avatar->sprite, sceneDefault);
    buttons[4]->Press();
    EXPECT_EQ(avatar->sprite, icons[4]->IconSprite());
    // Reads the raw key beside the accessor: a renamed key would still pass the accessor check,
    // yet leave choices saved earlier unread.
    EXPECT_EQ(engine::Settings::Store().GetInt("ICON"), 4);
    EXPECT_EQ(game::IconDataStore::GetChoosedIcon(), 4);
}

TEST_F(IconTest, DisabledChooserIgnoresClicks) {
    game::IconController& controller = BuildChooser();
    controller.SetEnabled(false);
    buttons[2]->Press();
    EXPECT_EQ(avatar->sprite, sceneDefault);
    // Asks whether a choice exists instead of which one, since 0 is a valid icon and cannot stand
    // for "none".
    EXPECT_FALSE(game::IconDataStore::HasChosenIcon());
}

TEST_F(IconTest, StoredIconIsShownAgainAtTheNextStart) {
    struct Case {
        const char* what;
        int stored;  // -1: nothing stored
        int shown;   // -1: the scene's picture
    };
    const Case cases[] = {
        {"nothing chosen yet", -1, -1},
        {"a chosen icon", 3, 3},
        {"icon 0 is a choice too", 0, 0},
        {"an index no button has", 42, -1},
    };
    for (const Case& c : cases) {
        // The rounds share one world, so the previous round's choice is wiped first; with -1 the
        // store then stays without one.
        engine::Settings::Store().DeleteAll();
        if (c.stored >= 0) game::IconDataStore::SetIcon(c.stored);
        // Comes after the store is set, since the choice is read at start. For 42 no button
        // matches, so the avatar keeps the picture it was built with.
        BuildChooser();
        EXPECT_EQ(avatar->sprite,
                  c.shown < 0 ? sceneDefault : icons[static_cast<std::size_t>(c.shown)]->IconSprite())
            << c.what;
    }
}

// An icon is owned through its own flag or through a stored purchase. Icon 7 has the flag and no
// purchase; icon 2 has no flag and turns owned once ISBUYICON2 is 1. The same object changes its
// answer, so the store is consulted at each call.
TEST_F(IconTest, Ownership) {
    auto owned = std::make_shared<game::SO::IconSO>();
    owned->_index = 7;
    owned->_isBuyed = true;
    EXPECT_TRUE(owned->IsBuyed());
    EXPECT_FALSE(icons[2]->IsBuyed());
    game::IconDataStore::BuyIcon(2);
    EXPECT_EQ(engine::Settings::Store().GetInt("ISBUYICON2"), 1);
    EXPECT_TRUE(icons[2]->IsBuyed());
    EXPECT_TRUE(game::IconDataStore::IsBuyedIcon(2));
    EXPECT_FALSE(game::IconDataStore::IsBuyedIcon(3));
    engine::Settings::Store().SetInt("ISBUYICON3", 2);  // only 1 means owned
    EXPECT_FALSE(icons[3]->IsBuyed());
}

// ----- match starts -----

TEST_F(MenuFixture, MatchStartCounter) {
    EXPECT_EQ(game::LevelDataStore::GetCountOpenedLevel(), 0);
    game::LevelDataStore::SaveOpenLevel();
    EXPECT_EQ(engine::Settings::Store().GetInt("LEVEL_KEY"), 1);
    game::LevelDataStore::SaveOpenLevel();
    game::LevelDataStore::SaveOpenLevel();
    EXPECT_EQ(game::LevelDataStore::GetCountOpenedLevel(), 3);
    // A stored 0 counts on from there, not from nothing.
    engine::Settings::Store().SetInt("LEVEL_KEY", 0);
    game::LevelDataStore::SaveOpenLevel();
    EXPECT_EQ(game::LevelDataStore::GetCountOpenedLevel(), 1);
}

// ----- the main menu's panels -----

class MainMenuPanelsTest : public MenuFixture {
protected:
    game::MainMenuUIController* menu = nullptr;
    engine::GameObject* fade = nullptr;
    engine::GameObject* notice = nullptr;
    engine::Button* play = nullptr;
    engine::RectTransform* settings = nullptr;

    void SetUp() override {
        fade = engine::GameObject::Create("Fade");
        fade->SetActive(false);
        notice = engine::GameObject::Create("NoInternet");
        notice->SetActive(false);
        play = &engine::GameObject::Create("Play")->AddComponent<engine::Button>();
        engine::GameObject* panel = engine::GameObject::Create("Settings");
        settings = &engine::RectTransform::Ensure(*panel);
        // The closed pose, 800 below the centre and scaled to nothing, is what hiding has to bring
        // back.
        settings->SetAnchoredPosition({0.f, -800.f});
        panel->transform().SetLocalScale({0.f, 0.f, 0.f});
        menu = &engine::GameObject::Create("Menu")->AddComponent<game::MainMenuUIController>();
        menu->_fadeScreen = fade;
        menu->_notInternetImage = notice;
        menu->_playButton = play;
        menu->_settingsPanels = settings;
    }
    void Run(float seconds) {
        // Covers at least the time asked for in steps of 0.05, so 0.4 s is about eight ticks;
        // rounding in the sum may add one.
        for (float t = 0.f; t < seconds; t += 0.05f)
            world.Tick(0.05f);
    }
};

TEST_F(MainMenuPanelsTest, SettingsSlideInAndBack) {
    menu->ShowSettingsPanel();
    EXPECT_TRUE(fade->ActiveSelf());
    // Checked before any tick: the position to return to is recorded by the call itself, before
    // the slide moves the panel.
    EXPECT_EQ(menu->_startSettingsPos, engine::Vector2(0.f, -800.f));
    Run(0.4f);
    EXPECT_EQ(settings->AnchoredPosition(), engine::Vector2(0.f, 0.f));
    EXPECT_EQ(settings->transform().LocalScale(), engine::Vector3(1.f, 1.f, 1.f));
    menu->HideSettingsPanel();
    EXPECT_FALSE(fade->ActiveSelf());
    Run(0.4f);
    EXPECT_EQ(settings->AnchoredPosition(), engine::Vector2(0.f, -800.f));
    EXPECT_EQ(settings->transform().LocalScale(), engine::Vector3(0.f, 0.f, 0.f));
}

// Each show records the position the panel has at that moment. The first records (0, -800); after
// 0.4 s the panel rests at (0, 0), so the second call records that instead.
TEST_F(MainMenuPanelsTest, SecondShowRemembersTheCentre) {
    menu->ShowSettingsPanel();
    Run(0.4f);
    menu->ShowSettingsPanel();
    EXPECT_EQ(menu->_startSettingsPos, engine::Vector2(0.f, 0.f));
}

TEST_F(MainMenuPanelsTest, FadeAndNotice) {
    int hides = 0;
    menu->OnHideCreatedPanel += engine::Delegate<>::Anonymous([&hides] { ++hides; });
    menu->ShowMultiplayerMenu();
    EXPECT_TRUE(fade->ActiveSelf());
    menu->ShowMainMenu();
    EXPECT_FALSE(fade->ActiveSelf());
    // One event in total over both calls, the opening of the multiplayer menu and the return to
    // the main menu.
    EXPECT_EQ(hides, 1);
    menu->NeedShowFade(true);
    EXPECT_TRUE(fade->ActiveSelf());

    menu->ShowNotIngernet();
    EXPECT_TRUE(notice->ActiveSelf());
    // The notice also locks the play button, and hiding it must undo both.
    EXPECT_FALSE(play->Interactable());
    menu->HideNotInternet();
    EXPECT_FALSE(notice->ActiveSelf());
    EXPECT_TRUE(play->Interactable());
}

}  // namespace
