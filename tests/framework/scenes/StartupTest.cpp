#include "framework/scenes/Boot.h"

#include <memory>
#include <string>
#include <vector>

#include "framework/core/AwakeStatic.h"
#include "framework/scenes/SplashMovie.h"
#include "platform/engine/core/GameObject.h"
#include "platform/engine/scene/StartupHooks.h"
#include "platform/engine/scene/Templates.h"
#include "platform/engine/system/Platform.h"
#include "platform/engine/system/WorldLocal.h"
#include "platform/engine/ui/SplashPlayer.h"
#include "platform/engine/ui/Text.h"
#include "tests/framework/scenes/SceneTestSupport.h"

namespace {

using scenetest::SM::SceneLoaderBase;
namespace Order = Korvi::StartupOrder;

// What the stand-ins of the later start-up hooks did in the current world.
struct HookTrace {
    // Hook names in call order. Tests compare the whole vector, so an extra, absent or reordered
    // hook fails them.
    std::vector<std::string> ran;
    // Kept so that a test can still ask isDone() after the transition. It stays null when the
    // localization hook does not run.
    std::shared_ptr<scenetest::SM::LoadableObject> texts;
    // TracedWork writes through a raw pointer to this trace, so it has to stay in place while the
    // routine can still run.
    scenetest::Trace work;
};
// The hooks register once for the process, but what they record is per world, so one test's steps
// do not leak into another's comparison.
engine::WorldLocal<HookTrace> g_hooks;

// Stand-ins for the hooks that later modules register; localization announces its language tables
// as a loadable in the zero scene, so the first transition waits for them.
Korvi::AwakeStaticHook g_pause(Order::PauseManager, "PauseManager.StaticAwake",
                               [] { g_hooks->ran.emplace_back("pause"); });
Korvi::AwakeStaticHook g_localization(Order::InitLocalization, "InitLocalization.Init", [] {
    g_hooks->ran.emplace_back("localization");
    // The routine adds "texts" to the work trace on its first step and then yields six frames, so
    // the loadable cannot finish at once and the transition has something to wait for.
    g_hooks->texts = std::make_shared<scenetest::SM::LoadableObject::LoadableEnumerator>(
        scenetest::TracedWork(&g_hooks->work, "texts", 6), "texts");
    g_hooks->texts->LoadOnZeroScene();
});
Korvi::AwakeStaticHook g_ads(Order::AdsManager, "AdsManager.AwakeManager",
                             [] { g_hooks->ran.emplace_back("ads"); });
Korvi::AwakeStaticHook g_banner(Order::SmallBannerLifecycle, "SmallBannerLifecycle.StaticAwake",
                                [] { g_hooks->ran.emplace_back("banner"); });
// Registered straight with the engine instead of through AwakeStaticHook, so the
// static_awake_initialization setting does not hold it back. The test with the gate off relies on
// that.
engine::StartupHookRegistrar g_analytics(engine::StartupPhase::AfterSceneLoad, Order::Analytics,
                                         "AnalyticsManager.Subscribe",
                                         [] { g_hooks->ran.emplace_back("analytics"); });

class StartupTest : public scenetest::SceneFixture {
protected:
    StartupTest() {
        // The callback captures this, so the destructor must unsubscribe before the fixture's
        // members go away.
        token_ = engine::CurrentLogSink()->Subscribe([this](const engine::LogLine& line) {
            // Only lines that begin with the channel's prefix are kept; a line that mentions it
            // further in is ignored.
            if (line.text.find("Korvi SceneLoader \u25BA ") == 0) loaderLines.push_back(line.text);
        });
    }
    ~StartupTest() override { engine::CurrentLogSink()->Unsubscribe(token_); }

    // Looked up again on each call, since the text belongs to whichever scene is active. Null when
    // the object or its Text component is absent.
    static engine::Text* Title() {
        engine::GameObject* title = engine::GameObject::Find("Title");
        return title ? title->GetComponent<engine::Text>() : nullptr;
    }

