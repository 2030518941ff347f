#pragma once
// AdsManager: the framework's one advertising service, over the ad SDK (platform/ads). It creates
// the SDK's mediation manager a few seconds after start with the enabled ad types, owns the small
// banner view and the banner lifecycle that decides when the banner is on screen, shows
// interstitial and rewarded ads one at a time, turns the SDK's callbacks into framework events and
// one-shot callbacks, pushes every change of the enabled types and of the ad-sound mute into the
// SDK, and remembers which network served the last impression of each type.
//
// A full-screen request always ends with its closed event: when it shows an ad, at that ad's
// close or failure; when it shows nothing (no manager, not ready, another full-screen ad on
// screen), at the next frame. A request that showed nothing raises only the public closed event
// and its own callbacks: it never touches the visibility flag or the one-shot callbacks of an ad
// that is really on screen. A rewarded request calls exactly one of its success and fail
// callbacks, once.
//
// Static per world (everything the design keeps static lives in a WorldLocal); main thread only.
// Nothing here throws; refusals are lines on the ADS channel.

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "framework/core/AdTypes.h"
#include "framework/core/Callback.h"
#include "framework/core/SafeEvent.h"
#include "platform/ads/ImpressionData.h"
#include "platform/ads/ManagerBuilder.h"
#include "platform/engine/math/Vector2.h"

namespace adsdk {
class BannerView;
class MediationManager;
}  // namespace adsdk

namespace Korvi {

namespace ADS::Core {
class BaseBannerLifecycle;
}

// Where the advertising parts built on the ads manager plug in: the revenue milestones and the
// cross-promotion page. Each member may be empty.
struct AdsManagerHooks {
    // After the mediation manager was created.
    std::function<void()> initRevenueAnalytics;
    // Every impression (interstitial, rewarded, banner).
    std::function<void(const adsdk::ImpressionData&)> collectImpression;
    // After creation, when some ad type is enabled and the SDK is not in test-ad mode.
    std::function<void()> initLastPage;
};

class AdsManager {
public:
    static constexpr std::string_view lastNetworkPrefs = "LastActiveNetwork";
    // Scaled seconds from AwakeManager to the creation of the mediation manager, outside an editor.
    static constexpr float kCreationDelaySeconds = 5.f;

    // ----- the start

    // Runs once per world (the start-up hook at StartupOrder::AdsManager calls it): passes the
    // start-up gate (AwakeStatic::Done, which throws SkipAwakeStatic when the project settings
    // switch static start-up off; the hook runner reports it), switches the ADS channel to the
    // SDK's debug mode, and creates the mediation manager at once in an editor, otherwise
    // kCreationDelaySeconds of scaled time later (a delayed call that survives scene changes). A
    // second call does nothing.
    static void AwakeManager();
    // Creates the mediation manager now, as AwakeManager's delayed call does (once; later calls do
    // nothing). For tools and tests that do not wait.
    static void CreateManagerNow();
    // Does nothing; calling it links this file, and with it the start-up hook that runs
    // AwakeManager, into an application (a static library's unreferenced files are left out).
    static void Link();
    // Installs the hooks of the parts built on the ads manager (replaces the previous ones). By
    // default the revenue milestones (RevenueLevelAnalytics) and the last page (LastPageAd) are
    // installed.
    static void InstallHooks(AdsManagerHooks hooks);

    // ----- state

    // The SDK's main mediation manager; null until created, and for good if creation failed.
    static std::shared_ptr<adsdk::MediationManager> current();
    // The interstitial-only manager for the ads-off offer; null unless created.
    static std::shared_ptr<adsdk::MediationManager> promo();
    // The banner view of bannerSize(); null until the manager exists.
    static std::shared_ptr<adsdk::BannerView> bannerView();
    // The banner lifecycle (created with the class: a SmallBannerAdLifecycle).
    static std::shared_ptr<ADS::Core::BaseBannerLifecycle> smallBannerLifecycle();
    // Made the lifecycle's constructor, when it replaces the current one.
    static void SetBannerLifecycle(std::shared_ptr<ADS::Core::BaseBannerLifecycle> lifecycle);
    // 0 (no size) until the manager is created, then the size of the banner view.
    static ADS::AdSize bannerSize();

    // ----- events

    // The SDK's initialisation-complete listener. Added before the manager exists, it is handed to
    // the SDK at creation; added afterwards, the SDK is asked to initialise that manager again
    // with it as completion listener, so it still learns the configuration.
    static void AddMediationManagerInitialized(Callback<const adsdk::InitialConfiguration&> listener);
    static void RemoveMediationManagerInitialized(
        const Callback<const adsdk::InitialConfiguration&>& listener);

