#include "framework/diagnostics/HiddenMenuAdsExtension.h"

#include <string>

#include "framework/ads/AdsManager.h"
#include "framework/core/KorviDebug.h"
#include "framework/diagnostics/HiddenWindow.h"
#include "framework/ui/CanvasConstructor.h"
#include "platform/ads/AdSdk.h"
#include "platform/engine/ui/RectTransform.h"
#include "tests/framework/ads/AdsTestSupport.h"
#include "tests/framework/diagnostics/DiagnosticsTestSupport.h"

namespace {

using Korvi::AdsManager;
using Korvi::HiddenMenuAdsExtension;
using Korvi::ADS::AdPosition;
using Korvi::ADS::AdType;
using AdFormat = HiddenMenuAdsExtension::AdFormat;

// The ads tests' stand-in (instant loads, one-second full-screen ads), in the main menu, with
// the SDK's interval at 30 s as a shipped build has it.
class HiddenMenuAdsTest : public adstest::AdsFixture {
protected:
    HiddenMenuAdsTest() {
        engine::Platform::Facts().screen.SetSize(1280, 720);
        Enter("MainMenu");
        adsdk::GlobalSettings::SetInterstitialInterval(30);
    }
    // Tests that leave the block open are cleaned up here, so neither the instance nor its
    // subscriptions reach the next test. After a test that closed the block itself, this second
    // close changes nothing.
    ~HiddenMenuAdsTest() override { HiddenMenuAdsExtension::OnClosedMenu(); }

    // The block built into a page's scroll view, as the menu builds it.
    HiddenMenuAdsExtension& OpenBlock() {
        engine::RectTransform& canvas = Korvi::CanvasConstructor::CreateSimpleCanvas();
        engine::RectTransform* view = nullptr;
        engine::RectTransform& content = Korvi::CanvasConstructor::AddRectView(canvas, 1000.f, view);
        view_ = view;
        // The block is given a start height of 100 and returns the height after its own controls,
        // so a larger result shows that it added something.
        const float h = HiddenMenuAdsExtension::OnCreateMenu(content, 100.f);
        EXPECT_GT(h, 100.f);
        // The instance exists from the build until OnClosedMenu, which resets it to null; the
        // returned reference must not be used after that.
        HiddenMenuAdsExtension* block = HiddenMenuAdsExtension::instance();
        EXPECT_NE(block, nullptr);
        return *block;
    }
    // Packs the view's vertical extent into one vector: x is the lower anchor and y the upper one,
    // as fractions of the parent's height. A view that is gone gives -1 for both, which no
    // expected value here matches.
    engine::Vector2 ViewAnchorsY() const {
        const engine::RectTransform* view = view_.Get();
        return view ? engine::Vector2{view->AnchorMin().y, view->AnchorMax().y} : engine::Vector2{-1.f, -1.f};
    }