    std::vector<std::string> loaderLines;

private:
    int token_ = 0;
};

TEST_F(StartupTest, StartsInTheZeroSceneAndFadesToTheMainMenuAfterItsLoadables) {
    ASSERT_TRUE(Korvi::Boot::Start());
    EXPECT_EQ(Active(), "InitScene");
    ASSERT_NE(Title(), nullptr);
    EXPECT_EQ(Title()->GetText(), "InitScene");
    EXPECT_EQ(g_hooks->ran,
              (std::vector<std::string>{"pause", "localization", "ads", "banner", "analytics"}));
    EXPECT_TRUE(engine::Templates::Exists("FadeScreen"));

    Tick(0.05f);  // the switch is asked for at the end of the first frame
    EXPECT_TRUE(SceneLoaderBase::IsLoadingLevel());
    EXPECT_EQ(SceneLoaderBase::GetTargetSceneName(), "MainMenu");
    // RunUntilIdle ticks at least once before it may return, and fails the test after 600 frames.
    RunUntilIdle();
    EXPECT_EQ(Active(), "MainMenu");
    EXPECT_EQ(Title()->GetText(), "MainMenu");
    EXPECT_TRUE(g_hooks->texts->isDone());
    EXPECT_EQ(g_hooks->work.Count("texts"), 1);
    EXPECT_FALSE(scenetest::SM::ServiceFade::IsCovering());
    EXPECT_EQ(log.Count("by Korvi Settings."), 0);

    // The SceneLoader channel tells the story.
    const std::vector<std::string> expected = {
        "Apply TransitionHandlerMain: MainMenu",
        "Prepare default transition",
        "Call Screen Obscured event",
        "Load resources for scene: texts",
        "Load target scene: MainMenu",
        "Complete TransitionHandlerMain: MainMenu",
    };
    // Matches the expected steps as an ordered subsequence: other lines may come between, but the
    // order must hold. If the target scene were loaded before the resources, index 3 would match
    // late, "Load target scene" would never match after it, and the count would stop at 4 of 6.
    std::size_t at = 0;
    for (const std::string& line : loaderLines)
        if (at < expected.size() && line.find(expected[at]) != std::string::npos) ++at;
    EXPECT_EQ(at, expected.size()) << "missing: " << (at < expected.size() ? expected[at] : "");
}

TEST_F(StartupTest, WithTheGateOffTheApplicationStaysInTheZeroScene) {
    // Written before Boot::Start, which is when the hooks consult the setting.
    WriteResource("ProjectSettings.json", R"({"static_awake_initialization": false})");
    ASSERT_TRUE(Korvi::Boot::Start());
    RunUntilIdle();
    // With nothing loading, RunUntilIdle returns after a single frame, so more time passes here to
    // let a late switch show itself.
    Tick(0.05f, 30);
    EXPECT_EQ(Active(), "InitScene");
    EXPECT_FALSE(SceneLoaderBase::IsLoadingLevel());
    EXPECT_EQ(g_hooks->ran, std::vector<std::string>{"analytics"});
    EXPECT_EQ(log.Count("by Korvi Settings.", engine::LogLevel::Error), 5);
    for (const char* hook :
         {"SceneLoaderBase.StaticAwake", "PauseManager.StaticAwake", "InitLocalization.Init",
          "AdsManager.AwakeManager", "SmallBannerLifecycle.StaticAwake"})
        EXPECT_EQ(log.Count(std::string("'") + hook + "'", engine::LogLevel::Error), 1) << hook;
}

TEST_F(StartupTest, HooksRunInTheTableOrder) {
    const std::vector<std::string> names = engine::StartupHookNames(engine::StartupPhase::AfterSceneLoad);
    // Static objects in different source files have no fixed construction order, so this sequence
    // must come from the Order values and not from the order of registration.
    EXPECT_EQ(names,
              (std::vector<std::string>{"SceneLoaderBase.StaticAwake", "PauseManager.StaticAwake",
                                        "InitLocalization.Init", "AdsManager.AwakeManager",
                                        "SmallBannerLifecycle.StaticAwake", "AnalyticsManager.Subscribe"}));
    EXPECT_EQ(engine::StartupHookNames(engine::StartupPhase::BeforeSceneLoad),
              std::vector<std::string>{"SplashMovie.Play"});
}

TEST_F(StartupTest, SplashMovieIsHandedToThePlayerBeforeTheZeroSceneLoads) {
    WriteResource("ProjectSettings.json", R"({"splash_video_path": "Movies/intro.mp4"})");
    std::vector<scenetest::SM::SplashMovieRequest> played;
    std::string sceneWhilePlaying;
    // Active() is sampled inside the callback, because by the time Start returns the zero scene is
    // already active and the order could no longer be seen.
    scenetest::SM::SplashMovie::SetPlayer([&](const scenetest::SM::SplashMovieRequest& r) {
        played.push_back(r);
        sceneWhilePlaying = Active();
    });
    ASSERT_TRUE(Korvi::Boot::Start());
    ASSERT_EQ(played.size(), 1u);
    EXPECT_EQ(played[0].path, "Movies/intro.mp4");
    EXPECT_EQ(played[0].background, engine::Color::White());
    EXPECT_TRUE(played[0].controlsHidden);
    EXPECT_TRUE(played[0].fillKeepingAspect);
    EXPECT_NE(sceneWhilePlaying, "InitScene");
}

TEST_F(StartupTest, WithoutAPlayerAHeadlessWorldPlaysNoSplash) {
    WriteResource("ProjectSettings.json", R"({"splash_video_path": "Splash/Logo"})");
    // The Game channel is turned on before the start so that the "not played" line can be counted.
    Korvi::KorviDebugExtensions::SetEnabled(Korvi::KorviDebug::Game, true);
    ASSERT_TRUE(Korvi::Boot::Start());
    EXPECT_EQ(engine::SplashPlayer::Current(), nullptr);
    EXPECT_EQ(log.Count("Splash movie Splash/Logo not played"), 1);
    RunUntilIdle();
    EXPECT_EQ(Active(), "MainMenu");
    EXPECT_EQ(engine::GameObject::Find(engine::SplashPlayer::kObjectName), nullptr);
}

// A world with a window: the framework plays the platform's splash by itself, and the first
// transition runs underneath it.
TEST_F(StartupTest, AWorldThatDrawsPlaysTheSplashOverTheFirstTransition) {
    WriteResource("ProjectSettings.json", R"({"splash_video_path": "Splash/Logo"})");
    // Naming a graphics device is what makes this world count as one that draws; the headless test
    // leaves the fact alone and gets no splash.
    engine::Platform::Facts().system.graphicsDeviceName = "test renderer";
    ASSERT_TRUE(Korvi::Boot::Start());
    engine::SplashPlayer* splash = engine::SplashPlayer::Current();
    ASSERT_NE(splash, nullptr);
    EXPECT_EQ(splash->Request().path, "Splash/Logo");
    EXPECT_EQ(splash->Request().background, engine::Color::White());
    EXPECT_TRUE(splash->Request().controlsHidden);
    EXPECT_TRUE(splash->Request().fillKeepingAspect);

    constexpr float kDt = 1.f / 60.f;
    RunUntil([] { return Active() == "MainMenu" && !SceneLoaderBase::IsLoadingLevel(); }, kDt);
    // The same player is still current although the menu is active and the loader idle, so the
    // transition did not wait for the splash.
    EXPECT_EQ(engine::SplashPlayer::Current(), splash) << "the menu was held back until the splash ended";
    RunUntil([] { return engine::SplashPlayer::Current() == nullptr; }, kDt);
    // Current() turns null first; the object itself is looked for one frame later.
    Tick(kDt);
    EXPECT_EQ(engine::GameObject::Find(engine::SplashPlayer::kObjectName), nullptr);
    EXPECT_EQ(Active(), "MainMenu");
}

TEST_F(StartupTest, EachPlaceholderSceneIsListedAtItsIndexAndShowsItsName) {
    std::vector<Korvi::Placeholders::PlaceholderScene> scenes = game::support::GameScenePlaceholders();
    // The placeholder list does not include the zero scene, so it is added at index 0 to put it
    // through the same checks.
    scenes.insert(scenes.begin(), Korvi::Placeholders::PlaceholderScene{0, SceneLoaderBase::zero_scene});
    for (const Korvi::Placeholders::PlaceholderScene& scene : scenes) {
        const std::string name(scene.name);
        EXPECT_EQ(engine::SceneManager::BuildIndexOf(name), scene.buildIndex) << name;
        StartIn(name);
        EXPECT_EQ(Active(), name);
        engine::GameObject* marker = engine::GameObject::Find("PlaceholderScene");
        ASSERT_NE(marker, nullptr) << name;
        EXPECT_EQ(marker->GetComponent<Korvi::Placeholders::PlaceholderSceneMarker>()->sceneName, name);
        ASSERT_NE(Title(), nullptr) << name;
        EXPECT_EQ(Title()->GetText(), name);
    }
    EXPECT_EQ(engine::SceneManager::BuildSceneName(0), "InitScene");
    // An index with no scene behind it gives an empty name.
    EXPECT_EQ(engine::SceneManager::BuildSceneName(3), "");
}

}  // namespace
