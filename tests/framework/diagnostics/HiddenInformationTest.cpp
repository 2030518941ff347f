/*
 * Checks the hidden way into the diagnostics menu: taps on a screen element, counted within eight
 * seconds, that replace the current scene with the hidden one. A test enters a scene, adds the
 * element to it, plays taps on the game clock and reads the outcome from the name of the active
 * scene. Platform and scene settings have to be in place before the element is made or tapped,
 * because they decide whether it reacts and how many taps it needs.
 */
#include "framework/diagnostics/HiddenInformation.h"

#include <string>
#include <vector>

#include "framework/diagnostics/HiddenMenuSettings.h"
#include "platform/engine/core/Time.h"
#include "platform/engine/ui/EventSystem.h"
#include "tests/framework/diagnostics/DiagnosticsTestSupport.h"

namespace {

using Korvi::AccessGateWindow;
using Korvi::HiddenInformation;
using Korvi::HiddenWindow;

class HiddenInformationTest : public diagtest::DiagnosticsFixture {
protected:
    HiddenInformation& Element() {
        engine::GameObject* o = engine::GameObject::Create("Title");
        return o->AddComponent<HiddenInformation>();
    }
    // Taps at the given game times (seconds from now), then one more frame.
    void TapAt(HiddenInformation& element, const std::vector<float>& times) {
        const double start = engine::Time::GameTime();
        engine::Ref<HiddenInformation> ref(&element);
        for (float t : times) {
            // Steps of 0.05 s add up with rounding errors, so the small tolerance keeps a tap due
            // at 0.5 s from slipping one step later. A tap at 0 comes before any step.
            while (engine::Time::GameTime() - start < t - 1e-4)
                Tick(0.05f);
            // An earlier tap may already have replaced the scene and this element with it, so the
            // reference is asked again before each tap.
            if (HiddenInformation* e = ref.Get()) e->Tap();
        }
        Tick();
    }
};

struct TapCase {
    const char* name;
    std::vector<float> times;
    bool editor;
    bool active;
    bool opens;
};

class TapTable : public HiddenInformationTest, public ::testing::WithParamInterface<TapCase> {};

// Outside the editor five taps stay below the limit and the sixth opens; in the editor the fourth
// does. After taps at 0 to 2 s, a sixth at 7.5 s still counts, while one at 8.3 s comes after the
// reset and counts as the first.
TEST_P(TapTable, OpensTheGateOnlyPastTheLimitWithinEightSeconds) {
    const TapCase& c = GetParam();
    if (c.editor) engine::Platform::Facts().platform = engine::RuntimePlatform::Editor;
    HiddenInformation& element = Element();
    element.active = c.active;
    TapAt(element, c.times);

    EXPECT_EQ(ActiveScene() == "HiddenMenu", c.opens) << ActiveScene();
    if (!c.opens) {
        EXPECT_EQ(ActiveScene(), "MainMenu");
        return;
    }
    // The editor skips the gate; elsewhere the gate asks for the code.
    EXPECT_EQ(diagtest::FindInScene<AccessGateWindow>() != nullptr, !c.editor);
    EXPECT_EQ(diagtest::FindInScene<HiddenWindow>() != nullptr, c.editor);
}

INSTANTIATE_TEST_SUITE_P(
    Taps, TapTable,
    ::testing::Values(
        TapCase{"FiveDoNothing", {0.f, 0.5f, 1.f, 1.5f, 2.f}, false, true, false},
        TapCase{"SixOpen", {0.f, 0.5f, 1.f, 1.5f, 2.f, 7.5f}, false, true, true},
        TapCase{"SixthAfterEightSecondsCountsAsOne", {0.f, 0.5f, 1.f, 1.5f, 2.f, 8.3f}, false, true, false},
        TapCase{
            "InactiveIgnoresEveryTap", {0.f, 0.1f, 0.2f, 0.3f, 0.4f, 0.5f, 0.6f, 0.7f}, false, false, false},
        TapCase{"EditorOpensAtTheFourth", {0.f, 0.1f, 0.2f, 0.3f}, true, true, true},
        TapCase{"EditorThreeDoNothing", {0.f, 0.1f, 0.2f}, true, true, false}),
    [](const ::testing::TestParamInfo<TapCase>& info) { return std::string(info.param.name); });

TEST_F(HiddenInformationTest, ATapAfterTheWindowStartsANewCount) {
    HiddenInformation& element = Element();
    TapAt(element, {0.f, 1.f, 2.f, 3.f, 4.f, 8.3f});
    // The reset dropped the first five taps, so the one at 8.3 s makes the count 1 and has a reset
    // of its own pending.
    EXPECT_EQ(element.clicksInRow, 1);
    EXPECT_TRUE(element.ResetPending());
}

TEST_F(HiddenInformationTest, DestroyingTheElementCancelsItsReset) {
    HiddenInformation& element = Element();
    element.Tap();
    ASSERT_TRUE(element.ResetPending());
    engine::Destroy(&element.gameObject());
    Tick();
    // The reset would have run here; it must not touch the destroyed element.
    Tick(0.5f, 20);
    EXPECT_EQ(ActiveScene(), "MainMenu");
}

TEST_F(HiddenInformationTest, IsSwitchedOffInTheScenesListedWithoutMenu) {
    Korvi::HiddenMenuSettings::Current().scenesWithoutMenu = {"Desert"};
    Enter("Desert");
    HiddenInformation& element = Element();
    // Read right after the element is made, with no frame between, so the list must be set and the
    // scene entered beforehand.
    EXPECT_FALSE(element.active);
    EXPECT_EQ(log.Count("switched off in scene Desert"), 1);
    // Six taps would open the gate on this platform if the element were active.
    TapAt(element, {0.f, 0.1f, 0.2f, 0.3f, 0.4f, 0.5f});
    EXPECT_EQ(ActiveScene(), "Desert");
}

TEST_F(HiddenInformationTest, TheHiddenSceneHasItsCameraAndReplacesTheSceneLeft) {
    HiddenInformation::ShowAccessWindow();
    Tick();
    EXPECT_EQ(ActiveScene(), "HiddenMenu");
    EXPECT_FALSE(engine::SceneManager::GetSceneByName("MainMenu").IsValid());
    engine::GameObject* camera = nullptr;
    for (engine::GameObject* root : engine::SceneManager::GetActiveScene().GetRootGameObjects())
        if (root->Name() == "Camera") camera = root;
    ASSERT_NE(camera, nullptr);
    // Clicks still reach the page: an event system of the hidden scene took over.
    ASSERT_NE(engine::EventSystem::Current(), nullptr);
    EXPECT_EQ(engine::EventSystem::Current()->gameObject().GetScene().Name(), "HiddenMenu");
    // A second call while the hidden scene is active changes nothing.
    HiddenInformation::ShowAccessWindow();
    Tick();
    // A count of one shows that the second call loaded no further scene beside the hidden one.
    EXPECT_EQ(engine::SceneManager::SceneCount(), 1);
}

}  // namespace