    // After every change of the enabled types once the manager exists, with IsAdsEnabled().
    static SafeEvent<void(bool)>& OnAdsEnabled();
    static SafeEvent<void(bool)>& adsEnabledEvent() { return OnAdsEnabled(); }
    // AdsInterop's event.
    static SafeEvent<void(ADS::AdTypeFlags)>& OnEnabledAdsChanged();
    static SafeEvent<void()>& OnBannerShown();
    static SafeEvent<void()>& OnBannerHidden();
    static SafeEvent<void()>& OnInterstitialShown();
    static SafeEvent<void()>& OnInterstitialClosed();
    static SafeEvent<void()>& OnRewardedShown();
    static SafeEvent<void()>& OnRewardedComplete();
    static SafeEvent<void()>& OnRewardedClosed();

    // ----- queries

    // Some ad type is enabled, on a phone, tablet or in an editor.
    static bool IsAdsEnabled();
    // Every type in `types` is enabled (None: true).
    static bool IsAdsEnabled(ADS::AdTypeFlags types);
    // The mediation manager's own enabled state of the type; false without a manager.
    static bool IsAdsProcessing(ADS::AdType type);
    // Rewarded while Rewarded is disabled: true (the request succeeds without an ad). Banner: the
    // banner view's ready state. Otherwise the manager's ready check; false without a manager.
    static bool IsAdReady(ADS::AdType type);
    static bool IsInterstitialReady() { return IsAdReady(ADS::AdType::Interstitial); }
    static bool IsRewardedReady() { return IsAdReady(ADS::AdType::Rewarded); }
    // The stored network of the type's last impression, or "".
    static std::string GetInfoLastActiveAd(ADS::AdType type);
    // The lifecycle's visible-now flag.
    static bool GetBannerVisible();
    // The banner view's size and position (Banner and BottomCenter without a view).
    static ADS::AdSize GetAdSize();
    static ADS::AdPosition GetAdPos();
    // Pixels of the banner view's rectangle; (0, 0) without a manager.
    static engine::Vector2 GetBannerSizeInPX();
    // A full-screen ad of either kind is on screen.
    static bool IsDisplayedInterstitial();
    static bool IsDisplayedRewardedVideo();
    // The interval between interstitials belongs to the SDK (see ResetLastInterstitialTime).
    static bool IsInterDelayPassed() { return true; }
    static float GetInterDelayLeft() { return 0.f; }
    static void SetInterDelayDone() {}

    // ----- banner commands (each override holds until the next transition begins to darken)

    static void ShowSmallBanner();
    static void HideSmallBanner();
    static void SetBannerPosition(ADS::AdPosition position);
    static void ShowSmallBanner(ADS::AdPosition ad_pos);
    // The size is ignored.
    static void RefreshSmallBanner(ADS::AdPosition ad_pos, ADS::AdSize ad_size);
    // Drops both overrides and applies the lifecycle's rules for the active scene.
    static void RefreshSmallBannerForCurrentScene();
    // Switches the banner view on (raising OnBannerShown) or off (raising OnBannerHidden). On needs
    // a view; without one it counts as off.
    static void SwitchBanner(bool active);

    // ----- full-screen commands

    // The show routine for Interstitial; closed follows at the next frame when nothing is shown.
    static void ShowInterstitial();
    static bool ShowInterstitial(bool ignore_delay);
    // The show routine for Rewarded; rewarded-closed follows at the next frame when nothing is
    // shown. Returns whether an ad is on its way (or the request succeeded without one).
    static bool ShowRewardedVideoAd();
    static bool ShowRewardedVideoAd(bool ignore_delay);
    // The rewarded request the game uses: `success` once the ad was watched to the end (or at the
    // next frame while Rewarded is disabled), otherwise `fail`; exactly one of them, once.
    static void ShowRewardedAd(Action success, Action fail);
    // The same; the last two arguments are not used. Returns true while an ad is on its way.
    static bool TryShowRewardedVideoAd(Action successful, Action fail, bool successOnDisabled = false,
                                       bool not_used = false);
    // Only the rewarded request (no interstitial is tried).
    static bool ShowRewardedElseInterAd(Action successful, Action fail, bool successOnDisabled = false);
    // Banner: ShowSmallBanner(), true. Others: the show routine.
    static bool Show(ADS::AdType type);
    // The show routine on `manager` (the scene offers use it with current() or promo()): false for
    // a type other than Interstitial and Rewarded, without a manager and when no ad is ready; true
    // when an ad was handed to the SDK, when Rewarded is disabled (the success follows next frame)
    // and when another full-screen ad is visible (handled: refused with an error line).
    static bool ShowRoutine(ADS::AdType type, const std::shared_ptr<adsdk::MediationManager>& manager);
    // Restarts the SDK's interstitial interval.
    static void ResetLastInterstitialTime();
};

}  // namespace Korvi
