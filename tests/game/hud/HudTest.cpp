// The HUD template and its hub on one world without a match: the respawn panel's lock, the
// interstitial-closed gate, the look pad, the inventory events of the menus, the sensitivity
// setting, the damage overlay and the generic buttons.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "framework/ads/AdsManager.h"
#include "game/bots/WaveCanvas.h"
#include "game/bots/WaveTimer.h"
#include "game/common/FindObject.h"
#include "game/common/NetworkNames.h"
#include "game/content/ContentParts.h"
#include "game/player/TouchPad.h"
#include "game/ui/ButtonManager.h"
#include "game/ui/CategoryChange.h"
#include "game/ui/DisabelAndEnableTouchPad.h"
#include "game/ui/GuiManager.h"
#include "platform/engine/core/GameObject.h"
#include "platform/engine/core/World.h"
#include "platform/engine/input/Input.h"
#include "platform/engine/io/KeyValueStore.h"
#include "platform/engine/scene/SceneManager.h"
#include "platform/engine/scene/Templates.h"
#include "platform/engine/ui/Button.h"
#include "platform/engine/ui/EventData.h"
#include "platform/engine/ui/Slider.h"
#include "platform/engine/ui/Text.h"

namespace game {
namespace {

class HudTest : public ::testing::Test {
protected:
    HudTest() : world({.name = "hud", .persistentSettings = false}), scope(world) {
        engine::Templates::Register(names::kPlayerCanvas, content::BuildPlayerCanvas);
        // The counters are attached before the HUD is made, so an event raised while the template
        // is being built would be counted too. The wiring test relies on this when it expects no
        // show at all.
        GuiManager::OnShowInventory().Add([this] { ++shows; });
        GuiManager::OnHideInventory().Add([this] { ++hides; });
        gui = MakeHud();
    }
    // Kept apart from the constructor because the sensitivity test needs a second HUD in the same
    // world. Gives null when the template yields no canvas or no hub.
    GuiManager* MakeHud() {
        engine::GameObject* canvas = engine::Templates::Instantiate(names::kPlayerCanvas);
        return canvas ? canvas->GetComponent<GuiManager>() : nullptr;
    }
    void Run(float seconds, float dt = 0.02f) {
        // The small margin keeps rounding in the summed time from adding a tick: for 0.1 s in
        // steps of 0.02 s, a sum just short of 0.1 after five ticks must not start a sixth.
        for (float t = 0.f; t < seconds - 1e-4f; t += dt)
            world.Tick(dt);
    }
    // An empty reference counts as not shown, so this can still be asked after the HUD was
    // destroyed. It looks at the whole chain of parents, so an object inside a closed panel is not
    // shown either.
    static bool Shown(const engine::Ref<engine::GameObject>& o) { return o && o->ActiveInHierarchy(); }

