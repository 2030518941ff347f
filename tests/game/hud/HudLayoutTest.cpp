// The HUD's layout on a desktop window and on phone-like screens: no two controls overlap, an
// open menu or panel keeps clear of the controls around it (the ammunition under the weapon
// panel, "Remove" beside the scoreboard), the controls keep clear of the small banner at the top
// and at the bottom of the screen, and every HUD text carries its dark edge.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "game/common/FindObject.h"
#include "game/common/NetworkNames.h"
#include "game/content/ContentParts.h"
#include "game/ui/BannerClearance.h"
#include "game/ui/GuiManager.h"
#include "platform/ads/BannerView.h"
#include "platform/engine/core/GameObject.h"
#include "platform/engine/core/World.h"
#include "platform/engine/math/Rect.h"
#include "platform/engine/scene/Templates.h"
#include "platform/engine/system/Platform.h"
#include "platform/engine/ui/RectTransform.h"
#include "platform/engine/ui/Text.h"

namespace game {
namespace {

struct ScreenCase {
    const char* name;
    int width;
    int height;
    float dpi;
};

// The first two screens share the 16:9 shape at different sizes and densities; the third is wider,
// about 2.17 to 1, which changes the room between the left and right groups of controls.
const ScreenCase kScreens[] = {
    {"Desktop", 1280, 720, 96.f},
    {"Phone", 1920, 1080, 420.f},
    {"WidePhone", 2340, 1080, 420.f},
};

// What a player can press or has to read while playing; none of these may overlap another.
// The gravity gun's buttons and the build button are shown for the test (they come with tools).
const char* const kControls[] = {
    "JoyStick",    "Jump",
    "Aim",         "Sit",
    "Fire",        "Reload",
    "Remove",      "Rotate",
    "Freeze",      "Weapons",
    "NextWeapon",  "SpawnMenuButton",
    "ScoreButton", "BuildMenuButton",
    "HPCaption",   "HPText",
    "BulletsText", "WeaponSlots",
    "ChatButton",  "PlayersButton",
    "SmallChat",   "BigChatPanelParent",
};

class HudLayoutTest : public ::testing::TestWithParam<ScreenCase> {
protected:
    HudLayoutTest() : world({.name = "hud-layout", .persistentSettings = false}), scope(world) {
        // Size and density are set before the canvas is created, so the HUD is built and laid out
        // for the screen under test. The tick at the end of the constructor comes after the extra
        // buttons are switched on, so they are part of the layout that is measured.
        engine::Platform::Facts().screen.SetSize(GetParam().width, GetParam().height);
        engine::Platform::Facts().screen.SetDpi(GetParam().dpi);
        engine::Templates::Register(names::kPlayerCanvas, content::BuildPlayerCanvas);
        engine::GameObject* canvas = engine::Templates::Instantiate(names::kPlayerCanvas);
        // Stays null if the template gives no canvas or no hub, which is why the tests begin by
        // asserting it.
        gui = canvas ? canvas->GetComponent<GuiManager>() : nullptr;
        for (const char* shown : {"Rotate", "Freeze", "BuildMenuButton"})
            if (engine::GameObject* o = FindObject::FindHud(shown)) o->SetActive(true);
        world.Tick(0.02f);
    }

    static engine::Rect RectOf(const std::string& name) {
        engine::GameObject* o = FindObject::FindHud(name);
        EXPECT_NE(o, nullptr) << name;
        if (!o) return {};
        // A hidden object is reported but its rectangle is still returned. Without this check a
        // control that is not on screen could pass an overlap test that says nothing about what
        // the player sees.
        EXPECT_TRUE(o->ActiveInHierarchy()) << name << " is hidden";
        return engine::RectTransform::Ensure(*o).WorldRect();
    }
    // The stand-in's own placement of the match's banner on this screen.
    static engine::Rect BannerAt(adsdk::AdPosition position) {
        // The view gets an empty manager reference because only its placement is asked for here;
        // no ad is loaded.
        auto view = std::make_shared<adsdk::BannerView>(std::weak_ptr<adsdk::MediationManager>{},
                                                        adsdk::AdSize::Banner);
        view->SetPosition(position);
        return view->RectInPixels();
    }
    void ExpectClear(const std::string& a, const std::string& b) {
        EXPECT_FALSE(RectOf(a).Overlaps(RectOf(b))) << a << " overlaps " << b;
    }

