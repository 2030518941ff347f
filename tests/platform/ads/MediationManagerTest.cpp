/*
 * Checks the life of fullscreen ads in the simulated SDK: load, show, close and load the next.
 * Readiness and the ad on screen change inside the call, while callbacks wait for a later tick, so
 * tests check state at once and events after a frame. The behaviour is static and shared by the
 * managers, and tests adjust it before they build one. Managers also share a single fullscreen
 * slot, and a refused or failed show reports a message in place of an impression.
 */
#include "platform/ads/MediationManager.h"

#include <string>

#include "platform/engine/system/Platform.h"
#include "tests/platform/ads/AdSdkTestSupport.h"

namespace {

using adsdk::AdFormat;
using adsdk::AdType;

class MediationManagerTest : public adstest::SdkFixture {
protected:
    // Zero latency and retry delay make loading a matter of frames, while the 1 second duration
    // leaves time to look at an ad on screen. The interval of 0 lets interstitials follow each
    // other; the test of the interval sets its own.
    MediationManagerTest() {
        adsdk::Behaviour b;
        b.interstitial.loadLatency = 0.f;
        b.interstitial.retryDelay = 0.f;
        b.interstitial.duration = 1.f;
        b.rewarded.loadLatency = 0.f;
        b.rewarded.retryDelay = 0.f;
        b.rewarded.duration = 1.f;
        b.networks = {"Alpha", "Beta"};
        adsdk::StandIn::Configure(b);
        adsdk::GlobalSettings::SetInterstitialInterval(0);
    }
};

// After n requests the number of fills is n times the rate, rounded up. At 0.25 the first request
// gives 1 fill, the second to fourth add none, and the fifth makes it 2: LFFFL.
struct FillCase {
    double rate;
    const char* outcomes;  // L loaded, F failed, in request order
};

class FillRateTest : public MediationManagerTest, public ::testing::WithParamInterface<FillCase> {};

TEST_P(FillRateTest, LoadsFillEvenlyInRequestOrder) {
    adsdk::StandIn::behaviour().interstitial.fillRate = GetParam().rate;
    // With no duration a shown ad closes by itself, which frees the slot for the next request.
    adsdk::StandIn::behaviour().interstitial.duration = 0.f;
    auto manager = Manager(AdFormat::Interstitial);
    std::string outcomes;
    // The manager has initialised but its first load has not reported yet, so listeners added here
    // hear the first outcome too.
    manager->OnInterstitialAdLoaded.Add(std::function<void()>([&] { outcomes += 'L'; }));
    manager->OnInterstitialAdFailedToLoad.Add(
        std::function<void(adsdk::AdError)>([&](adsdk::AdError) { outcomes += 'F'; }));
    const std::string expected = GetParam().outcomes;
    // Showing a ready ad is what triggers the next request; after a failure the manager retries by
    // itself. The limit of 100 frames ends the loop if outcomes stop coming, and the comparison
    // then fails on the short string.
    for (int frame = 0; frame < 100 && outcomes.size() < expected.size(); ++frame) {
        if (manager->IsReady(AdType::Interstitial)) manager->Show(AdType::Interstitial);
        Frame();
    }
    // A last frame may deliver more outcomes than asked for, so the surplus is cut off.
    EXPECT_EQ(outcomes.substr(0, expected.size()), expected);
}

INSTANTIATE_TEST_SUITE_P(Rates, FillRateTest,
                         ::testing::Values(FillCase{1.0, "LLLLLLLL"}, FillCase{0.0, "FFFFFFFF"},
                                           FillCase{0.5, "LFLFLFLF"}, FillCase{0.25, "LFFFLFFF"}));

TEST_F(MediationManagerTest, NothingLoadsBeforeInitialisationAndCallbacksNeverArriveInsideShow) {
    // Built without the fixture's helper, which would tick and complete initialisation before the
    // first checks.
    auto manager = adsdk::ManagerBuilder().Initialize();
    Record(*manager);
    EXPECT_FALSE(manager->IsReady(AdType::Interstitial));
    manager->Show(AdType::Interstitial);
    EXPECT_TRUE(events.empty());
    Frame();  // initialisation completes; the refused show reports
    Frame();  // the first loads report
    // The reason is fixed when Show is called: the message still says not initialised, although it
    // arrives once initialisation is done.
    EXPECT_EQ(
        Count("inter:show-failed:" + std::string(adsdk::AdErrorMessage(adsdk::AdError::NotInitialized))), 1);
    ASSERT_TRUE(manager->IsReady(AdType::Interstitial));
    events.clear();
    manager->Show(AdType::Interstitial);
    EXPECT_TRUE(events.empty()) << "opening was delivered inside Show";
    // The slot is taken inside Show, a frame before the opening is reported.
    EXPECT_EQ(adsdk::StandIn::ShowingFullscreen(), AdType::Interstitial);
    Frame();
    EXPECT_EQ(events, (std::vector<std::string>{"inter:showed:Alpha"}));
}

TEST_F(MediationManagerTest, HeadlessInterstitialClosesAfterItsDurationAndLoadsTheNext) {
    auto manager = Manager(AdFormat::Interstitial);
    Frame();
    Record(*manager);
    manager->Show(AdType::Interstitial);
    // 0.5 seconds fall short of the 1 second duration; another 0.6 make 1.1 and pass it.
    Run(0.5f);
    EXPECT_EQ(Count("inter:closed"), 0);
    Run(0.6f);
    EXPECT_EQ(Count("inter:closed"), 1);
    EXPECT_EQ(adsdk::StandIn::ShowingFullscreen(), AdType::None);
    Frame();
    // The load that happened before recording is not in the list, so this one is the replacement
    // for the closed ad.
    EXPECT_EQ(Count("inter:loaded"), 1);
    EXPECT_TRUE(manager->IsReady(AdType::Interstitial));
}

TEST_F(MediationManagerTest, RewardedCompletesBeforeItClosesUnlessClosedEarly) {
    adsdk::Behaviour& b = adsdk::StandIn::behaviour();
    b.presentation = adsdk::Presentation::Overlay;  // closes only when the user closes it
    auto manager = Manager(AdFormat::Rewarded);
    Frame();
    Record(*manager);

    manager->Show(AdType::Rewarded);
    // 0.3 of the 1 second duration has passed, so the ad closes without a completed event, and no
    // reward is due.
    Run(0.3f);
    ASSERT_TRUE(adsdk::StandIn::CloseFullscreenAd()) << "a rewarded ad may be closed at any time";
    Frame();
    EXPECT_EQ(events, (std::vector<std::string>{"rew:showed:Alpha", "rew:closed"}));

    // The list is cleared before the frame that loads the next ad, which is why the second
    // sequence begins with a load.
    events.clear();
    Frame();
    manager->Show(AdType::Rewarded);
    // Past 1 second the completed event fires, but the overlay keeps the ad open until it is
    // closed below.
    Run(1.1f);
    ASSERT_TRUE(adsdk::StandIn::CloseFullscreenAd());
    Frame();
    EXPECT_EQ(events,
              (std::vector<std::string>{"rew:loaded", "rew:showed:Beta", "rew:completed", "rew:closed"}));
}

TEST_F(MediationManagerTest, InterstitialWaitsForTheIntervalAndItsRestart) {
    adsdk::GlobalSettings::SetInterstitialInterval(10);
    auto manager = Manager(AdFormat::Interstitial);
    Frame();
    EXPECT_TRUE(manager->IsReady(AdType::Interstitial)) << "no interstitial yet: nothing to wait for";
    // Restarting counts as if an interstitial had just been shown: the ad stays loaded but is not
    // ready until 10 seconds pass.
    adsdk::GlobalSettings::RestartInterstitialInterval();
    EXPECT_FALSE(manager->IsReady(AdType::Interstitial));
    Record(*manager);
    manager->Show(AdType::Interstitial);
    Frame();
    EXPECT_EQ(
        Count("inter:show-failed:" + std::string(adsdk::AdErrorMessage(adsdk::AdError::IntervalNotPassed))),
        1);
    Run(10.f);
    EXPECT_TRUE(manager->IsReady(AdType::Interstitial));
    adsdk::GlobalSettings::SetInterstitialInterval(0);
    manager->Show(AdType::Interstitial);
    // 1.1 seconds cover the 1 second ad and the load of the next one.
    Run(1.1f);
    EXPECT_TRUE(manager->IsReady(AdType::Interstitial)) << "interval 0 allows them back to back";
}

TEST_F(MediationManagerTest, OneFullscreenAdAtATimeAcrossManagers) {
    // Both identifiers must be configured before the managers are built, since each is picked by
    // its index in this list.
    adsdk::StandIn::behaviour().managerIds = {"main", "promo"};
    auto main = Manager(AdFormat::Interstitial | AdFormat::Rewarded, 0);
    auto promo = Manager(AdFormat::Interstitial, 1);
    Frame();
    Record(*promo);
    main->Show(AdType::Rewarded);
    // No tick separates the two calls, so the slot has to be taken by the first Show itself. The
    // block holds across managers and across ad types.
    promo->Show(AdType::Interstitial);
    Frame();
    EXPECT_EQ(
        Count("inter:show-failed:" + std::string(adsdk::AdErrorMessage(adsdk::AdError::AlreadyShowing))), 1);
    EXPECT_EQ(adsdk::StandIn::ShowingFullscreen(), AdType::Rewarded);
}

TEST_F(MediationManagerTest, ShowFailuresSpendTheAdAndReportTheConfiguredMessage) {
    adsdk::StandIn::behaviour().rewarded.showFailureRate = 1.0;
    adsdk::StandIn::behaviour().rewarded.showFailureMessage = "renderer crashed";
    auto manager = Manager(AdFormat::Rewarded);
    Frame();
    Record(*manager);
    manager->Show(AdType::Rewarded);
    // A failed show uses up the loaded ad at once, before the failure is reported.
    EXPECT_FALSE(manager->IsReady(AdType::Rewarded));
    Frame();
    // The first frame delivers the failure, and the second leaves time for the replacement to
    // load.
    Frame();
    EXPECT_EQ(events, (std::vector<std::string>{"rew:show-failed:renderer crashed", "rew:loaded"}));
    EXPECT_EQ(adsdk::StandIn::ImpressionCount(), 0);
}

TEST_F(MediationManagerTest, DisablingDropsTheLoadedAdAndEnablingLoadsAgain) {
    auto manager = Manager(AdFormat::Interstitial);
    Frame();
    ASSERT_TRUE(manager->IsReady(AdType::Interstitial));
    manager->SetEnabled(AdType::Interstitial, false);
    // The loaded ad is gone without a tick; enabling the format again starts a new load, which
    // needs a frame.
    EXPECT_FALSE(manager->IsReady(AdType::Interstitial));
    Record(*manager);
    manager->Show(AdType::Interstitial);
    Frame();
    EXPECT_EQ(
        Count("inter:show-failed:" + std::string(adsdk::AdErrorMessage(adsdk::AdError::FormatDisabled))), 1);
    manager->SetEnabled(AdType::Interstitial, true);
    Frame();
    EXPECT_TRUE(manager->IsReady(AdType::Interstitial));
}

TEST_F(MediationManagerTest, OfflineLoadsFailWithNoConnection) {
    // Set before the manager exists, so that its very first load meets the missing connection.
    // Initialisation itself still succeeds.
    engine::Platform::Facts().internetReachability = engine::NetworkReachability::NotReachable;
    auto manager = adsdk::ManagerBuilder().WithEnabledFormats(AdFormat::Rewarded).Initialize();
    Record(*manager);
    Frame();
    Frame();
    ASSERT_FALSE(events.empty());
    // With a retry delay of 0 more failures may follow within these frames, so the first event
    // alone is compared.
    EXPECT_EQ(events.front(), "rew:load-failed:NoConnection");
}

TEST_F(MediationManagerTest, ImpressionsCarryNetworkCreativeRevenueAndDepth) {
    adsdk::StandIn::behaviour().interstitial.revenuePerImpression = 0.25;
    adsdk::StandIn::behaviour().interstitial.duration = 0.f;
    auto manager = Manager(AdFormat::Interstitial);
    std::vector<adsdk::ImpressionData> impressions;
    manager->OnInterstitialAdShowed.Add(std::function<void(const adsdk::ImpressionData&)>(
        [&](const adsdk::ImpressionData& d) { impressions.push_back(d); }));
    // Each ad needs several frames to load, open and close, so the loop runs until two impressions
    // arrive, or gives up after 20 frames.
    for (int i = 0; i < 20 && impressions.size() < 2; ++i) {
        if (manager->IsReady(AdType::Interstitial)) manager->Show(AdType::Interstitial);
        Frame();
    }
    ASSERT_EQ(impressions.size(), 2u);
    EXPECT_EQ(impressions[0].network, "Alpha");
    EXPECT_EQ(impressions[1].network, "Beta");
    EXPECT_EQ(impressions[1].adType, AdType::Interstitial);
    // The creative's name joins network, ad type and a running number. Revenue adds up over
    // impressions, 0.25 + 0.25 = 0.5, and the depth counts them.
    EXPECT_EQ(impressions[1].creativeId, "Beta-Interstitial-2");
    EXPECT_DOUBLE_EQ(impressions[1].lifetimeRevenue, 0.5);
    EXPECT_EQ(impressions[1].impressionDepth, 2);
    EXPECT_EQ(impressions[1].managerId, "demo.sandbox.main");
}

TEST_F(MediationManagerTest, HouseAdFillsAnInterstitialThatFoundNoPaidAd) {
    adsdk::StandIn::behaviour().interstitial.fillRate = 0.0;
    auto manager = Manager(AdFormat::Interstitial);
    Frame();
    EXPECT_FALSE(manager->IsReady(AdType::Interstitial));
    // The content arrives after the load has already failed; one more frame is enough to make the
    // interstitial ready with it.
    manager->SetLastPageAdContent({"Other game", "Fun", "https://example.org/app", "", ""});
    Record(*manager);
    Frame();
    ASSERT_TRUE(manager->IsReady(AdType::Interstitial));
    manager->Show(AdType::Interstitial);
    Frame();
    // A house ad reports LastPage as its network, which tells it apart from paid ads.
    EXPECT_EQ(Count("inter:showed:LastPage"), 1);
}

TEST_F(MediationManagerTest, ReturnToAppShowsALoadedInterstitialOnResume) {
    auto manager = Manager(AdFormat::Interstitial);
    Frame();
    Record(*manager);
    // Pausing and then resuming stands for leaving the app and coming back.
    world_.PostApplicationPause(true);
    world_.PostApplicationPause(false);
    Frame();
    EXPECT_EQ(adsdk::StandIn::ShowingFullscreen(), AdType::None) << "off unless switched on";
    manager->SetAppReturnAdsEnabled(true);
    world_.PostApplicationPause(true);
    world_.PostApplicationPause(false);
    Frame();
    // The first resume left the loaded ad unspent, so this one still shows Alpha's.
    EXPECT_EQ(Count("inter:showed:Alpha"), 1);
}

}  // namespace
