#include "framework/ads/AdsManager.h"

#include <string>
#include <vector>

#include "framework/core/NextFrameCall.h"
#include "framework/ui/OrderedViewsManager.h"
#include "platform/engine/core/Time.h"
#include "tests/framework/ads/AdsTestSupport.h"

namespace {

using Korvi::AdsManager;
using Korvi::ADS::AdType;
using Korvi::ADS::AdTypeFlags;
using Korvi::ADS::Core::AdsInterop;

using AdsManagerTest = adstest::AdsFixture;

// The set expected whenever ads are on at the start. As stored bits it is 7: the first two types
// make 3 and Rewarded adds 4.
constexpr AdTypeFlags kSdkDefaults = AdTypeFlags::Small | AdTypeFlags::Interstitial | AdTypeFlags::Rewarded;

// ----- the persisted enabled types, as the manager is created

struct SavedState {
    // Becomes the end of the test's name through the generator at the table, so it may hold only
    // letters, digits and underscores and must be unique there.
    const char* name;
    int stored;      // "typesadsavailable" before the start; -1 absent
    int oldKey;      // "AdNetworkDisabled" before the start; -1 absent
    int managerIds;  // identifiers the SDK has configured
    AdTypeFlags enabled;
    int storedAfter;  // -1 absent
    // Whether the old key is still in the store afterwards. It stays only when it alone decided
    // the outcome.
    bool oldKeyKept;
    // Whether a second manager for promotions is made. In the table this takes all ads off and two
    // configured identifiers: with one identifier there is none.
    bool promo;
    bool lastPage;
};

class SavedStateTest : public AdsManagerTest, public ::testing::WithParamInterface<SavedState> {};

// Covers the whole decision at creation: which types are on, what is written back, whether the old
// key is removed and which extras are started. Each row starts from its own store contents.
TEST_P(SavedStateTest, DecidesWhatTheManagerIsBuiltWith) {
    const SavedState& c = GetParam();
    // A row with -1 leaves the key out, which is not the same as storing 0: without the key the
    // ads start enabled, with 0 they start switched off.
    if (c.stored >= 0) Store().SetInt("typesadsavailable", c.stored);
    if (c.oldKey >= 0) Store().SetInt("AdNetworkDisabled", c.oldKey);
    adsdk::StandIn::behaviour().managerIds.resize(static_cast<std::size_t>(c.managerIds), "id");
    for (int i = 0; i < c.managerIds; ++i)
        adsdk::StandIn::behaviour().managerIds[static_cast<std::size_t>(i)] = "id" + std::to_string(i);
    bool lastPage = false;
    // Installed before Create() because the hook is called while the manager is being made. The
    // rows expect the call only when ads are on.
    AdsManager::InstallHooks({.initLastPage = [&] { lastPage = true; }});
    Create();

    // The manager exists even when every ad type is off. In that case it just processes none of
    // them.
    ASSERT_TRUE(AdsManager::current());
    EXPECT_EQ(AdsInterop::enabledAds(), c.enabled);
    // One flag serves for all three types because the rows enable either the full set or nothing.
    // A row with a partial set would need an expectation per type.
    const bool any = c.enabled != AdTypeFlags::None;
    EXPECT_EQ(AdsManager::IsAdsProcessing(AdType::Banner), any);
    EXPECT_EQ(AdsManager::IsAdsProcessing(AdType::Interstitial), any);
    EXPECT_EQ(AdsManager::IsAdsProcessing(AdType::Rewarded), any);
    // An absent key reads as -1, so a stored 0 can be told from a key that was never written. In
    // the row with only the old key nothing may be written under the new one.
    EXPECT_EQ(Store().HasKey("typesadsavailable") ? Store().GetInt("typesadsavailable") : -1, c.storedAfter);
    EXPECT_EQ(Store().HasKey("AdNetworkDisabled"), c.oldKeyKept);
    // Asserted so that the block below can use the pointer. The promotion manager shows
    // interstitials only, never rewarded ads, and carries no mediation extras.
    ASSERT_EQ(AdsManager::promo() != nullptr, c.promo);
    if (c.promo) {
        EXPECT_TRUE(AdsManager::promo()->IsEnabled(adsdk::AdType::Interstitial));
        EXPECT_FALSE(AdsManager::promo()->IsEnabled(adsdk::AdType::Rewarded));
        EXPECT_TRUE(AdsManager::promo()->MediationExtras().empty());
    }
    EXPECT_EQ(lastPage, c.lastPage);
    EXPECT_TRUE(AdsManager::IsAdsEnabled(AdTypeFlags::None)) << "None is enabled even with all ads off";
}

// The stored number is read at creation as on or off, not as a set: 4 would be Rewarded alone, yet
// the manager starts with all three types and writes back 7. When both keys are present the new
// one decides and the old one is removed.
INSTANTIATE_TEST_SUITE_P(
    Table, SavedStateTest,
    ::testing::Values(SavedState{"FirstRun", -1, -1, 1, kSdkDefaults, 7, false, false, true},
                      SavedState{"StoredZeroTwoIds", 0, -1, 2, AdTypeFlags::None, 0, false, true, false},
                      SavedState{"StoredZeroOneId", 0, -1, 1, AdTypeFlags::None, 0, false, false, false},
                      SavedState{"OldKeyOnly", -1, 1, 1, AdTypeFlags::None, -1, true, false, false},
                      SavedState{"StoredValueIsASwitch", 4, -1, 1, kSdkDefaults, 7, false, false, true},
                      SavedState{"NewKeyWinsOverOldKey", 1, 1, 1, kSdkDefaults, 7, false, false, true}),
    [](const ::testing::TestParamInfo<SavedState>& info) { return std::string(info.param.name); });

// ----- start

TEST_F(AdsManagerTest, OnADeviceTheManagerComesFiveScaledSecondsAfterStart) {
    // The two debug switches start out different, so the check after AwakeManager() can pass only
    // if the SDK's value was carried over.
    adsdk::GlobalSettings::SetDebugMode(true);
    Korvi::KorviDebugExtensions::SetEnabled(Korvi::KorviDebug::ADS, false);
    AdsManager::AwakeManager();
    EXPECT_TRUE(Korvi::KorviDebugExtensions::IsEnabled(Korvi::KorviDebug::ADS))
        << "follows the SDK's debug mode";
    // Six seconds pass with scaled time standing still, so none of them count towards the wait.
    // Afterwards 4.8 s is still too short, and another 0.4 s makes 5.2 s, past the five needed.
    engine::Time::SetTimeScale(0.f);
    Run(6.f);
    EXPECT_FALSE(AdsManager::current()) << "scaled time";
    engine::Time::SetTimeScale(1.f);
    Run(4.8f);
    EXPECT_FALSE(AdsManager::current());
    Run(0.4f);
    EXPECT_TRUE(AdsManager::current());
    AdsManager::AwakeManager();  // a second start changes nothing
    EXPECT_TRUE(AdsManager::current());
}

TEST_F(AdsManagerTest, InAnEditorTheManagerComesAtOnce) {
    // The platform has to be set before AwakeManager(), which decides between waiting and creating
    // at once. No frame runs before the check, so the manager must exist when the call returns.
    engine::Platform::Facts().platform = engine::RuntimePlatform::Editor;
    AdsManager::AwakeManager();
    EXPECT_TRUE(AdsManager::current());
}

struct Failure {
    adsdk::InitFailure kind;
    const char* line;
};

class CreationFailureTest : public AdsManagerTest, public ::testing::WithParamInterface<Failure> {};

// A failed creation is final for the run of the application. Later requests are answered as if the
// manager had not been made yet, with the same error line.
TEST_P(CreationFailureTest, LeavesTheApplicationWithoutAdsForGood) {
    adsdk::StandIn::behaviour().initFailure = GetParam().kind;
    Create();
    EXPECT_FALSE(AdsManager::current());
    EXPECT_EQ(log.Count(GetParam().line, engine::LogLevel::Error), 1);
    // From here a creation would succeed if it were tried, so the missing manager below proves
    // that the first failure is remembered.
    adsdk::StandIn::behaviour().initFailure = adsdk::InitFailure::None;
    AdsManager::CreateManagerNow();
    EXPECT_FALSE(AdsManager::current()) << "not tried again";
    AdsManager::ShowInterstitial();
    EXPECT_EQ(log.Count("Show Interstitial failed: Ads Manager bridge not created", engine::LogLevel::Error),
              1);
}

INSTANTIATE_TEST_SUITE_P(Kinds, CreationFailureTest,
                         ::testing::Values(Failure{adsdk::InitFailure::NotSupported,
                                                   "not supported on this platform"},
                                           Failure{adsdk::InitFailure::Error, "Initialization"}));

TEST_F(AdsManagerTest, InitialisationListenersAreToldOnceBeforeAndAfterCreation) {
    std::vector<std::string> told;
    // This listener subscribes before there is a manager and is told by the time Create() returns.
    // One that subscribes later is told on a following frame, after its own subscription call has
    // returned.
    AdsManager::AddMediationManagerInitialized(
        [&](const adsdk::InitialConfiguration& c) { told.push_back("early:" + c.managerId); });
    Create();
    EXPECT_EQ(told, (std::vector<std::string>{"early:demo.sandbox.main"}));
    AdsManager::AddMediationManagerInitialized(
        [&](const adsdk::InitialConfiguration& c) { told.push_back("late:" + c.managerId); });
    EXPECT_EQ(told.size(), 1u) << "told inside the subscription";
    Tick();
    // The second frame would expose a listener that is told again.
    Tick();
    EXPECT_EQ(told, (std::vector<std::string>{"early:demo.sandbox.main", "late:demo.sandbox.main"}));
}

// ----- propagation into the SDK

TEST_F(AdsManagerTest, AMuteSavedBeforeTheSdkExistedMutesAdsFromTheStart) {
    // Nothing of the SDK is running yet, so the value is kept in the shared ad state and must be
    // handed over during creation. Later changes reach the SDK at once, without a frame in
    // between.
    AdsInterop::set_muteSounds(true);
    Create();
    EXPECT_TRUE(adsdk::GlobalSettings::MutedAdSounds());
    AdsInterop::set_muteSounds(false);
    EXPECT_FALSE(adsdk::GlobalSettings::MutedAdSounds());
    EXPECT_EQ(log.Count("Call Mute Sounds Changed to False"), 1);
}

TEST_F(AdsManagerTest, EnabledTypesReachTheManagerAndRaiseAdsEnabled) {
    Create();
    std::vector<bool> raised;
    // Subscribed after Create(), so only the two changes below are recorded. The event tells
    // whether any type is still on: true for Interstitial alone, false for None.
    AdsManager::OnAdsEnabled() += [&](bool on) { raised.push_back(on); };
    AdsInterop::set_enabledAds(AdTypeFlags::Interstitial);
    EXPECT_FALSE(AdsManager::IsAdsProcessing(AdType::Banner));
    EXPECT_TRUE(AdsManager::IsAdsProcessing(AdType::Interstitial));
    EXPECT_FALSE(AdsManager::IsAdsProcessing(AdType::Rewarded));
    EXPECT_TRUE(AdsManager::IsAdReady(AdType::Rewarded)) << "a disabled rewarded type always succeeds";
    AdsInterop::set_enabledAds(AdTypeFlags::None);
    EXPECT_EQ(raised, (std::vector<bool>{true, false}));
    EXPECT_EQ(log.Count("Call Enabled Ads Changed to Interstitial"), 1);
    EXPECT_EQ(log.Count("Call Enabled Ads Changed to None"), 1);
}

TEST_F(AdsManagerTest, ImpressionsRememberTheServingNetworkPerType) {
    int collected = 0;
    AdsManager::InstallHooks({.collectImpression = [&](const adsdk::ImpressionData&) { ++collected; }});
    Create();
    EXPECT_EQ(AdsManager::GetInfoLastActiveAd(AdType::Interstitial), "");
    AdsManager::ShowInterstitial();
    Tick();
    EXPECT_EQ(AdsManager::GetInfoLastActiveAd(AdType::Interstitial), "Alpha(Alpha-Interstitial-1)");
    // Without creative identifiers the remembered text is the network's name alone, "Alpha". With
    // them it also carries the creative in brackets, as above.
    adsdk::StandIn::behaviour().creativeIds = false;
    // Lets the interstitial finish first, since a rewarded request made while it is on screen
    // would be refused.
    Run(1.2f);
    AdsManager::ShowRewardedVideoAd();
    Tick();
    // Read from the store and not through the manager, which shows that the name is saved under a
    // key ending in the type.
    EXPECT_EQ(Store().GetString("LastActiveNetworkRewarded"), "Alpha");
    EXPECT_EQ(collected, 2);
}

// ----- full-screen requests

TEST_F(AdsManagerTest, ShowInterstitialBeforeTheManagerExistsLogsAndClosesNextFrame) {
    // Counts visibility events apart from close events: the caller must hear of a close so that it
    // can go on, but nothing was on screen to hide or show the views for.
    int visibilityEvents = 0;
    AdsInterop::OnFullscreenAdVisibilityChanged() += [&](bool) { ++visibilityEvents; };
    EXPECT_FALSE(AdsManager::ShowInterstitial(false));
    EXPECT_EQ(log.Count("Show Interstitial failed: Ads Manager bridge not created", engine::LogLevel::Error),
              1);
    EXPECT_EQ(interstitialClosed, 0) << "closed inside the request";
    Tick();
    EXPECT_EQ(interstitialClosed, 1);
    EXPECT_EQ(visibilityEvents, 0) << "a request that showed nothing leaves the visibility alone";
}

TEST_F(AdsManagerTest, InterstitialIsVisibleFromTheRequestUntilItsClose) {
    Create();
    AdsManager::ShowInterstitial();
    EXPECT_TRUE(AdsManager::IsDisplayedInterstitial());
    EXPECT_EQ(interstitialShown, 1);
    EXPECT_FALSE(Korvi::OrderedViewsManager::global_visible()) << "ordered views give way to the ad";
    Run(1.1f);
    EXPECT_EQ(interstitialClosed, 1);
    EXPECT_FALSE(AdsManager::IsDisplayedInterstitial());
    EXPECT_TRUE(Korvi::OrderedViewsManager::global_visible());
}

TEST_F(AdsManagerTest, InterstitialFailingToShowClosesAndClearsTheFlag) {
    // A rate of 1.0 makes the show fail each time. The request itself has been accepted by then,
    // so the failure has to end in a close, or a caller waiting for one would be stuck.
    adsdk::StandIn::behaviour().interstitial.showFailureRate = 1.0;
    Create();
    AdsManager::ShowInterstitial();
    Tick();
    EXPECT_EQ(interstitialClosed, 1);
    EXPECT_FALSE(AdsManager::IsDisplayedInterstitial());
    EXPECT_EQ(log.Count("Interstitial Ad Failed to Show: ", engine::LogLevel::Warning), 1);
}

enum class Scenario { Watched, ClosedEarly, ShowFailed, NotReady, Disabled, NoManager };

// One way a rewarded request can go and how often each callback and event must fire. The return
// value is not the outcome: ShowFailed returns true, because the failure comes after the request
// was accepted, and still ends in fail.
struct RewardedCase {
    const char* name;
    Scenario scenario;
    bool returned;
    int success, fail, complete, closed;
};

class RewardedTest : public AdsManagerTest, public ::testing::WithParamInterface<RewardedCase> {};

// Whatever happens, the caller hears exactly one of success and fail, and hears it after the
// request has returned. The closed event follows in every scenario, the complete event only
// together with success.
TEST_P(RewardedTest, CallsSuccessOrFailExactlyOnce) {
    const RewardedCase& c = GetParam();
    adsdk::Behaviour& b = adsdk::StandIn::behaviour();
    // An overlay stays up until the test closes it, which makes it possible to close the ad before
    // the reward is earned.
    if (c.scenario == Scenario::ClosedEarly) b.presentation = adsdk::Presentation::Overlay;
    if (c.scenario == Scenario::ShowFailed) b.rewarded.showFailureRate = 1.0;
    // With a fill rate of 0 no rewarded ad is loaded. It has to be set before Create(), or one
    // might be ready already.
    if (c.scenario == Scenario::NotReady) b.rewarded.fillRate = 0.0;
    if (c.scenario != Scenario::NoManager) Create();
    if (c.scenario == Scenario::Disabled)
        AdsInterop::set_enabledAds(AdTypeFlags::Small | AdTypeFlags::Interstitial);

    int success = 0, fail = 0;
    EXPECT_EQ(AdsManager::TryShowRewardedVideoAd([&] { ++success; }, [&] { ++fail; }), c.returned);
    EXPECT_EQ(success + fail, 0) << "called inside the request";
    Tick();
    if (c.scenario == Scenario::ClosedEarly) {
        ASSERT_TRUE(adsdk::StandIn::CloseFullscreenAd());
    }
    // Long enough for an ad that closes by itself to play to its end, so a callback fired twice
    // would show in the counts.
    Run(2.f);
    EXPECT_EQ(success, c.success);
    EXPECT_EQ(fail, c.fail);
    EXPECT_EQ(rewardedComplete, c.complete);
    EXPECT_EQ(rewardedClosed, c.closed);
    EXPECT_FALSE(AdsManager::IsDisplayedRewardedVideo());
}

// A disabled rewarded type counts as watched: the player gets the reward without an ad. Not ready
// and no manager both return false and call fail.
INSTANTIATE_TEST_SUITE_P(
    Table, RewardedTest,
    ::testing::Values(RewardedCase{"Watched", Scenario::Watched, true, 1, 0, 1, 1},
                      RewardedCase{"ClosedEarly", Scenario::ClosedEarly, true, 0, 1, 0, 1},
                      RewardedCase{"ShowFailed", Scenario::ShowFailed, true, 0, 1, 0, 1},
                      RewardedCase{"NotReady", Scenario::NotReady, false, 0, 1, 0, 1},
                      RewardedCase{"Disabled", Scenario::Disabled, true, 1, 0, 1, 1},
                      RewardedCase{"NoManager", Scenario::NoManager, false, 0, 1, 0, 1}),
    [](const ::testing::TestParamInfo<RewardedCase>& info) { return std::string(info.param.name); });

TEST_F(AdsManagerTest, RewardedWhileDisabledCompletesThenClosesNextFrameEvenWithoutAManager) {
    // Create() is not called on purpose: the shared ad state alone knows that Rewarded is off, and
    // that is enough to grant the reward.
    AdsInterop::set_enabledAds(AdTypeFlags::Interstitial);
    std::vector<std::string> order;
    AdsManager::OnRewardedComplete() += [&] { order.push_back("complete"); };
    AdsManager::OnRewardedClosed() += [&] { order.push_back("closed"); };
    AdsManager::ShowRewardedAd([&] { order.push_back("success"); }, [&] { order.push_back("fail"); });
    Tick();
    EXPECT_EQ(order, (std::vector<std::string>{"success", "complete", "closed"}));
}

// ----- one full-screen ad at a time

class OneAtATimeTest : public AdsManagerTest {
protected:
    // A constructor runs before SetUp(), so what Create() needs must be in place from the base
    // classes' constructors. The overlay is chosen first because the ads shown later depend on it.
    OneAtATimeTest() {
        adsdk::StandIn::behaviour().presentation = adsdk::Presentation::Overlay;  // the test closes ads
        Create();
    }
    // A rewarded ad on screen with its own callbacks.
    void ShowRewarded() {
        // An ASSERT in a helper leaves only the helper, and the test body goes on after it. The
        // frame that follows brings the ad on screen.
        ASSERT_TRUE(AdsManager::TryShowRewardedVideoAd([this] { ++firstSuccess; }, [this] { ++firstFail; }));
        Tick();
    }
    // Runs past the point where the reward is earned and only then closes. Closing without that
    // run counts as closed early and leads to fail.
    void WatchToTheEndAndClose() {
        Run(1.1f);
        ASSERT_TRUE(adsdk::StandIn::CloseFullscreenAd());
        Tick();
    }
    int firstSuccess = 0, firstFail = 0;
};

TEST_F(OneAtATimeTest, InterstitialRefusedBehindARewardedAdStillClosesNextFrame) {
    ShowRewarded();
    int waited = 0;  // the respawn waits for this
    AdsManager::OnInterstitialClosed() += [&] { ++waited; };
    // True although no interstitial was shown: the caller still gets its close event. A rewarded
    // request refused behind an interstitial returns false instead.
    EXPECT_TRUE(AdsManager::ShowInterstitial(false)) << "handled";
    EXPECT_EQ(log.Count("Show Interstitial failed: Fullscreen Ad already visible", engine::LogLevel::Error),
              1);
    Tick();
    EXPECT_EQ(waited, 1);
    EXPECT_TRUE(AdsManager::IsDisplayedRewardedVideo()) << "the rewarded ad is still on screen";
    EXPECT_FALSE(Korvi::OrderedViewsManager::global_visible());
    WatchToTheEndAndClose();
    EXPECT_EQ(firstSuccess, 1) << "the ad on screen kept its callbacks";
    EXPECT_EQ(firstFail, 0);
}

TEST_F(OneAtATimeTest, SecondRewardedRequestJoinsTheAdOnScreenAndSharesItsOutcome) {
    for (const bool watched : {true, false}) {
        SCOPED_TRACE(watched ? "watched to the end" : "closed early");
        firstSuccess = firstFail = 0;
        ShowRewarded();
        int secondSuccess = 0, secondFail = 0;
        EXPECT_TRUE(AdsManager::TryShowRewardedVideoAd([&] { ++secondSuccess; }, [&] { ++secondFail; }));
        // The log is not emptied between the two rounds, so the second round expects two lines in
        // all.
        EXPECT_EQ(log.Count("Rewarded video ad already displayed, subscribed to current shown.",
                            engine::LogLevel::Warning),
                  watched ? 1 : 2);
        Tick();
        EXPECT_EQ(secondSuccess + secondFail, 0) << "nothing is decided before the ad on screen ends";
        EXPECT_TRUE(AdsManager::IsDisplayedRewardedVideo());
        if (watched) {
            WatchToTheEndAndClose();
        } else {
            ASSERT_TRUE(adsdk::StandIn::CloseFullscreenAd());
            Tick();
        }
        EXPECT_EQ(firstSuccess, watched ? 1 : 0);
        EXPECT_EQ(secondSuccess, watched ? 1 : 0);
        EXPECT_EQ(firstFail, watched ? 0 : 1);
        EXPECT_EQ(secondFail, watched ? 0 : 1);
        // A later ad rewards only its own request.
        int thirdSuccess = 0;
        // Gives the closed ad a frame to finish before the next request, which would otherwise
        // risk joining it.
        Tick();
        ASSERT_TRUE(AdsManager::TryShowRewardedVideoAd([&] { ++thirdSuccess; }, {}));
        Tick();
        WatchToTheEndAndClose();
        // The third ad pays only its own caller. The second request's counts stay as they were, so
        // callbacks that joined an ad are dropped once it has ended.
        EXPECT_EQ(thirdSuccess, 1);
        EXPECT_EQ(secondSuccess, watched ? 1 : 0);
        EXPECT_EQ(secondFail, watched ? 0 : 1);
        Tick();
    }
}

TEST_F(OneAtATimeTest, RewardedRequestBehindAnInterstitialFailsOnItsOwnAndNeverRewardsLater) {
    ASSERT_TRUE(AdsManager::ShowInterstitial(false));
    Tick();
    int success = 0, fail = 0;
    EXPECT_FALSE(AdsManager::TryShowRewardedVideoAd([&] { ++success; }, [&] { ++fail; }));
    EXPECT_EQ(log.Count("Show Rewarded failed: Fullscreen Ad already visible", engine::LogLevel::Error), 1);
    Tick();
    EXPECT_EQ(fail, 1);
    EXPECT_TRUE(AdsManager::IsDisplayedInterstitial()) << "the interstitial is still on screen";
    WatchToTheEndAndClose();
    EXPECT_FALSE(AdsManager::IsDisplayedInterstitial());
    Tick();
    // A full rewarded ad is watched after the refusal. If the refused callbacks had been kept,
    // success would now rise to 1.
    ShowRewarded();
    WatchToTheEndAndClose();
    EXPECT_EQ(firstSuccess, 1);
    EXPECT_EQ(success, 0) << "a later rewarded ad never pays the refused request";
    EXPECT_EQ(fail, 1);
}

TEST_F(OneAtATimeTest, AQueuedCloseOfARequestThatShowedNothingLeavesTheAdOnScreenAlone) {
    // Switching the type off and on again throws away the ad that was loaded at creation, and with
    // a fill rate of 0 no new one takes its place. The next rewarded request therefore finds
    // nothing ready.
    adsdk::StandIn::behaviour().rewarded.fillRate = 0.0;
    AdsManager::current()->SetEnabled(adsdk::AdType::Rewarded, false);  // drop the loaded one
    AdsManager::current()->SetEnabled(adsdk::AdType::Rewarded, true);
    Tick();
    int fail = 0;
    EXPECT_FALSE(AdsManager::TryShowRewardedVideoAd({}, [&] { ++fail; }));  // not ready: queued
    // No frame may run between these two requests: the close queued by the first must still be
    // waiting when the interstitial goes up. It then runs in the next Tick() and must leave that
    // ad's flag and the hidden views as they are.
    ASSERT_TRUE(AdsManager::ShowInterstitial(false));                       // a real ad, same frame
    Tick();
    EXPECT_EQ(fail, 1);
    EXPECT_EQ(rewardedClosed, 1);
    EXPECT_TRUE(AdsManager::IsDisplayedInterstitial())
        << "the queued close cleared the flag of the ad on screen";
    EXPECT_FALSE(Korvi::OrderedViewsManager::global_visible());
}

// ----- banner commands

TEST_F(AdsManagerTest, ShowBannerTypeOnlyForcesTheBannerVisible) {
    Create();
    EXPECT_FALSE(BannerOn());
    // Creating the manager does not show a banner, so this request has to do it, by setting the
    // lifecycle's own visibility value. A banner is not a full-screen ad and leaves the
    // interstitial flag alone.
    EXPECT_TRUE(AdsManager::Show(AdType::Banner));
    EXPECT_EQ(AdsManager::smallBannerLifecycle()->visibleByAPI, 1);
    EXPECT_FALSE(AdsManager::IsDisplayedInterstitial());
    EXPECT_TRUE(BannerOn());
}

TEST_F(AdsManagerTest, BannerQueriesHaveDefaultsWithoutAView) {
    EXPECT_EQ(AdsManager::GetAdSize(), Korvi::ADS::AdSize::Banner);
    EXPECT_EQ(AdsManager::GetAdPos(), Korvi::ADS::AdPosition::BottomCenter);
    EXPECT_EQ(AdsManager::GetBannerSizeInPX().x, 0.f);
    EXPECT_FALSE(AdsManager::IsAdReady(AdType::Banner));
    // The two size queries differ while there is no view: GetAdSize() answers with the default
    // Banner, bannerSize() with 0. Once the manager is created, bannerSize() gives Banner as well.
    EXPECT_EQ(static_cast<int>(AdsManager::bannerSize()), 0);
    Create();
    EXPECT_EQ(AdsManager::bannerSize(), Korvi::ADS::AdSize::Banner);
    EXPECT_GT(AdsManager::GetBannerSizeInPX().x, 0.f);
}

}  // namespace
