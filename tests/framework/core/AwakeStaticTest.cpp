#include "framework/core/AwakeStatic.h"

#include <string>
#include <vector>

#include "framework/core/CoroutineHandler.h"
#include "framework/core/KorviSettings.h"
#include "platform/engine/scene/SceneManager.h"
#include "platform/engine/scene/StartupHooks.h"
#include "platform/engine/system/WorldLocal.h"
#include "tests/framework/core/FrameworkTestSupport.h"

using Korvi::AwakeStatic;
namespace Order = Korvi::StartupOrder;

namespace {

// What the start-up hooks of this test program did in the current world.
struct Trace {
    std::vector<std::string> steps;
};
engine::WorldLocal<Trace> g_trace;

void Step(const char* name) {
    g_trace->steps.emplace_back(name);
}

// Stand-ins for the framework's start-up hooks, registered in an order other than the table's so
// that the order keys, not the registration order, decide. The scene loader's stand-in does what
// the real one does at start: schedule the switch to the first scene for the end of the frame.
Korvi::AwakeStaticHook g_banner(Order::SmallBannerLifecycle, "SmallBannerLifecycle.StaticAwake",
                                [] { Step("banner"); });
Korvi::AwakeStaticHook g_ads(Order::AdsManager, "AdsManager.AwakeManager", [] { Step("ads"); });
engine::StartupHookRegistrar g_analytics(engine::StartupPhase::AfterSceneLoad, Order::Analytics,
                                         "Analytics.Subscribe", [] { Step("analytics"); });
Korvi::AwakeStaticHook g_localization(Order::InitLocalization, "InitLocalization.Init",
                                      [] { Step("localization"); });
Korvi::AwakeStaticHook g_pause(Order::PauseManager, "PauseManager.StaticAwake", [] { Step("pause"); });
Korvi::AwakeStaticHook g_loader(Order::SceneLoaderBase, "SceneLoaderBase.StaticAwake", [] {
    Step("loader");
    if (engine::SceneManager::GetActiveScene().Name() != "InitScene") return;
    Korvi::CoroutineHandler::Start(
        engine::Wait::EndOfFrame(),
        [] { engine::SceneManager::LoadScene(Korvi::KorviSettings::settings().first_scene_name); }, false);
});
engine::StartupHookRegistrar g_splash(engine::StartupPhase::BeforeSceneLoad, Order::SplashMovie,
                                      "SplashMovie.Play", [] {
                                          Step("splash");
                                          Korvi::KorviSettings::settings();  // reads the splash path
                                      });

class AwakeStaticTest : public fwtest::WorldFixture {
protected:
    AwakeStaticTest() {
        engine::SceneManager::RegisterScene(
            "InitScene", [] {}, 0);
        engine::SceneManager::RegisterScene(
            "MainMenu", [] {}, 1);
    }
    static std::string Active() { return engine::SceneManager::GetActiveScene().Name(); }
};

TEST_F(AwakeStaticTest, HooksRunInTheTableOrderAndTheFirstSceneFollowsTheFirstFrame) {
    ASSERT_TRUE(engine::StartWorld());
    EXPECT_EQ(g_trace->steps, (std::vector<std::string>{"splash", "loader", "pause", "localization", "ads",
                                                        "banner", "analytics"}));
    EXPECT_EQ(Active(), "InitScene");
    Tick();  // the switch is asked for at the end of this frame
    EXPECT_EQ(Active(), "InitScene");
    Tick();
    EXPECT_EQ(Active(), "MainMenu");
    EXPECT_EQ(log.Count("by Korvi Settings."), 0);
}

TEST_F(AwakeStaticTest, SwitchedOffTheGatedHooksStopAtTheirFirstStatement) {
    WriteResource("ProjectSettings.json", R"({"static_awake_initialization": false})");
    ASSERT_TRUE(engine::StartWorld());
    EXPECT_EQ(g_trace->steps, (std::vector<std::string>{"splash", "analytics"}));
    EXPECT_EQ(log.Count("by Korvi Settings.", engine::LogLevel::Error), 5);
    for (const char* hook :
         {"SceneLoaderBase.StaticAwake", "PauseManager.StaticAwake", "InitLocalization.Init",
          "AdsManager.AwakeManager", "SmallBannerLifecycle.StaticAwake"})
        EXPECT_EQ(log.Count(std::string("'") + hook + "'"), 1) << hook;
    Tick(0.02f, 5);
    EXPECT_EQ(Active(), "InitScene");
}

TEST_F(AwakeStaticTest, DoneLoadsTheSettingsBeforeItDecides) {
    WriteResource("ProjectSettings.json", R"({"static_awake_initialization": false})");
    EXPECT_TRUE(AwakeStatic::enabled());  // nothing has read the settings yet
    EXPECT_THROW(AwakeStatic::Done("Test"), AwakeStatic::SkipAwakeStatic);
    EXPECT_FALSE(AwakeStatic::enabled());
}

TEST_F(AwakeStaticTest, SkipExceptionCarriesOnlyItsMessage) {
    AwakeStatic::SkipAwakeStatic skip;
    skip.SetSource("somewhere");
    skip.SetHelpLink("https://help.example");
    EXPECT_STREQ(skip.what(), "by Korvi Settings.");
    EXPECT_EQ(skip.StackTrace(), "");
    EXPECT_EQ(skip.Source(), "");
    EXPECT_EQ(skip.HelpLink(), "");
}

}  // namespace
