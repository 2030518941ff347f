#pragma once
// StandIn: how the ad SDK stand-in behaves in the current world, and the controls a user (or a
// test) has over the ad on screen. Everything is deterministic: a fill rate or failure rate r hits
// evenly, request n (from 0) being hit when ceil((n + 1) r) > ceil(n r), so 1 hits every request,
// 0 none, 0.5 every other one starting with the first; networks serve in turn.
//
// Ads load in the background and report loaded or failed after their latency; every callback is
// delivered from the SDK's step of the frame on the world's main thread, never inside the call
// that caused it. The behaviour may change at any time and applies from the next request on.
//
//   adsdk::Behaviour b;
//   b.interstitial.fillRate = 0.5;
//   b.rewarded.showFailureRate = 1;   // every rewarded show fails
//   adsdk::StandIn::Configure(b);

#include <string>
#include <vector>

#include "platform/ads/AdTypes.h"
#include "platform/ads/Tunables.h"

namespace adsdk {

class AdOverlay;

struct FormatBehaviour {
    // Fraction of loads that fill, 0..1.
    double fillRate = 1.0;
    // Unscaled seconds from a load request to its report.
    float loadLatency = tunables::kLoadLatencySeconds;
    // Unscaled seconds before a failed load is tried again.
    float retryDelay = tunables::kRetryDelaySeconds;
    // Fraction of shows of a ready ad that fail, 0..1; they report showFailureMessage.
    double showFailureRate = 0.0;
    std::string showFailureMessage = "The ad network failed to present the ad";
    // Full-screen formats: unscaled seconds the ad runs (rewarded: until it is completed).
    float duration = tunables::kFullscreenDurationSeconds;
    // US dollars per impression.
    double revenuePerImpression = tunables::kRevenuePerImpression;
};

enum class InitFailure : int {
    None = 0,
    NotSupported = 1,  // Initialize throws NotSupportedError (the platform has no SDK)
    Error = 2,         // Initialize throws std::runtime_error
};

enum class Presentation : int {
    // No pixels: full-screen ads close by themselves after their duration.
    Headless = 0,
    // A canvas above every other: a full-screen ad with a countdown and a close button (an
    // interstitial can be closed once the countdown ends, a rewarded ad at any time and completes
    // when it ends), and each active banner as a strip at its position.
    Overlay = 1,
};

struct Behaviour {
    FormatBehaviour banner;
    FormatBehaviour interstitial;
    FormatBehaviour rewarded;
    // Network names, served in turn per format; empty serves "StandInNetwork".
    std::vector<std::string> networks{"StandInNetwork"};
    // Impressions carry a creative id ("<network>-<format>-<n>"); off: empty ids.
    bool creativeIds = true;
    // What a manager builder allows before it is configured.
    AdFormat defaultAllowedFormats = AdFormat::Banner | AdFormat::Interstitial | AdFormat::Rewarded;
    // The configured manager identifiers (the builder picks index 0 unless told otherwise).
    std::vector<std::string> managerIds{"demo.sandbox.main"};
    // The banner size a new builder reports.
    AdSize builderBannerSize = AdSize::Banner;
    InitFailure initFailure = InitFailure::None;
    // Unscaled seconds from Initialize to the completion report.
    float initLatency = tunables::kInitLatencySeconds;
    // Managers report test-ad mode.
    bool testAdMode = false;
    std::string countryCode = "US";
    Presentation presentation = Presentation::Headless;
    // Overlay only: close full-screen ads after their duration, as headless (unattended runs).
    bool closeOverlayAutomatically = false;
};

class StandIn {
public:
    // The current world's behaviour; Configure replaces it.
    static Behaviour& behaviour();
    static void Configure(Behaviour behaviour);

    // The full-screen ad on screen, or AdType::None.
    static AdType ShowingFullscreen();
    // The user presses the close button of the full-screen ad (refused while an interstitial's
    // countdown runs; a rewarded ad closed before its end is not completed). Returns whether it
    // will close. The closed callback follows at the SDK's next step.
    static bool CloseFullscreenAd();
    // The user taps the ad on screen (full-screen first, else the first active banner).
    static bool ClickAd();
    // Unscaled seconds left on the full-screen ad's countdown (0 without one).
    static float FullscreenSecondsLeft();

    // Counters of this world, for tests and the diagnostics menu.
    static int ImpressionCount();
    static double LifetimeRevenue();
    static int DebuggerOpenCount();
    // The overlay presentation (null before the SDK was used in this world).
    static AdOverlay* Overlay();

    // The SDK's step of the frame, run by the world's Routines stage; exposed for tools that drive
    // the SDK without frames.
    static void Step();
};

}  // namespace adsdk
