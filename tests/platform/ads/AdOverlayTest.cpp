/*
 * Drives the simulated ad SDK with its overlay presentation and looks at the scene objects it
 * draws: the fullscreen panel, its close button and the banner strips. A test builds a manager,
 * ticks a frame so that ads load, shows one, then ticks again before looking. Callbacks land in
 * the inherited event list, which the tests read next to the overlay's own state.
 */
#include "platform/ads/AdOverlay.h"

#include "platform/ads/BannerView.h"
#include "platform/ads/MediationManager.h"
#include "platform/engine/ui/Canvas.h"
#include "tests/platform/ads/AdSdkTestSupport.h"

namespace {

using adsdk::AdFormat;
using adsdk::AdType;

class AdOverlayTest : public adstest::SdkFixture {
protected:
    // Zero load latency lets the frame after initialisation deliver the first ads, and the 2
    // second duration is the countdown the tests wait out. An interval of 0 keeps the wait between
    // interstitials from refusing a show.
    AdOverlayTest() {
        adsdk::Behaviour b;
        b.presentation = adsdk::Presentation::Overlay;
        b.interstitial.loadLatency = 0.f;
        b.interstitial.duration = 2.f;
        b.banner.loadLatency = 0.f;
        adsdk::StandIn::Configure(b);
        adsdk::GlobalSettings::SetInterstitialInterval(0);
    }
};

TEST_F(AdOverlayTest, InterstitialCoversEveryCanvasAndClosesOnlyAfterItsCountdown) {
    auto manager = Manager(AdFormat::Interstitial | AdFormat::Banner);
    Frame();
    Record(*manager);
    manager->Show(AdType::Interstitial);
    Frame();
    adsdk::AdOverlay* overlay = adsdk::StandIn::Overlay();
    ASSERT_TRUE(overlay && overlay->Root() && overlay->FullscreenPanel());
    EXPECT_GT(overlay->Root()->GetComponent<engine::Canvas>()->SortingOrder(), 32766)
        << "above the framework's service canvas";
    EXPECT_TRUE(overlay->FullscreenPanel()->ActiveInHierarchy());
    ASSERT_TRUE(overlay->CloseButton());
    EXPECT_FALSE(overlay->CloseButton()->gameObject().ActiveSelf()) << "close offered during the countdown";
    // Closing from code obeys the countdown too: the call returns false and the ad stays up.
    EXPECT_FALSE(adsdk::StandIn::CloseFullscreenAd());

    // 2.5 seconds outlast the 2 second countdown, which brings up the button but leaves the ad
    // open.
    Run(2.5f);
    EXPECT_EQ(Count("inter:closed"), 0) << "in a window the user closes the ad";
    ASSERT_TRUE(overlay->CloseButton()->gameObject().ActiveSelf());
    overlay->CloseButton()->Press();
    Frame();
    EXPECT_EQ(Count("inter:closed"), 1);
    EXPECT_FALSE(overlay->FullscreenPanel()->ActiveSelf());
}

TEST_F(AdOverlayTest, TappingTheAdCountsAClick) {
    auto manager = Manager(AdFormat::Interstitial);
    Frame();
    Record(*manager);
    manager->Show(AdType::Interstitial);
    Frame();
    EXPECT_TRUE(adsdk::StandIn::ClickAd());
    Frame();
    EXPECT_EQ(Count("inter:clicked"), 1);
}

TEST_F(AdOverlayTest, ActiveBannerIsAStripAtItsRectangle) {
    auto manager = Manager(AdFormat::Banner);
    auto view = manager->GetAdView(adsdk::AdSize::Banner);
    view->SetPosition(adsdk::AdPosition::TopCenter);
    Frame();
    view->SetActive(true);
    Frame();
    adsdk::AdOverlay* overlay = adsdk::StandIn::Overlay();
    ASSERT_TRUE(overlay);
    EXPECT_EQ(overlay->VisibleBannerCount(), 1);
    view->SetActive(false);
    Frame();
    EXPECT_EQ(overlay->VisibleBannerCount(), 0);
}

TEST_F(AdOverlayTest, UnattendedOverlayClosesByItself) {
    adsdk::StandIn::behaviour().closeOverlayAutomatically = true;
    auto manager = Manager(AdFormat::Interstitial);
    Frame();
    Record(*manager);
    manager->Show(AdType::Interstitial);
    // 2.1 seconds just pass the 2 second duration, and nothing here presses the button.
    Run(2.1f);
    EXPECT_EQ(Count("inter:closed"), 1);
}

}  // namespace