    // Set by OpenBlock; before that, ViewAnchorsY reports -1.
    engine::Ref<engine::RectTransform> view_;
};

// ----- the banner's side

struct SideCase {
    const char* name;
    AdPosition from;
    // The edge asked for: true is the bottom, false the top.
    bool toBottom;
    AdPosition to;
};

class SideTable : public ::testing::TestWithParam<SideCase> {};

// Only the edge may change and the column has to stay: TopRight sent down gives BottomRight, and
// sent down again it stays there. The function needs no manager and no world, so the table runs
// without the fixture.
TEST_P(SideTable, MovesToTheSameColumnOfTheOtherEdge) {
    EXPECT_EQ(HiddenMenuAdsExtension::OtherSide(GetParam().from, GetParam().toBottom), GetParam().to);
}

INSTANTIATE_TEST_SUITE_P(
    Sides, SideTable,
    ::testing::Values(SideCase{"TopRightDown", AdPosition::TopRight, true, AdPosition::BottomRight},
                      SideCase{"BottomRightDownStays", AdPosition::BottomRight, true,
                               AdPosition::BottomRight},
                      SideCase{"BottomCenterUp", AdPosition::BottomCenter, false, AdPosition::TopCenter},
                      SideCase{"BottomLeftUp", AdPosition::BottomLeft, false, AdPosition::TopLeft},
                      SideCase{"TopLeftUpStays", AdPosition::TopLeft, false, AdPosition::TopLeft},
                      SideCase{"TopCenterDown", AdPosition::TopCenter, true, AdPosition::BottomCenter},
                      // No position chosen counts as the default, bottom centre.
                      SideCase{"UndefinedUp", AdPosition::Undefined, false, AdPosition::TopCenter},
                      SideCase{"UndefinedDown", AdPosition::Undefined, true, AdPosition::BottomCenter}),
    [](const ::testing::TestParamInfo<SideCase>& info) { return std::string(info.param.name); });

TEST_F(HiddenMenuAdsTest, TheBottomToggleMovesTheBannerAndThePage) {
    Create();
    // The position is chosen before the block is built, because the build already fits the page to
    // it.
    AdsManager::SetBannerPosition(AdPosition::TopRight);
    HiddenMenuAdsExtension& block = OpenBlock();
    EXPECT_FLOAT_EQ(ViewAnchorsY().x, 0.f) << "a top banner: the page keeps its top clear";
    EXPECT_FLOAT_EQ(ViewAnchorsY().y, 0.83f);

    block.ChangeBannerSide(true);
    EXPECT_EQ(AdsManager::GetAdPos(), AdPosition::BottomRight);
    // The page gives up 17 % of its height on the banner's edge: 0 to 0.83 under a top banner,
    // 0.17 to 1 above a bottom one.
    EXPECT_FLOAT_EQ(ViewAnchorsY().x, 0.17f);
    EXPECT_FLOAT_EQ(ViewAnchorsY().y, 1.f);
    // Asking for the edge the banner is already on must leave it there, not flip it back.
    block.ChangeBannerSide(true);
    EXPECT_EQ(AdsManager::GetAdPos(), AdPosition::BottomRight);

    block.ChangeBannerSide(false);
    EXPECT_EQ(AdsManager::GetAdPos(), AdPosition::TopRight);
}

TEST_F(HiddenMenuAdsTest, PlacementButtonsFollowTheBottomToggle) {
    Create();
    AdsManager::SetBannerPosition(AdPosition::TopLeft);
    HiddenMenuAdsExtension& block = OpenBlock();
    // The toggle takes its first state from the banner's position, here a top one. The placement
    // buttons then change only the column, so TopLeft becomes TopCenter and then TopRight.
    EXPECT_FALSE(block.BannerDownToggle());
    block.MoveBannerCenter();
    EXPECT_EQ(AdsManager::GetAdPos(), AdPosition::TopCenter);
    block.MoveBannerRight();
    EXPECT_EQ(AdsManager::GetAdPos(), AdPosition::TopRight);
}

// ----- status texts

TEST(AdFormatTest, RewardedClosedEarlyFailsWatchedToTheEndIsReceived) {
    engine::World world;
    // There is no fixture here, so the test makes a world of its own current before it creates the
    // format object.
    engine::WorldScope scope(world);
    AdFormat rewarded(AdType::Rewarded);
    rewarded.OnShown();
    EXPECT_EQ(rewarded.StatusText(), "Visible");
    // Closed with no completion before it, so the reward counts as lost.
    rewarded.OnClosed();
    EXPECT_EQ(rewarded.StatusText(), "Reward failed");
    rewarded.OnShown();
    rewarded.OnCompleted();
    EXPECT_EQ(rewarded.StatusText(), "Completed");
    rewarded.OnClosed();
    EXPECT_EQ(rewarded.StatusText(), "Reward received");
    // A new show forgets the earlier completion.
    rewarded.OnShown();
    rewarded.OnClosed();
    EXPECT_EQ(rewarded.StatusText(), "Reward failed");
}

TEST(AdFormatTest, InterstitialAndLoadStates) {
    engine::World world;
    engine::WorldScope scope(world);
    AdFormat inter(AdType::Interstitial);
    inter.OnShown();
    inter.OnClick();
    EXPECT_EQ(inter.StatusText(), "Clicked");
    // An interstitial has no reward to earn: closing it is enough for "Completed", where a
    // rewarded ad would need OnCompleted first.
    inter.OnClosed();
    EXPECT_EQ(inter.StatusText(), "Completed");
    inter.OnShowFailed("no luck");
    EXPECT_EQ(inter.StatusText(), "Show failed: no luck");
    // Loading has a text of its own, so a load event changes ReadyText and not the result of the
    // last show.
    inter.OnLoaded();
    EXPECT_EQ(inter.ReadyText(), "Ready");
    inter.OnLoadFailed("No fill");
    EXPECT_EQ(inter.ReadyText(), "Failed: No fill");
}

TEST(AdFormatTest, TheLastNetworkLine) {
    engine::World world;
    engine::WorldScope scope(world);
    AdFormat rewarded(AdType::Rewarded);
    // An empty network name means that nothing is known yet, which gives the "not found" line.
    rewarded.UpdateLastNetwork("");
    EXPECT_EQ(rewarded.NetworkText(), "Last Rewarded information not found");
    AdFormat banner(AdType::Banner);
    adsdk::ImpressionData data;
    data.network = "Alpha";
    data.creativeId = "c7";
    banner.OnShown(data);
    EXPECT_EQ(banner.StatusText(), "Visible");
    EXPECT_EQ(banner.NetworkText(), "Last Banner: Alpha(c7)");
    // Without a creative id the parentheses go as well, so the line ends with the network's name.
    data.creativeId.clear();
    banner.OnShown(data);
    EXPECT_EQ(banner.NetworkText(), "Last Banner: Alpha");
}

TEST_F(HiddenMenuAdsTest, TheFieldsFollowARewardedAdWatchedToTheEnd) {
    Create();
    HiddenMenuAdsExtension& block = OpenBlock();
    EXPECT_EQ(block.adFormat(AdType::Rewarded).ReadyText(), "Ready");
    EXPECT_EQ(block.adFormat(AdType::Rewarded).NetworkText(), "Last Rewarded information not found");
    block.OnShowRewarded();
    Tick();
    EXPECT_EQ(block.adFormat(AdType::Rewarded).StatusText(), "Visible");
    Run(1.5f);
    EXPECT_EQ(block.adFormat(AdType::Rewarded).StatusText(), "Reward received");
}

TEST_F(HiddenMenuAdsTest, AnInterstitialShowsBackToBackAndNamesItsNetwork) {
    Create();
    HiddenMenuAdsExtension& block = OpenBlock();
    // Opening the block sets the 30 s of the fixture to 0. Without that, the second show in the
    // loop below, about 1.5 s after the first, would be held back.
    EXPECT_EQ(adsdk::GlobalSettings::InterstitialInterval(), 0);
    EXPECT_EQ(block.adFormat(AdType::Interstitial).ReadyText(), "Ready")
        << "the interval no longer holds it back";
    for (int i = 0; i < 2; ++i) {
        block.OnShowInterstitial();
        Tick();
        EXPECT_EQ(block.adFormat(AdType::Interstitial).StatusText(), "Visible") << i;
        Run(1.5f);
        EXPECT_EQ(block.adFormat(AdType::Interstitial).StatusText(), "Completed") << i;
    }
    // rfind with start 0 can match only at the beginning, so this tests the prefix and leaves the
    // network's name open.
    EXPECT_EQ(block.adFormat(AdType::Interstitial).NetworkText().rfind("Last Interstitial: ", 0), 0u)
        << block.adFormat(AdType::Interstitial).NetworkText();
}

TEST_F(HiddenMenuAdsTest, ABannerImpressionNamesItsNetworkAndCreative) {
    Create();
    Run(0.2f);
    HiddenMenuAdsExtension& block = OpenBlock();
    // The banner is switched off first, so that switching it on again brings a new impression
    // while the block is already subscribed.
    block.OnToggledBanner(false);
    Tick();
    EXPECT_FALSE(BannerOn());
    EXPECT_EQ(block.adFormat(AdType::Banner).StatusText(), "Completed");
    block.OnToggledBanner(true);
    Run(0.5f);
    EXPECT_TRUE(BannerOn());
    EXPECT_EQ(block.adFormat(AdType::Banner).StatusText(), "Visible");
    EXPECT_EQ(block.adFormat(AdType::Banner).NetworkText().rfind("Last Banner: Alpha(", 0), 0u)
        << block.adFormat(AdType::Banner).NetworkText();
    block.OnToggledBanner(false);
    Tick();
    EXPECT_FALSE(BannerOn());
}

// ----- the close

TEST_F(HiddenMenuAdsTest, ClosingRestoresTheIntervalAndRemovesEverySubscription) {
    Create();
    auto manager = AdsManager::current();
    // The counts are taken before the block opens, since the manager's events may have other
    // subscribers. The close has to return to these numbers, not to zero.
    const int shown = AdsManager::OnBannerShown().Count();
    const int closed = AdsManager::OnInterstitialClosed().Count();
    const std::size_t loaded = manager->OnInterstitialAdLoaded.Count();
    HiddenMenuAdsExtension& block = OpenBlock();
    EXPECT_EQ(AdsManager::OnBannerShown().Count(), shown + 1);
    EXPECT_EQ(manager->OnInterstitialAdLoaded.Count(), loaded + 1);
    // The block's subscriptions over all the events it follows; this number changes whenever one
    // is added or dropped.
    EXPECT_EQ(block.SubscriptionCount(), 18u);
    block.OnShowInterstitial();

    HiddenMenuAdsExtension::OnClosedMenu();
    EXPECT_EQ(HiddenMenuAdsExtension::instance(), nullptr);
    EXPECT_EQ(adsdk::GlobalSettings::InterstitialInterval(), 30);
    EXPECT_EQ(AdsManager::OnBannerShown().Count(), shown);
    EXPECT_EQ(AdsManager::OnInterstitialClosed().Count(), closed);
    EXPECT_EQ(manager->OnInterstitialAdLoaded.Count(), loaded);
    // With the interval back at 30 s, more than 29 s left means that the wait was restarted by the
    // close and did not carry on from an earlier ad.
    EXPECT_GT(adsdk::GlobalSettings::InterstitialIntervalLeft(), 29.0) << "the interval starts anew";
}

TEST_F(HiddenMenuAdsTest, ClosingTwiceCleansUpOnce) {
    Create();
    OpenBlock();
    HiddenMenuAdsExtension::OnClosedMenu();
    // A value other than 30 makes a repeated restore visible: a second close that wrote the saved
    // interval again would turn 7 back into 30.
    adsdk::GlobalSettings::SetInterstitialInterval(7);
    HiddenMenuAdsExtension::OnClosedMenu();
    EXPECT_EQ(adsdk::GlobalSettings::InterstitialInterval(), 7);
}

TEST_F(HiddenMenuAdsTest, ClosingAfterAFailedBuildKeepsTheInterval) {
    // No manager yet, and the SDK cannot start one: the block fails while it builds.
    adsdk::StandIn::behaviour().initFailure = adsdk::InitFailure::Error;
    engine::RectTransform& canvas = Korvi::CanvasConstructor::CreateSimpleCanvas();
    EXPECT_ANY_THROW(HiddenMenuAdsExtension::OnCreateMenu(canvas, 0.f));
    // The instance must be there even though the build threw, because the close works through it.
    ASSERT_NE(HiddenMenuAdsExtension::instance(), nullptr);
    // The interval is saved before the step that fails, so the close has a real value to put back.
    EXPECT_TRUE(HiddenMenuAdsExtension::instance()->intervalSaved());
    HiddenMenuAdsExtension::OnClosedMenu();
    EXPECT_EQ(adsdk::GlobalSettings::InterstitialInterval(), 30);
}

TEST_F(HiddenMenuAdsTest, TheBannerReturnsToTheSceneRulesASecondAfterTheClose) {
    Create();
    Run(0.2f);
    ASSERT_TRUE(BannerOn()) << "the main menu shows the banner";
    HiddenMenuAdsExtension& block = OpenBlock();
    block.OnToggledBanner(false);
    Tick();
    EXPECT_FALSE(BannerOn());
    HiddenMenuAdsExtension::OnClosedMenu();
    // Half a second after the close the banner is still off; after 1.2 s in all, the one-second
    // delay is over and the scene's rule shows it again.
    Run(0.5f);
    EXPECT_FALSE(BannerOn());
    Run(0.7f);
    EXPECT_TRUE(BannerOn());
}

// ----- the information line and the debug switch

TEST_F(HiddenMenuAdsTest, TheInformationLineNamesTheSdkAndItsSettings) {
    adsdk::GlobalSettings::SetBannerRefreshInterval(45);
    adsdk::GlobalSettings::SetTaggedAudience(adsdk::Audience::NotChildren);
    adsdk::GlobalSettings::SetUserConsent(adsdk::ConsentStatus::Accepted);
    std::string info;
    // The line is appended to the string passed in, and it needs no manager or open block. The
    // delay of 30 in it comes from the fixture's constructor.
    HiddenMenuAdsExtension::AddAdsInfo(info);
    EXPECT_EQ(
        info,
        std::string(adsdk::GlobalSettings::ShortName()) + ": <b>" +
            std::string(adsdk::GlobalSettings::Version()) +
            "</b>|Audience:<b>NotChildren</b>|Inter delay:<b>30</b>|Banner refresh:<b>45</b>|Consent:<b>"
            "Accepted</b>\n");
}

TEST_F(HiddenMenuAdsTest, TheDebugToggleSwitchesTheChannelAndTheSdk) {
    // Set before the toggle is made, because the toggle takes its first state from the SDK's debug
    // mode.
    adsdk::GlobalSettings::SetDebugMode(false);
    engine::RectTransform& canvas = Korvi::CanvasConstructor::CreateSimpleCanvas();
    HiddenMenuAdsExtension::AddDebugModeToggle(canvas);
    auto* toggle = canvas.gameObject().GetComponentInChildren<engine::Toggle>();
    ASSERT_NE(toggle, nullptr);
    EXPECT_FALSE(toggle->IsOn());
    // Changing the toggle in code runs its handler too, so one call has to switch both the log
    // channel and the SDK.
    toggle->SetIsOn(true);
    EXPECT_TRUE(adsdk::GlobalSettings::DebugMode());
    EXPECT_TRUE(Korvi::KorviDebugExtensions::IsEnabled(Korvi::KorviDebug::ADS));
    toggle->SetIsOn(false);
    EXPECT_FALSE(adsdk::GlobalSettings::DebugMode());
    EXPECT_FALSE(Korvi::KorviDebugExtensions::IsEnabled(Korvi::KorviDebug::ADS));
}

// ----- the whole page

TEST_F(HiddenMenuAdsTest, ThePageEndsWithTheAdsBlockAndItsCloseCleansUp) {
    Create();
    // The ads block comes in here as one of the framework's own extensions, built by the menu and
    // not by OpenBlock.
    Korvi::HiddenMenuExtensions::SetBuiltInEnabled(true);
    Korvi::HiddenWindow& window = Korvi::HiddenWindow::Open("MainMenu");
    for (int i = 0; i < 10 && !window.Built(); ++i)
        Tick();
    ASSERT_TRUE(window.Built());
    ASSERT_NE(HiddenMenuAdsExtension::instance(), nullptr);
    EXPECT_EQ(adsdk::GlobalSettings::InterstitialInterval(), 0);
    window.CloseWindow();
    // Checked with no frame after CloseWindow: the closed extensions run inside that call.
    EXPECT_EQ(HiddenMenuAdsExtension::instance(), nullptr);
    EXPECT_EQ(adsdk::GlobalSettings::InterstitialInterval(), 30);
}

}  // namespace
