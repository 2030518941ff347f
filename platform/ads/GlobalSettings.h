#pragma once
// GlobalSettings: the SDK-wide switches of the current world. Set them before the first manager
// is built; the interstitial interval and the sound mute also apply to ads already loaded.

#include <string>
#include <string_view>

#include "platform/ads/AdTypes.h"

namespace adsdk {

class GlobalSettings {
public:
    // "AdSDK": how the SDK names itself in reports.
    static std::string_view ShortName();
    // The SDK's version, "major.minor.patch".
    static std::string_view Version();

    // Seconds between the end of one interstitial (or a restart) and the next; 0 allows them back
    // to back. Negative values are stored as 0.
    static int InterstitialInterval();
    static void SetInterstitialInterval(int seconds);
    // Starts the interval anew from now.
    static void RestartInterstitialInterval();
    // Unscaled seconds until the interval has passed (0 when it has).
    static double InterstitialIntervalLeft();

    // Callbacks are handed to the main thread. The stand-in delivers every callback on the main
    // thread whatever this says; the switch is kept for the integration check.
    static bool CallbacksOnMainThread();
    static void SetCallbacksOnMainThread(bool on);
    // A ready interstitial may stand in for a rewarded video that would earn less.
    static bool AllowInterstitialAdsWhenVideoCostAreLower();
    static void SetAllowInterstitialAdsWhenVideoCostAreLower(bool allow);

    // Extra log lines from the SDK.
    static bool DebugMode();
    static void SetDebugMode(bool on);

    static Audience TaggedAudience();
    static void SetTaggedAudience(Audience audience);
    static ConsentStatus UserConsent();
    static void SetUserConsent(ConsentStatus status);

    // Ads play without sound.
    static bool MutedAdSounds();
    static void SetMutedAdSounds(bool muted);

    // Seconds between banner reloads while a banner stays on screen; 0 or less: never reloads.
    static int BannerRefreshInterval();
    static void SetBannerRefreshInterval(int seconds);

    // Checks the integration and logs what it found: one line per finding, then a summary line.
    // Returns true when nothing is wrong.
    static bool ValidateIntegration();
};

}  // namespace adsdk