    engine::World world;
    engine::WorldScope scope;
    GuiManager* gui = nullptr;
    int shows = 0;
    int hides = 0;
};

TEST_F(HudTest, TemplateWiresTheHubAndKeepsTheNamedObjects) {
    ASSERT_NE(gui, nullptr);
    EXPECT_EQ(GuiManager::Instance(), gui);
    // These objects are looked up by name, so renaming one in the template breaks the lookup
    // without any compile error. The spaces in some of the names are part of them.
    for (const char* name :
         {"JoyStick", "Aim", "Sit", "Fire", "Reload", "Jump", "NextWeapon", "Weapons", "Remove",
          "SpawnMenuButton", "SniperPanel", "CarKeys", "Leave Plane", "Car Locked"})
        EXPECT_NE(FindObject::FindHud(name), nullptr) << name;
    EXPECT_TRUE(gui->hp_text && gui->bullets_text && gui->touch_pad && gui->respawn_button);
    EXPECT_TRUE(gui->spawn_menu && gui->build_menu && gui->players_list && gui->players_list_root);
    EXPECT_TRUE(gui->_blodWindow && gui->_disableTouchPad && gui->SensitivitySlider &&
                gui->weaponButtons.panel);
    EXPECT_FALSE(Shown(gui->respawn_panel));
    EXPECT_FALSE(Shown(gui->spawn_menu));
    EXPECT_TRUE(Shown(gui->mobile_panel));
    EXPECT_EQ(shows, 0);
}

TEST_F(HudTest, WaveBannerAndCountdownShowOnTheHudWhenTheSceneAsks) {
    ASSERT_NE(gui, nullptr);
    engine::GameObject* holder = FindObject::FindHud("WaveCanvas");
    ASSERT_NE(holder, nullptr);
    auto* waves = holder->GetComponent<bots::WaveCanvas>();
    auto* timer = holder->GetComponent<bots::WaveTimer>();
    // Asserted before use, since the rest of the test goes through these pointers without further
    // checks.
    ASSERT_TRUE(waves && timer && waves->_waveText && waves->_timeText);
    EXPECT_FALSE(waves->_waveText->gameObject().ActiveInHierarchy());
    EXPECT_FALSE(waves->_timeText->gameObject().ActiveInHierarchy());

    int showed = 0;
    waves->OnShowedWaveText.Add([&] { ++showed; });
    waves->ShowWaveText(3);
    timer->SetDefaultTime(10.f);
    timer->IsStartTime(true);
    waves->StartShowedTime();
    // One second into a countdown of ten the text reads 9 and the wave text is still up. The next
    // run brings the total to 2.6 s, by which time the wave text has gone and its event has fired
    // once.
    Run(1.f);
    EXPECT_EQ(waves->_waveText->GetText(), "WAVE 3");
    EXPECT_TRUE(waves->_waveText->gameObject().ActiveInHierarchy());
    EXPECT_EQ(waves->_timeText->GetText(), "9");
    Run(1.6f);
    EXPECT_EQ(showed, 1);
    EXPECT_FALSE(waves->_waveText->gameObject().ActiveInHierarchy());
    waves->StopShowedTime();
    EXPECT_FALSE(waves->_timeText->gameObject().ActiveInHierarchy());
}

TEST_F(HudTest, RespawnButtonIsLockedForTwoSecondsAfterDeath) {
    gui->RespawnPanelActive();
    EXPECT_TRUE(Shown(gui->respawn_panel));
    EXPECT_FALSE(Shown(gui->mobile_panel));
    Run(1.9f);
    EXPECT_FALSE(gui->respawn_button->Interactable());
    // Both ways in are tried during the lock: a press on the button and a direct call of its
    // handler. The handler has to refuse by itself and cannot count on the button being locked.
    gui->respawn_button->Press();
    gui->OnClickRespawnButton();
    EXPECT_FALSE(gui->RespawnRequested());
    // Brings the total to 2.1 s, just past the two-second lock that still held at 1.9 s.
    Run(0.2f);
    EXPECT_TRUE(gui->respawn_button->Interactable());
}

TEST_F(HudTest, OnePressGivesOneRespawnRequestEvenWithoutAnAd) {
    int closed = 0;
    Korvi::AdsManager::OnInterstitialClosed().Add([&closed] { ++closed; });
    gui->RespawnPanelActive();
    Run(2.1f);
    gui->respawn_button->Press();
    EXPECT_TRUE(gui->RespawnRequested());
    EXPECT_FALSE(gui->respawn_button->Interactable());
    // The repeated press and the direct call arrive while the first request is open. They must not
    // start a second sequence, which would show as a second closed event.
    gui->respawn_button->Press();
    gui->OnClickRespawnButton();
    Run(0.1f);
    // No ad manager: the closed event comes by itself and ends the respawn sequence, once.
    EXPECT_EQ(closed, 1);
    EXPECT_FALSE(gui->RespawnRequested());
    EXPECT_FALSE(Shown(gui->respawn_panel));
    EXPECT_TRUE(Shown(gui->mobile_panel));
    // After the respawn the handler must do nothing: the player is alive and no request may start
    // from here.
    gui->OnClickRespawnButton();
    Run(0.1f);
    EXPECT_EQ(closed, 1);
}

TEST_F(HudTest, InterstitialClosedByAnythingElseRespawnsNobody) {
    // Alive: the HUD stays as it is.
    Korvi::AdsManager::OnInterstitialClosed().Invoke();
    EXPECT_TRUE(Shown(gui->mobile_panel));
    // Dead but the button not pressed: the respawn panel stays up.
    gui->RespawnPanelActive();
    // The wait lets the lock run out, so the panel staying up is due to the missing press and not
    // to the lock.
    Run(2.1f);
    Korvi::AdsManager::OnInterstitialClosed().Invoke();
    EXPECT_TRUE(Shown(gui->respawn_panel));
    EXPECT_FALSE(Shown(gui->mobile_panel));
}

TEST_F(HudTest, LookPadStopsAtDeathAndComesBackAfterTheRespawn) {
    TouchPad& pad = *gui->touch_pad;
    engine::PointerEventData drag;
    drag.delta = {10.f, 4.f};
    pad.OnDrag(drag);
    world.Tick(0.02f);
    // Without a movement to begin with, the zeros expected after death would prove nothing.
    ASSERT_NE(engine::Input::GetAxis("Mouse X"), 0.f);

    gui->RespawnPanelActive();
    // The pad is off as soon as the panel opens, while the axes are read one tick later. Both axes
    // must be zero, or the view would go on turning from the last drag.
    EXPECT_FALSE(pad.Enabled());
    world.Tick(0.02f);
    EXPECT_EQ(engine::Input::GetAxis("Mouse X"), 0.f);
    EXPECT_EQ(engine::Input::GetAxis("Mouse Y"), 0.f);

    Run(2.1f);
    gui->respawn_button->Press();
    Run(0.1f);
    EXPECT_TRUE(pad.IsActiveAndEnabled());
}

// Each case runs HUD operations from a closed HUD; afterwards every menu that raised a show has
// raised its hide unless it is still open.
struct InventoryCase {
    const char* name;
    std::function<void(GuiManager&)> steps;
    // `shows` and `hides` are totals over all steps of a case. They are equal when everything is
    // closed at the end, and `shows` is one higher when a menu is still open.
    int shows;
    int hides;
    bool spawnOpen;
    bool buildOpen;
};

class InventoryEventsTest : public HudTest, public ::testing::WithParamInterface<InventoryCase> {};

TEST_P(InventoryEventsTest, EveryShowIsAnsweredWhenItsMenuCloses) {
    const InventoryCase& c = GetParam();
    // Held apart from the HUD, which a case may destroy.
    const engine::Ref<engine::GameObject> spawn = gui->spawn_menu;
    const engine::Ref<engine::GameObject> build = gui->build_menu;
    c.steps(*gui);
    EXPECT_EQ(shows, c.shows);
    EXPECT_EQ(hides, c.hides);
    // For the case that destroys the HUD, these references are either empty or point to something
    // inactive, and Shown gives false for both.
    EXPECT_EQ(Shown(spawn), c.spawnOpen);
    EXPECT_EQ(Shown(build), c.buildOpen);
}

INSTANTIATE_TEST_SUITE_P(Menus, InventoryEventsTest,
                         ::testing::Values(InventoryCase{"SpawnThenChoose",
                                                         [](GuiManager& g) {
                                                             g.ActiveSpawnMenu();
                                                             // Choosing an item closes the menu by itself, so the
                                                             // hide comes without a call to HideSpawnMenu.
                                                             g.SpawnOject("Crate");
                                                         },
                                                         1, 1, false, false},
                                           InventoryCase{"SpawnThenHide",
                                                         [](GuiManager& g) {
                                                             g.ActiveSpawnMenu();
                                                             g.HideSpawnMenu();
                                                         },
                                                         1, 1, false, false},
                                           InventoryCase{"SpawnOpenedTwice",
                                                         [](GuiManager& g) {
                                                             g.ActiveSpawnMenu();
                                                             // Opening an open spawn menu is not a toggle: it
                                                             // stays open and raises no second show.
                                                             g.ActiveSpawnMenu();
                                                         },
                                                         1, 0, true, false},
                                           InventoryCase{"BuildButtonTwice",
                                                         [](GuiManager& g) {
                                                             g.ActiveBuildMenu();
                                                             // Unlike the spawn menu, the build menu toggles, so
                                                             // the second call closes it and raises the hide.
                                                             g.ActiveBuildMenu();
                                                         },
                                                         1, 1, false, false},
                                           InventoryCase{"BuildThenChoose",
                                                         [](GuiManager& g) {
                                                             g.ActiveBuildMenu();
                                                             g.Build("Wall");
                                                         },
                                                         1, 1, false, false},
                                           InventoryCase{"SpawnReplacedByBuild",
                                                         [](GuiManager& g) {
                                                             g.ActiveSpawnMenu();
                                                             // The first menu is closed on the way, which gives
                                                             // its hide, and the second raises a show of its own:
                                                             // two shows, one hide, with the build menu left
                                                             // open.
                                                             g.ActiveBuildMenu();
                                                         },
                                                         2, 1, false, true},
                                           InventoryCase{"BuildReplacedBySpawn",
                                                         [](GuiManager& g) {
                                                             g.ActiveBuildMenu();
                                                             g.ActiveSpawnMenu();
                                                         },
                                                         2, 1, true, false},
                                           InventoryCase{"HideWithNothingOpen",
                                                         [](GuiManager& g) { g.HideSpawnMenu(); }, 0, 0,
                                                         false, false},
                                           InventoryCase{"MenuSwitchedOffDirectly",
                                                         [](GuiManager& g) {
                                                             g.ActiveSpawnMenu();
                                                             // This goes past the hub's methods, so the hide has
                                                             // to follow from the object being switched off and
                                                             // not from HideSpawnMenu.
                                                             g.spawn_menu->SetActive(false);
                                                         },
                                                         1, 1, false, false},
                                           InventoryCase{"HudDestroyedWithMenuOpen",
                                                         [](GuiManager& g) {
                                                             g.ActiveBuildMenu();
                                                             engine::Destroy(&g.gameObject());
                                                             // The tick carries out the destruction, and `g` must
                                                             // not be used after it. The world is fetched through
                                                             // Current because a lambda without captures cannot
                                                             // reach the fixture's member.
                                                             engine::World::Current()->Tick(0.02f);
                                                         },
                                                         1, 1, false, false}),
                         [](const ::testing::TestParamInfo<InventoryCase>& info) { return info.param.name; });

TEST_F(HudTest, OpeningTheSpawnMenuClosesTheChat) {
    gui->ShowHideChat();
    ASSERT_TRUE(gui->_isShowedChat);
    ASSERT_TRUE(Shown(gui->_sendMessageButton));
    gui->ActiveSpawnMenu();
    EXPECT_FALSE(gui->_isShowedChat);
    EXPECT_FALSE(Shown(gui->_sendMessageButton));
    EXPECT_FALSE(Shown(gui->_bigChatPanel));
    EXPECT_EQ(shows, 1);
}

TEST_F(HudTest, SensitivityIsRestoredInTheNextMatch) {
    EXPECT_FLOAT_EQ(gui->sensitivity, GuiManager::kDefaultSensitivity);
    EXPECT_FLOAT_EQ(gui->SensitivitySlider->Value(), GuiManager::kDefaultSensitivity);
    // Moving the slider has to change the hub's value at once, without a tick.
    gui->SensitivitySlider->SetValue(2.5f);
    EXPECT_FLOAT_EQ(gui->sensitivity, 2.5f);
    engine::Destroy(&gui->gameObject());
    // The old HUD has to be gone before the next one is made. Both live in the same world, so the
    // value can only reach the second HUD through something that outlives the first.
    world.Tick(0.02f);

    GuiManager* next = MakeHud();
    ASSERT_NE(next, nullptr);
    EXPECT_FLOAT_EQ(next->sensitivity, 2.5f);
    EXPECT_FLOAT_EQ(next->SensitivitySlider->Value(), 2.5f);
}

TEST_F(HudTest, DamageOverlayStaysHalfASecondAfterTheLastHit) {
    gui->ShowBlodWindow();
    EXPECT_TRUE(Shown(gui->_blodWindow));
    Run(0.3f);
    gui->ShowBlodWindow();
    Run(0.4f);  // 0.7 s after the first hit, 0.4 s after the second
    EXPECT_TRUE(Shown(gui->_blodWindow));
    // This is 0.9 s after the first hit and 0.6 s after the second. The overlay was still up at
    // 0.7 s, so the second hit must have started the half second afresh.
    Run(0.2f);
    EXPECT_FALSE(Shown(gui->_blodWindow));
}

TEST_F(HudTest, LoadLevelAcceptsOnlyBuildIndicesOfTheList) {
    // The scene gets build index 3 and an empty builder, enough to see it become active.
    engine::SceneManager::RegisterScene(
        "Listed", [] {}, 3);
    ButtonManager* buttons = gui->GetComponent<ButtonManager>();
    ASSERT_NE(buttons, nullptr);
    for (int bad : {-1, 57, 1000}) {
        // Makes sure the index really has no scene, so the refusal on the next line is tested for
        // the right reason: one index is negative and two are unused.
        ASSERT_TRUE(engine::SceneManager::BuildSceneName(bad).empty()) << bad;
        EXPECT_FALSE(buttons->LoadLevel(bad)) << bad;
    }
    EXPECT_TRUE(buttons->LoadLevel(3));
    world.Tick(0.02f);
    EXPECT_EQ(engine::SceneManager::GetActiveScene().Name(), "Listed");
}

TEST_F(HudTest, CategoryTabsShowOneContentAndIgnoreUnknownTabs) {
    engine::GameObject* host = engine::GameObject::Create("Tabs");
    auto& tabs = host->AddComponent<CategoryChange>();
    for (int i = 0; i < 3; ++i) {
        // The two lists run in parallel: the same index stands for a tab's content and for its
        // panel.
        tabs.category.push_back(engine::GameObject::Create("Content " + std::to_string(i)));
        tabs._changeCategoryPanel.push_back(engine::GameObject::Create("Panel " + std::to_string(i)));
    }
    tabs.ChangeCategory(1);
    EXPECT_FALSE(tabs.category[0]->ActiveSelf());
    EXPECT_TRUE(tabs.category[1]->ActiveSelf());
    // Choosing a tab also switches off the panel with the same index; ChangeCategoryPanel then
    // shows another panel on its own.
    EXPECT_FALSE(tabs._changeCategoryPanel[1]->ActiveSelf());
    tabs.ChangeCategoryPanel(2);
    EXPECT_TRUE(tabs._changeCategoryPanel[2]->ActiveSelf());
    // Index 7 is past the three tabs. It must not reach outside the lists, and as no content
    // matches it, all of them end up switched off, including the one that was open.
    tabs.ChangeCategory(7);
    for (const auto& c : tabs.category)
        EXPECT_FALSE(c->ActiveSelf());
}

}  // namespace
}  // namespace game
