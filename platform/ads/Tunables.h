#pragma once
// Every tunable of the ad SDK stand-in, with its unit. The behaviour structs and the global
// settings take their defaults from here; nothing else in platform/ads hard-codes a number.

namespace adsdk::tunables {

// --- Global settings (GlobalSettings.h) ---

// Seconds that must pass after an interstitial (or a restart of the interval) before the next one.
inline constexpr int kInterstitialIntervalSeconds = 30;
// Seconds between two loads of a banner that stays on screen.
inline constexpr int kBannerRefreshSeconds = 30;

// --- Loading and showing (StandIn.h, FormatBehaviour) ---

// Unscaled seconds from a load request to its loaded / failed report.
inline constexpr float kLoadLatencySeconds = 0.5f;
// Unscaled seconds before a failed load is tried again.
inline constexpr float kRetryDelaySeconds = 5.f;
// Unscaled seconds a full-screen ad runs: an interstitial until it can be closed, a rewarded ad
// until it is completed. Headless, both close at that point.
inline constexpr float kFullscreenDurationSeconds = 5.f;
// Unscaled seconds from ManagerBuilder::Initialize to the completion report.
inline constexpr float kInitLatencySeconds = 0.f;
// US dollars earned per impression.
inline constexpr double kRevenuePerImpression = 0.001;

// --- Presentation (AdOverlay.h) ---

// Sorting order of the overlay canvas: the 16-bit maximum, one above the framework's service
// canvas, so that an ad covers every other canvas.
inline constexpr int kOverlaySortingOrder = 32767;
// Density-independent pixels per inch: banner sizes are given in these units and scaled by the
// screen's dots per inch over this value.
inline constexpr float kReferenceDpi = 160.f;

// --- Banner sizes in density-independent pixels (BannerView.h) ---

inline constexpr float kBannerWidth = 320.f, kBannerHeight = 50.f;
inline constexpr float kLeaderboardWidth = 728.f, kLeaderboardHeight = 90.f;
inline constexpr float kMediumRectangleWidth = 300.f, kMediumRectangleHeight = 250.f;
inline constexpr float kThinBannerHeight = 32.f;
// Adaptive and smart banners span the screen's width; their height is this fraction of the
// screen's height, kept between the banner's and the leaderboard's height.
inline constexpr float kAdaptiveHeightFraction = 0.08f;

}  // namespace adsdk::tunables
