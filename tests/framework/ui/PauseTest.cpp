/*
 * Checks that the pause flag, the permission for background pauses, the time scale and the audio
 * listener stay in step whichever way a pause starts or ends. The base fixture hooks the pause
 * event and records what it raises; the first tests drive the manager directly. The derived
 * fixture adds a live panel, so the later tests reach the same static state through the back key,
 * disabling the panel, background notifications and a button.
 */
#include "framework/core/AdsInterop.h"
#include "framework/core/KorviDebug.h"
#include "framework/ui/PauseManager.h"
#include "platform/engine/audio/AudioListener.h"
#include "platform/engine/core/Time.h"
#include "platform/engine/system/Platform.h"
#include "platform/engine/ui/Button.h"
#include "platform/engine/ui/RectTransform.h"
#include "tests/framework/ui/UiTestSupport.h"

namespace {

using Korvi::PauseManager;
using AdsInterop = Korvi::ADS::Core::AdsInterop;

class PauseTest : public uitest::UiFixture {
protected:
    // The handler captures `this`, so it must be cleared before the fixture's members are
    // destroyed.
    PauseTest() {
        Korvi::KorviDebugExtensions::SetEnabled(Korvi::KorviDebug::SceneLoader, true);
        PauseManager::StaticAwake();
        PauseManager::OnPause() += [this](bool paused) { raised.push_back(paused); };
    }
    // A panel still enabled resumes when the world goes; `raised` is gone by then.
    ~PauseTest() override { PauseManager::OnPause().Clear(); }
    // Posts the notification, then ticks once so that callers can check the resulting state
    // straight away.
    void Background(bool paused) {
        World().PostApplicationPause(paused);
        Tick();
    }
    // Expects a running time scale of exactly 1, so it does not suit a test that has set another
    // scale. `step` names the failing row.
    void ExpectState(bool paused, bool allowAppPause, const char* step) {
        EXPECT_EQ(PauseManager::IsPaused(), paused) << step;
        EXPECT_EQ(PauseManager::allowAppPause(), allowAppPause) << step;
        EXPECT_EQ(engine::Time::TimeScale(), paused ? 0.f : 1.f) << step;
        EXPECT_EQ(engine::AudioListener::IsPaused(), paused) << step;
    }
    std::vector<bool> raised;
};

// The state table walked through by each way in and out: a pause by hand locks out the
// background notifications until a resume by hand; a background pause ends with the foreground
// or a resume by hand; during a full-screen ad the notifications change nothing.
TEST_F(PauseTest, StateTable) {
    // `value` is the pause flag for Manual and App, and the ad's visibility for Ad. `paused` and
    // `allow` are the state expected after the step.
    struct Step {
        const char* name;
        enum { Manual, App, Ad } kind;
        bool value;
        bool paused, allow;
    };
    // Each row starts from the state the previous one left, so inserting or reordering rows
    // changes what the later ones test.
    const Step steps[] = {
        {"background while running", Step::App, true, true, true},
        {"foreground", Step::App, false, false, true},
        {"manual pause", Step::Manual, true, true, false},
        {"background after a manual pause", Step::App, true, true, false},
        {"foreground after a manual pause: still paused", Step::App, false, true, false},
        {"manual resume", Step::Manual, false, false, true},
        {"background again", Step::App, true, true, true},
        {"manual resume of a background pause", Step::Manual, false, false, true},
        {"an ad shows", Step::Ad, true, false, true},
        {"background during the ad", Step::App, true, false, true},
        {"foreground during the ad", Step::App, false, false, true},
        {"the ad closes", Step::Ad, false, false, true},
        {"background after the ad", Step::App, true, true, true},
    };
    for (const Step& step : steps) {
        switch (step.kind) {
            case Step::Manual:
                PauseManager::SetPause(step.value);
                break;
            case Step::App:
                Background(step.value);
                break;
            case Step::Ad:
                AdsInterop::set_isFullscreenAdVisible(step.value);
                break;
        }
        ExpectState(step.paused, step.allow, step.name);
    }
    // Only real changes are raised: seven entries for thirteen steps. The repeated background
    // under a manual pause, the ignored foreground and the four ad steps add nothing.
    EXPECT_EQ(raised, (std::vector<bool>{true, false, true, false, true, false, true}));
    // One manual pause locks and its resume unlocks. The later manual resume ends a background
    // pause that never locked, so it logs no second unlock.
    EXPECT_EQ(log.Count("App pause locked"), 1);
    EXPECT_EQ(log.Count("App pause unlocked"), 1);
}

TEST_F(PauseTest, TimeScaleSetDuringAPauseIsUndoneAtTheNextPhysicsStep) {
    PauseManager::SetPause(true);
    engine::Time::SetTimeScale(1.f);
    Tick(0.05f);
    EXPECT_EQ(engine::Time::TimeScale(), 0.f);
    PauseManager::TogglePause();
    EXPECT_EQ(engine::Time::TimeScale(), 1.f);
    // A scale set while running must survive the ticks; 0.5 differs from both 0 and 1, so either
    // kind of reset would show.
    engine::Time::SetTimeScale(0.5f);
    Tick(0.05f, 3);
    EXPECT_EQ(engine::Time::TimeScale(), 0.5f) << "the guard ends with the pause";
}

class PausePanelTest : public PauseTest {
protected:
    Korvi::PausePanel& MakePanel() { return MakeDialogue<Korvi::PausePanel>("PausePanel"); }
};

TEST_F(PausePanelTest, FollowsThePauseAndTheBackKeyTogglesIt) {
    Korvi::PausePanel& panel = MakePanel();
    EXPECT_FALSE(panel.isVisible());
    PauseManager::SetPause(true);
    EXPECT_TRUE(panel.isVisible());
    EXPECT_EQ(engine::Screen::GetSleepTimeout(), engine::SleepTimeout::NeverSleep);
    Press(engine::KeyCode::Escape);
    EXPECT_FALSE(PauseManager::IsPaused());
    EXPECT_FALSE(panel.isVisible());
    // The panel stops counting as visible at once, but the sleep timeout comes back only after
    // hiding ends, hence the extra ticks.
    Tick(0.05f, 6);
    EXPECT_EQ(engine::Screen::GetSleepTimeout(), engine::SleepTimeout::SystemSetting)
        << "restored once hidden";
    // The key must also work while the panel is hidden, this time starting a pause.
    Press(engine::KeyCode::Escape);
    EXPECT_TRUE(PauseManager::IsPaused());
    EXPECT_TRUE(panel.isVisible());
}

TEST_F(PausePanelTest, DisablingItWhilePausedResumes) {
    Korvi::PausePanel& panel = MakePanel();
    PauseManager::SetPause(true);
    panel.SetEnabled(false);
    EXPECT_FALSE(PauseManager::IsPaused());
    EXPECT_EQ(engine::Time::TimeScale(), 1.f);
}

TEST_F(PausePanelTest, BackgroundWithoutIgnoringLocksThePause) {
    Korvi::PausePanel& panel = MakePanel();
    // With this off, going to the background locks the pause as a manual one does, so the
    // foreground notification no longer ends it.
    panel.IgnoreApplicationPause(false);
    Background(true);
    Background(false);
    EXPECT_TRUE(PauseManager::IsPaused()) << "the dialog stays when the player comes back";
    EXPECT_FALSE(PauseManager::allowAppPause());
}

TEST_F(PausePanelTest, PauseButtons) {
    engine::GameObject* object = engine::GameObject::Create("PauseButton");
    // Kept inactive until both components are on it, so that the toggle first wakes with its
    // Button already there.
    object->SetActive(false);
    auto& button = object->AddComponent<engine::Button>();
    object->AddComponent<Korvi::PauseToggleButton>();
    object->SetActive(true);
    button.Press();
    EXPECT_TRUE(PauseManager::IsPaused());
    button.Press();
    EXPECT_FALSE(PauseManager::IsPaused());
}

}  // namespace
