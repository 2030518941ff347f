// The game's framework hooks: which scene changes show an interstitial and that the transition
// waits for it, the banner rules of the game's lifecycle and of a match, the back key, the
// scene button and the interstitial with a minimum interval.

#include <memory>
#include <string>

#include "framework/ads/AdsManager.h"
#include "framework/scenes/Boot.h"
#include "framework/scenes/SceneLoaderBase.h"
#include "game/ui/GameHooks.h"
#include "game/vehicles/CarControlCS.h"
#include "game/ui/GameSceneOffers.h"
#include "game/ui/GuiManager.h"
#include "platform/engine/core/GameObject.h"
#include "platform/engine/input/InputFeed.h"
#include "tests/framework/ads/AdsTestSupport.h"
#include "tests/support/GameScenePlaceholders.h"

namespace {

using Korvi::AdsManager;
using Korvi::ADS::AdPosition;
using Korvi::ADS::SmallBannerLifecycle;
using Korvi::ADS::Core::BaseBannerLifecycle;
using Korvi::SceneManagement::SceneLoaderBase;

// Scenes, ticking, the banner state and the interstitial counters come from the inherited ads
// fixture; this class adds the game's hooks on top. A test calls Enter for the starting scene
// first and Create after it, then drives the loader or a component.
class GameHooksTest : public adstest::AdsFixture {
protected:
    GameHooksTest() { game::LinkGameHooks(); }
    static std::string Active() { return engine::SceneManager::GetActiveScene().Name(); }
    // Runs the current transition to its end (and a little after, for the fade-in); the frames
    // with an interstitial on screen while `leaving` was still the active scene.
    int FinishTransition(const std::string& leaving) {
        // The loop is capped at 400 ticks of 0.05 s, which is 20 s of game time. A transition that
        // hangs therefore ends the loop and shows up in the caller's check of the active scene,
        // not as a test that runs on forever.
        int adFrames = 0;
        for (int i = 0; i < 400 && SceneLoaderBase::IsLoadingLevel(); ++i) {
            Tick(0.05f);
            // Read after the tick, so a frame counts only if the ad is up and the old scene is
            // still active once the frame is done. An interstitial shown over the new scene would
            // add nothing, and that is how the count proves that the transition waited.
            if (AdsManager::IsDisplayedInterstitial() && Active() == leaving) ++adFrames;
        }
        Run(0.3f);
        return adFrames;
    }
};

// ----- start-up

// A world that starts as the client does: the ads manager and the game's banner lifecycle come
// from their start-up hooks, linked in by LinkGameHooks.
class GameStartupTest : public fwtest::WorldFixture {
protected:
    // Built on the plain world fixture and without a call to Create, so an ads manager or a banner
    // lifecycle found in the test can only have come from start-up.
    GameStartupTest() {
        game::support::RegisterGameScenePlaceholders();
        game::LinkGameHooks();
        engine::Platform::Facts().platform = engine::RuntimePlatform::Editor;  // the manager at once
    }
};

TEST_F(GameStartupTest, StartUpCreatesTheAdsManagerAndTheGameBannerLifecycle) {
    ASSERT_TRUE(Korvi::Boot::Start());
    Tick();
    EXPECT_TRUE(AdsManager::current());
    // The cast gives null both for a missing lifecycle and for one of another type, so this one
    // check covers both.
    EXPECT_TRUE(std::dynamic_pointer_cast<SmallBannerLifecycle>(AdsManager::smallBannerLifecycle()));
    // Start-up may pass through other scenes first. The wait stops as soon as the menu is active
    // and gives up after 200 ticks, 10 s of game time, leaving the next check to report the scene
    // it got stuck in.
    for (int i = 0; i < 200 && engine::SceneManager::GetActiveScene().Name() != "MainMenu"; ++i)
        Tick(0.05f);
    EXPECT_EQ(engine::SceneManager::GetActiveScene().Name(), "MainMenu");
    // The default of -1 tells a key that was not written apart from one saved with a wrong value.
    EXPECT_EQ(engine::Settings::Store().GetInt("typesadsavailable", -1), 7) << "saved on the first run";
}

// ----- scene offers

TEST_F(GameHooksTest, OnlyTheInterstitialOfferIsRegistered) {
    // This positive lookup gives the two negative ones below their meaning: if no offer at all
    // were registered, those two would still pass.
    EXPECT_TRUE(SceneLoaderBase::FindOffer<game::InterstitialAdsOffer>());
    EXPECT_FALSE(SceneLoaderBase::FindOffer<game::PremiumInterAdOffer>()) << "its list is empty";
    EXPECT_FALSE(SceneLoaderBase::FindOffer<game::SleeplessSceneOffer>()) << "its list is empty";
}

// One row of the table: leaving `from` for `to` shows exactly one interstitial or none.
struct Change {
    const char* name;
    const char* from;
    const char* to;
    bool interstitial;
};

// GameHooksTest already derives from the test base class, so only the parameter interface is added
// here. TestWithParam would bring in a second copy of that base.
class GameOfferChangeTest : public GameHooksTest, public ::testing::WithParamInterface<Change> {};

TEST_P(GameOfferChangeTest, InterstitialBetweenScenesExceptOutOfRateMe) {
    const Change& c = GetParam();
    Enter(c.from);
    Create();
    ASSERT_TRUE(SceneLoaderBase::SwitchToScene(c.to, 0.1f).accepted());
    // The scene being left has to be passed, since only frames in which it is still active are
    // counted.
    const int adFrames = FinishTransition(c.from);
    EXPECT_EQ(Active(), c.to);
    EXPECT_EQ(interstitialShown, c.interstitial ? 1 : 0);
    // Comparing the closed count with the shown count also proves that no ad is left on screen
    // when the transition is over.
    EXPECT_EQ(interstitialClosed, c.interstitial ? 1 : 0);
    // A one-second ad is about twenty frames of 0.05 s; the target loads only after it closed.
    if (c.interstitial) {
        // Fifteen frames are 0.75 s, which leaves about five frames of slack for the ticks in
        // which the ad opens and closes.
        EXPECT_GE(adFrames, 15);
    }
}

INSTANTIATE_TEST_SUITE_P(Table, GameOfferChangeTest,
                         ::testing::Values(Change{"MainMenuToLevelChoice", "MainMenu", "ChoosedMap", true},
                                           Change{"MapBackToLevelChoice", "Desert", "ChoosedMap", true},
                                           Change{"OutOfRateMe", "RateMeScene", "MainMenu", false}),
                         [](const ::testing::TestParamInfo<Change>& info) {
                             // The name becomes part of the test's name, so it must be unique in
                             // the table and hold only letters, digits and underscores.
                             return std::string(info.param.name);
                         });

TEST_F(GameHooksTest, TheSdkIntervalHoldsBackTheSecondInterstitial) {
    adsdk::GlobalSettings::SetInterstitialInterval(30);
    Enter("MainMenu");
    Create();
    AdsManager::ResetLastInterstitialTime();
    // The wait of 31 s is longer than the 30 s interval, so the first switch may show its ad.
    // FinishTransition takes at most 400 x 0.05 + 0.3 = 20.3 s, so the second switch starts while
    // the interval that follows the first ad is still running.
    Run(31.f, 0.5f);
    SceneLoaderBase::SwitchToScene("ChoosedMap", 0.1f);
    FinishTransition("MainMenu");
    SceneLoaderBase::SwitchToScene("MainMenu", 0.1f);
    FinishTransition("ChoosedMap");
    // An interstitial that is held back must not hold back the scene change: the menu is reached
    // with the count still at one.
    EXPECT_EQ(Active(), "MainMenu");
    EXPECT_EQ(interstitialShown, 1);
}

// ----- the game's banner lifecycle

struct BannerScene {
    const char* scene;
    bool banner;
};

class GameBannerTest : public GameHooksTest, public ::testing::WithParamInterface<BannerScene> {
protected:
    // The lifecycle is put in place before the test body calls Create, and the body checks its
    // type before it trusts any banner state.
    GameBannerTest() { BaseBannerLifecycle::Create<SmallBannerLifecycle>(); }
};

TEST_P(GameBannerTest, ListedScenesHaveNoBannerUnlessForced) {
    Enter(GetParam().scene);
    Create();
    ASSERT_TRUE(std::dynamic_pointer_cast<SmallBannerLifecycle>(AdsManager::smallBannerLifecycle()));
    EXPECT_EQ(BannerOn(), GetParam().banner);
    // In the scenes without a banner this has to override the lifecycle's choice; in the others it
    // must merely leave the banner on.
    AdsManager::ShowSmallBanner();
    EXPECT_TRUE(BannerOn()) << "a command of the scene wins";
}

INSTANTIATE_TEST_SUITE_P(Scenes, GameBannerTest,
                         ::testing::Values(BannerScene{"MainMenu", true}, BannerScene{"ChoosedMap", true},
                                           BannerScene{"Dust", true}, BannerScene{"Mansion", true},
                                           BannerScene{"Desert", false}, BannerScene{"Squid_Game", false},
                                           BannerScene{"Land", false}, BannerScene{"RateMeScene", false}),
                         [](const ::testing::TestParamInfo<BannerScene>& info) {
                             return std::string(info.param.scene);
                         });

// ----- the banner during a match

TEST_F(GameHooksTest, MatchBannerIsAtTheTopAndGivesWayToTheSpawnAndBuildMenus) {
    // This test runs on the plain fixture, so it installs the lifecycle itself, as GameBannerTest
    // does in its constructor.
    BaseBannerLifecycle::Create<SmallBannerLifecycle>();
    Enter("Desert");
    Create();
    ASSERT_FALSE(BannerOn()) << "no banner in the map by the lifecycle's rules";
    // Since the banner was just seen to be off, its appearance after the next tick can be put down
    // to this component alone.
    engine::GameObject::Create("Banner")->AddComponent<Custom::HideAndShowBanner>();
    Tick();
    EXPECT_TRUE(BannerOn());
    EXPECT_EQ(AdsManager::GetAdPos(), AdPosition::TopCenter);

    // The menu events are static and are raised here without any HUD, so the test covers just the
    // component's answer to them.
    game::GuiManager::OnShowInventory().Invoke();
    EXPECT_FALSE(BannerOn());
    game::GuiManager::OnHideInventory().Invoke();
    EXPECT_TRUE(BannerOn());
    // Checked again because hiding and showing must bring the banner back to the place it had, not
    // to some default position.
    EXPECT_EQ(AdsManager::GetAdPos(), AdPosition::TopCenter);

    auto* companion = engine::GameObject::Find("Banner")->GetComponent<Custom::HideAndShowBanner>();
    companion->SetBottomCenter();
    EXPECT_EQ(AdsManager::GetAdPos(), AdPosition::BottomCenter);
    companion->SetTopCenter();
    EXPECT_EQ(AdsManager::GetAdPos(), AdPosition::TopCenter);
    // Getting into a car and out again moves it down and back up.
    game::CarControlCS::OnSitInCar().Invoke();
    EXPECT_EQ(AdsManager::GetAdPos(), AdPosition::BottomCenter);
    game::CarControlCS::OnSitOutCar().Invoke();
    EXPECT_EQ(AdsManager::GetAdPos(), AdPosition::TopCenter);

    // The banner is on at this point, so a component that still listened would hide it on the next
    // event and fail the check.
    companion->SetEnabled(false);
    game::GuiManager::OnShowInventory().Invoke();
    EXPECT_TRUE(BannerOn()) << "a disabled companion no longer listens";
}

// ----- the back key and the scene button

TEST_F(GameHooksTest, BackKeySwitchesToTheTargetSceneOutsideTransitions) {
    Enter("ChoosedMap");
    auto& back =
        engine::GameObject::Create("Back")->AddComponent<Korvi::SceneManagement::SwitchBackToScene>();
    back.target_scene = Korvi::Scenes::MainMenu;
    // The wrong key comes first: it must leave the loader idle, so that the transition seen
    // further down can only come from Escape.
    engine::InputFeed::KeyDown(engine::KeyCode::Return);
    Tick();
    engine::InputFeed::KeyUp(engine::KeyCode::Return);
    Tick();
    EXPECT_FALSE(SceneLoaderBase::IsLoadingLevel()) << "another key";

    engine::InputFeed::KeyDown(engine::KeyCode::Escape);
    // The tick between key down and key up gives a frame in which the press can be seen. The
    // loading state is read before FinishTransition, because afterwards it is over.
    Tick();
    engine::InputFeed::KeyUp(engine::KeyCode::Escape);
    EXPECT_TRUE(SceneLoaderBase::IsLoadingLevel());
    EXPECT_EQ(SceneLoaderBase::GetTargetSceneName(), "MainMenu");
    FinishTransition("ChoosedMap");
    EXPECT_EQ(Active(), "MainMenu");
}

TEST_F(GameHooksTest, BackKeyWithASceneNameAndDisabledComponent) {
    Enter("ChoosedMap");
    auto& back =
        engine::GameObject::Create("Back")->AddComponent<Korvi::SceneManagement::SwitchBackToScene>();
    back.sceneName = "Dust";
    back.SetEnabled(false);
    engine::InputFeed::KeyDown(engine::KeyCode::Escape);
    Tick();
    engine::InputFeed::KeyUp(engine::KeyCode::Escape);
    Tick();
    EXPECT_FALSE(SceneLoaderBase::IsLoadingLevel()) << "disabled: not listening";
    back.SetEnabled(true);
    // Calling the handler directly needs no input and no tick, so the target name can be read at
    // once. While the component was disabled, the same key fed through the input had started
    // nothing.
    back.ProcessKey(engine::KeyCode::Escape);
    EXPECT_EQ(SceneLoaderBase::GetTargetSceneName(), "Dust") << "the name wins over the value";
}

TEST_F(GameHooksTest, SceneButtonPrefersItsSafeTarget) {
    Enter("MainMenu");
    auto& button = engine::GameObject::Create("Go")->AddComponent<game::GoToSceneButton>();
    button.target = Korvi::Scenes::ChoosedMap;
    button.Click();
    EXPECT_EQ(SceneLoaderBase::GetTargetSceneName(), "ChoosedMap");
    FinishTransition("MainMenu");  // the button went with its scene

    auto& next = engine::GameObject::Create("Go")->AddComponent<game::GoToSceneButton>();
    // The two targets differ from each other and from the active scene, ChoosedMap, so the
    // loader's target shows without doubt which of them was used.
    next.target = Korvi::Scenes::MainMenu;
    next.safeTarget = "Mansion";
    next.Click();
    EXPECT_EQ(SceneLoaderBase::GetTargetSceneName(), "Mansion");
}

// ----- the interstitial with a minimum interval

TEST_F(GameHooksTest, TimedInterstitialIsRequestedOncePerInterval) {
    Enter("MainMenu");
    Create();
    auto& timer = engine::GameObject::Create("Ads")->AddComponent<game::Reklama>();
    timer.time_between_add = 10.f;
    Tick();
    EXPECT_TRUE(timer.consent);
    // Timeline: the first request shows an ad; the second follows one tick later and is refused;
    // the third comes after a further 2 + 8.5 = 10.5 s, just past the 10 s interval, and is
    // granted. The runs of 2 s leave time for an ad to appear and be counted.
    timer.ShowInterstitialTimer();
    Tick();
    timer.ShowInterstitialTimer();
    Run(2.f);
    EXPECT_EQ(interstitialShown, 1) << "the second request came within the interval";
    Run(8.5f);
    timer.ShowInterstitialTimer();
    Run(2.f);
    EXPECT_EQ(interstitialShown, 2);
}

}  // namespace