    engine::World world;
    engine::WorldScope scope;
    GuiManager* gui = nullptr;
};

TEST_P(HudLayoutTest, ControlsDoNotOverlapAndStayOnScreen) {
    ASSERT_NE(gui, nullptr);
    const engine::Rect screen{0.f, 0.f, static_cast<float>(GetParam().width),
                              static_cast<float>(GetParam().height)};
    for (std::size_t i = 0; i < std::size(kControls); ++i) {
        const engine::Rect r = RectOf(kControls[i]);
        // The bounds are inclusive: a control may touch the edge, such as a right side at exactly
        // 1280 on the desktop screen, but not cross it.
        EXPECT_TRUE(r.xMin() >= screen.xMin() && r.xMax() <= screen.xMax() && r.yMin() >= screen.yMin() &&
                    r.yMax() <= screen.yMax())
            << kControls[i] << " leaves the screen";
        // Starting at i + 1 tests each pair once and skips comparing a control with itself, which
        // would count as an overlap. The 22 controls give 231 pairs.
        for (std::size_t j = i + 1; j < std::size(kControls); ++j)
            ExpectClear(kControls[i], kControls[j]);
    }
}

TEST_P(HudLayoutTest, OpenPanelsKeepClearOfTheControls) {
    ASSERT_NE(gui, nullptr);
    struct PanelCase {
        const char* panel;
        void (*open)(GuiManager&);
    };
    // The menus are opened through the hub's own methods, so whatever else those change in the HUD
    // is part of the measured layout.
    const PanelCase panels[] = {
        {"PlayersList", [](GuiManager& g) { g.players_list->SetActive(true); }},
        {"SpawnMenu", [](GuiManager& g) { g.ActiveSpawnMenu(); }},
        {"BuildMenu", [](GuiManager& g) { g.ActiveBuildMenu(); }},
        {"WeaponButtonsPanel", [](GuiManager& g) { g.OpenWeaponPanel(); }},
    };
    for (const PanelCase& p : panels) {
        SCOPED_TRACE(p.panel);
        p.open(*gui);
        world.Tick(0.02f);
        for (const char* control : kControls)
            ExpectClear(p.panel, control);
        // Closed again before the next row, so that the panels are measured one at a time.
        FindObject::FindHud(p.panel)->SetActive(false);
    }
}

TEST_P(HudLayoutTest, WaveBannerAndCountdownKeepClearOfTheControls) {
    ASSERT_NE(gui, nullptr);
    // Both texts are hidden in a fresh HUD and are switched on directly, without a wave running.
    // They are compared with the controls but not with each other.
    for (const char* name : {"WaveText", "WaveTime"})
        if (engine::GameObject* o = FindObject::FindHud(name)) o->SetActive(true);
    world.Tick(0.02f);
    for (const char* wave : {"WaveText", "WaveTime"})
        for (const char* control : kControls)
            ExpectClear(wave, control);
}

TEST_P(HudLayoutTest, ControlsAndTheScoreboardKeepClearOfTheBanner) {
    ASSERT_NE(gui, nullptr);
    gui->players_list->SetActive(true);
    std::vector<BannerClearance*> movers;
    gui->gameObject().GetComponentsInChildren<BannerClearance>(movers, true);
    ASSERT_FALSE(movers.empty()) << "the weapon strip gives way to the banner";
    for (const adsdk::AdPosition position : {adsdk::AdPosition::TopCenter, adsdk::AdPosition::BottomCenter}) {
        SCOPED_TRACE(static_cast<int>(position));
        const engine::Rect banner = BannerAt(position);
        // A banner without a size would overlap nothing and let the checks below pass without
        // proving anything.
        ASSERT_GT(banner.width, 0.f);
        // The rectangles are read straight after this loop with no tick between, so KeepClearOf
        // has to move its object at once.
        for (BannerClearance* mover : movers)
            mover->KeepClearOf(banner);
        for (const char* control : kControls)
            EXPECT_FALSE(RectOf(control).Overlaps(banner)) << control << " is under the banner";
        EXPECT_FALSE(RectOf("PlayersList").Overlaps(banner));
        // The strip moves with the banner, so its distance to the open scoreboard is tested again
        // for both positions.
        ExpectClear("PlayersList", "WeaponSlots");
    }
    // The strip sits just under a top banner, and back at the top edge once the banner is gone.
    const engine::Rect top = BannerAt(adsdk::AdPosition::TopCenter);
    // The loop above ended with the bottom banner, so the top one has to be applied again before
    // the strip is measured.
    for (BannerClearance* mover : movers)
        mover->KeepClearOf(top);
    const float under = RectOf("WeaponSlots").yMax();
    EXPECT_LE(under, top.yMin());
    // Together with the check above, this puts the strip's top edge less than one banner height
    // below the banner. For a banner from y = 670 to 720, the edge has to lie above 620 and at
    // most at 670.
    EXPECT_GT(under, top.yMin() - top.height);
    for (BannerClearance* mover : movers)
        mover->KeepClearOf({});
    EXPECT_GT(RectOf("WeaponSlots").yMax(), under);
}

TEST_P(HudLayoutTest, EveryHudTextHasADarkEdge) {
    ASSERT_NE(gui, nullptr);
    std::vector<engine::Text*> texts;
    gui->gameObject().GetComponentsInChildren<engine::Text>(texts, true);
    // Guards the loop below, which would pass on an empty list.
    ASSERT_GT(texts.size(), 20u);
    for (engine::Text* text : texts) {
        EXPECT_EQ(text->effect, engine::TextEffect::Outline)
            << text->gameObject().Name() << " \"" << text->GetText() << "\"";
        EXPECT_GT(text->effectColor.a, 0.5f);
        // The three channels are added up, so black gives 0 and passes, while a grey of 0.2 in
        // each gives 0.6 and fails. The alpha check before it rules out an edge that is dark but
        // barely visible.
        EXPECT_LT(text->effectColor.r + text->effectColor.g + text->effectColor.b, 0.3f) << "a dark edge";
    }
}

INSTANTIATE_TEST_SUITE_P(Screens, HudLayoutTest, ::testing::ValuesIn(kScreens),
                         [](const ::testing::TestParamInfo<ScreenCase>& info) { return info.param.name; });

}  // namespace
}  // namespace game
