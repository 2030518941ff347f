/*
 * Checks how a banner view loads, reports impressions, refreshes and places itself. A view comes
 * from its manager, is watched for callbacks and then activated; ticks do the rest, and listeners
 * append to the inherited event list in order of arrival. Loading depends on the manager's format
 * switch, while impressions and refreshes also need the view to be active. The rectangle tests
 * read the computed position directly, with no tick after placing the view.
 */
#include "platform/ads/BannerView.h"

#include "platform/ads/MediationManager.h"
#include "platform/engine/system/Platform.h"
#include "tests/platform/ads/AdSdkTestSupport.h"

namespace {

using adsdk::AdFormat;
using adsdk::AdPosition;
using adsdk::AdSize;

class BannerViewTest : public adstest::SdkFixture {
protected:
    // Two networks make successive ads distinguishable: the first impression names Alpha, the next
    // Beta. A retry delay of 0 lets a failed load try again within a few frames.
    BannerViewTest() {
        adsdk::Behaviour b;
        b.banner.loadLatency = 0.f;
        b.banner.retryDelay = 0.f;
        b.networks = {"Alpha", "Beta"};
        adsdk::StandIn::Configure(b);
    }
    void Watch(adsdk::BannerView& view) {
        view.OnLoaded.Add(std::function<void()>([this] { events.push_back("loaded"); }));
        view.OnFailed.Add(std::function<void(adsdk::AdError)>(
            [this](adsdk::AdError e) { events.push_back("failed:" + std::string(adsdk::AdErrorName(e))); }));
        view.OnImpression.Add(std::function<void(const adsdk::ImpressionData&)>(
            [this](const adsdk::ImpressionData& d) { events.push_back("impression:" + d.network); }));
    }
};

TEST_F(BannerViewTest, ActiveLoadedBannerReportsAnImpressionAndRefreshes) {
    adsdk::GlobalSettings::SetBannerRefreshInterval(2);
    auto manager = Manager(AdFormat::Banner);
    auto view = manager->GetAdView(AdSize::Banner);
    EXPECT_EQ(manager->GetAdView(AdSize::None), view) << "no size means the standard banner";
    Watch(*view);
    Frame();
    EXPECT_EQ(events, (std::vector<std::string>{"loaded"}));
    view->SetActive(true);
    EXPECT_EQ(events.size(), 1u) << "impression delivered inside SetActive";
    Frame();
    EXPECT_EQ(events.back(), "impression:Alpha");
    // 2.1 seconds pass the 2 second refresh interval once, which adds one load and one impression.
    Run(2.1f);
    EXPECT_EQ(events, (std::vector<std::string>{"loaded", "impression:Alpha", "loaded", "impression:Beta"}));
    view->SetActive(false);
    Run(3.f);
    EXPECT_EQ(events.size(), 4u) << "a banner off screen does not refresh";
}

TEST_F(BannerViewTest, BannerLoadsOnlyWhileItsFormatIsEnabled) {
    auto manager = Manager(AdFormat::Interstitial);
    auto view = manager->GetAdView(AdSize::Banner);
    Watch(*view);
    view->SetActive(true);
    Frame();
    // Activating a view whose format is disabled is remembered: once the format is enabled below,
    // one frame loads the banner and reports its impression without a second SetActive.
    EXPECT_TRUE(events.empty());
    manager->SetEnabled(adsdk::AdType::Banner, true);
    Frame();
    EXPECT_EQ(events, (std::vector<std::string>{"loaded", "impression:Alpha"}));
    manager->SetEnabled(adsdk::AdType::Banner, false);
    // Disabling drops the ad inside the call, so no frame is needed before this check.
    EXPECT_FALSE(view->IsReady());
}

TEST_F(BannerViewTest, ARefreshWithoutFillKeepsTheShownAdAndRetries) {
    adsdk::StandIn::behaviour().banner.fillRate = 0.5;
    adsdk::GlobalSettings::SetBannerRefreshInterval(1);
    auto manager = Manager(AdFormat::Banner);
    auto view = manager->GetAdView(AdSize::Banner);
    Watch(*view);
    bool readyWhenFailed = false;
    // Readiness is sampled inside the callback, because the retry loads a new ad soon afterwards
    // and a check at the end would pass either way.
    view->OnFailed.Add(
        std::function<void(adsdk::AdError)>([&](adsdk::AdError) { readyWhenFailed = view->IsReady(); }));
    view->SetActive(true);
    Run(1.5f);
    // At a fill rate of 0.5 the requests go filled, empty, filled. The empty one does not use up a
    // network, so the second impression is Beta's and not Alpha's.
    EXPECT_EQ(events, (std::vector<std::string>{"loaded", "impression:Alpha", "failed:NoFill", "loaded",
                                                "impression:Beta"}));
    EXPECT_TRUE(readyWhenFailed);
}

struct RectCase {
    AdSize size;
    AdPosition position;
    engine::Rect expected;  // screen 1000 x 800 pixels at 320 dpi (scale 2)
};

class BannerRectTest : public BannerViewTest, public ::testing::WithParamInterface<RectCase> {};

TEST_P(BannerRectTest, RectangleFollowsSizePositionAndDensity) {
    engine::Platform::Facts().screen.SetSize(1000, 800);
    engine::Platform::Facts().screen.SetDpi(320.f);
    auto view = Manager(AdFormat::Banner)->GetAdView(GetParam().size);
    view->SetPosition(GetParam().position);
    view->SetPosition(AdPosition::Undefined);  // ignored
    const engine::Rect r = view->RectInPixels();
    const engine::Rect& e = GetParam().expected;
    EXPECT_FLOAT_EQ(r.x, e.x);
    EXPECT_FLOAT_EQ(r.y, e.y);
    EXPECT_FLOAT_EQ(r.width, e.width);
    EXPECT_FLOAT_EQ(r.height, e.height);
}

// Coordinates start at the bottom left. A 640 x 100 banner centred on 1000 pixels begins at (1000
// - 640) / 2 = 180, and at the top its y is 800 - 100 = 700. For the adaptive size 8 % of 800 is
// 64, so the minimum of 100 applies.
INSTANTIATE_TEST_SUITE_P(
    Table, BannerRectTest,
    ::testing::Values(RectCase{AdSize::Banner, AdPosition::BottomCenter, {180.f, 0.f, 640.f, 100.f}},
                      RectCase{AdSize::Banner, AdPosition::TopLeft, {0.f, 700.f, 640.f, 100.f}},
                      RectCase{AdSize::Banner, AdPosition::BottomRight, {360.f, 0.f, 640.f, 100.f}},
                      // wider than the screen: clamped to it
                      RectCase{AdSize::Leaderboard, AdPosition::TopCenter, {0.f, 620.f, 1000.f, 180.f}},
                      // adaptive: the screen's width, 8 % of its height but at least a banner's height
                      RectCase{AdSize::AdaptiveBanner, AdPosition::BottomCenter, {0.f, 0.f, 1000.f, 100.f}}));

}  // namespace
