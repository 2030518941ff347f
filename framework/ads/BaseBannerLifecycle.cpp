/*
 * Decides whether and where the small banner shows, from the active scene, the overrides set by
 * command and the screen fade. Outside a fade, a request to show registers this object with
 * OrderedViewsManager, and OnVisibilityChanged then switches the banner through AdsManager; hiding
 * switches it off directly. While the screen is faded, commands are only recorded, and
 * OnScreenBecameFullyVisible applies them through RestoreImpression. Two flags carry the state:
 * shouldVisible is the wish to show, visibleNow is what was last asked of the banner.
 */
#include "framework/ads/BaseBannerLifecycle.h"

#include <exception>

#include "framework/ads/AdSdkMirror.h"  // pins the enumerations this file converts by number
#include "framework/ads/AdsManager.h"
#include "framework/core/EditorBridge.h"
#include "framework/core/EnumInfo.h"
#include "framework/core/KorviDebug.h"
#include "framework/scenes/SceneLoaderBase.h"
#include "framework/ui/OrderedViewsManager.h"
#include "platform/ads/BannerAdObject.h"
#include "platform/ads/BannerView.h"
#include "platform/engine/system/Platform.h"

namespace Korvi::ADS::Core {

namespace {

void Info(const std::string& line) {
    KorviDebugExtensions::Log(KorviDebug::ADS, line);
}

}  // namespace

std::shared_ptr<BaseBannerLifecycle> BaseBannerLifecycle::CurrentLifecycle() {
    return AdsManager::smallBannerLifecycle();
}

// The object must already be owned by a shared_ptr, because shared_from_this throws otherwise; so
// this cannot run from a constructor.
void BaseBannerLifecycle::Attach(std::shared_ptr<BaseBannerLifecycle> predecessor) {
    positionByAPI = AdPosition::Undefined;
    const std::shared_ptr<BaseBannerLifecycle> self = shared_from_this();
    if (predecessor && predecessor != self) {
        SceneManagement::ServiceFade::RemoveReceiver(predecessor.get());
        // Left registered, the old lifecycle would keep a place among the ordered views.
        OrderedViewsManager::RemoveView(predecessor.get());
        // The successor takes over the running state, so a banner already on screen is not
        // switched on a second time and overrides outlive the replacement.
        visibleNow = predecessor->visibleNow;
        shouldVisible = predecessor->shouldVisible;
        visibleByAPI = predecessor->visibleByAPI;
        positionByAPI = predecessor->positionByAPI;
        screenIsFaded = predecessor->screenIsFaded;
        // Must come before ShowInternal: IsAllowedToShow refuses a lifecycle that is not the
        // current one.
        AdsManager::SetBannerLifecycle(self);
        if (shouldVisible) ShowInternal();
    }
    SceneManagement::ServiceFade::AddReceiver(self);
}

bool BaseBannerLifecycle::IsCurrent() const {
    return AdsManager::smallBannerLifecycle().get() == this;
}

bool BaseBannerLifecycle::IsVisibleOnScene(const std::string& /*scene_name*/) {
    return true;
}

AdPosition BaseBannerLifecycle::GetPositionOnScene(const std::string& /*scene_name*/) {
    return AdPosition::BottomCenter;
}

// ----- commands

void BaseBannerLifecycle::Show() {
    // Recorded even during a fade, where nothing is switched yet. Since overrides are dropped when
    // darkening begins, one set after that applies to the scene that appears next.
    visibleByAPI = kForcedVisible;
    Info("Force show banner until end of scene");
    if (!screenIsFaded) ShowInternal();
}

void BaseBannerLifecycle::Hide() {
    visibleByAPI = kForcedHidden;
    Info("Force hide banner until end of scene");
    if (!screenIsFaded) HideInternal();
}

void BaseBannerLifecycle::SetPositionInternal(AdPosition position) {
    positionByAPI = position;
    Info("Force change banner position to " + EnumName(position) + " until end of scene");
    if (!screenIsFaded) SetPositionNative(position);
}

void BaseBannerLifecycle::RefreshForCurrentScene() {
    visibleByAPI = kNotOverridden;
    positionByAPI = AdPosition::Undefined;
    RestoreImpression();
}

void BaseBannerLifecycle::RestoreImpression() {
    if (screenIsFaded) return;
    const std::string scene = SceneManagement::SceneLoaderBase::GetCurrentSceneName();
    if (!IsVisible(scene)) {
        HideInternal();
        return;
    }
    const AdPosition position = GetPosition(scene);
    Info("Banner can be visible with position " + EnumName(position));
    // Position first, so that the banner does not appear at its old place and then jump.
    SetPositionNative(position);
    ShowInternal();
}

// ----- rules

bool BaseBannerLifecycle::IsVisible(const std::string& onScene) {
    // An override wins over both scene rules: after Show() the banner counts as visible even on
    // zero_scene, and after Hide() IsVisibleOnScene is not asked.
    if (visibleByAPI == kForcedVisible ||
        (visibleByAPI == kNotOverridden && onScene != SceneManagement::SceneLoaderBase::zero_scene &&
         IsVisibleOnScene(onScene)))
        return true;
    if (visibleByAPI != kNotOverridden)
        Info("Banner not visible: lifecycle is overridden until end of scene.");
    else
        Info("Banner not visible: Scene " + onScene + " in lifecycle black list");
    return false;
}

// Falls through in order: the override, the scene's rule, the place the view already has when the
// scene name is empty, and finally BottomCenter.
AdPosition BaseBannerLifecycle::GetPosition(const std::string& onScene) {
    if (positionByAPI != AdPosition::Undefined) return positionByAPI;
    if (!onScene.empty()) return GetPositionOnScene(onScene);
    if (auto view = AdsManager::bannerView()) {
        const auto position = static_cast<AdPosition>(static_cast<int>(view->Position()));
        if (position != AdPosition::Undefined) return position;
    }
    return AdPosition::BottomCenter;
}

bool BaseBannerLifecycle::IsAllowedToShow() {
    // IsCurrent() would also fail without a lifecycle; the separate test exists for the warning.
    if (!AdsManager::smallBannerLifecycle()) {
        KorviDebugExtensions::Warning(KorviDebug::ADS, "Banner not visible: Banner Lifecycle not found");
        return false;
    }
    if (!IsCurrent()) return false;
    if (!EditorBridge::isEditor() && !engine::Application::IsMobilePlatform()) {
        Info("Banner not visible: current runtime platform not supported!");
        return false;
    }
    if (!AdsManager::bannerView()) {
        Info("Banner not visible: the ad SDK's banner view is not created yet");
        return false;
    }
    if (adsdk::BannerAdObject::AnyActive()) {
        Info("Banner not visible: a banner component of the ad SDK is in the scene");
        return false;
    }
    if (!AdsManager::IsAdsEnabled(AdTypeFlags::Small)) {
        Info("Banner not visible: the ad SDK's manager is disabled for banners");
        return false;
    }
    return true;
}

// ----- switching

void BaseBannerLifecycle::ShowInternal() {
    // Set even when showing is refused, so the wish is kept and Attach can hand it to a successor.
    shouldVisible = true;
    if (IsAllowedToShow())
        OrderedViewsManager::AddView(std::shared_ptr<IOrderedView>(shared_from_this()), GetVisibleOrder());
}

void BaseBannerLifecycle::HideInternal() {
    // Both flags are cleared before the view is removed, so an OnVisibilityChanged arriving
    // meanwhile returns early and the banner is switched off once, below.
    visibleNow = false;
    shouldVisible = false;
    OrderedViewsManager::RemoveView(static_cast<const IOrderedView*>(this));
    AdsManager::SwitchBanner(false);
}

void BaseBannerLifecycle::SetPositionNative(AdPosition position) {
    if (auto view = AdsManager::bannerView())
        view->SetPosition(static_cast<adsdk::AdPosition>(static_cast<int>(position)));
    // An exception from the position hook is logged and stops here, so RestoreImpression still
    // goes on to ShowInternal.
    try {
        OnPositionChanged(position);
    } catch (const std::exception& e) {
        KorviDebugExtensions::Exception(KorviDebug::ADS, "On position changed", e);
    } catch (...) {
        KorviDebugExtensions::Exception(KorviDebug::ADS, "On position changed", std::current_exception());
    }
}

void BaseBannerLifecycle::OnVisibilityChanged(bool visible) {
    // A replaced lifecycle no longer speaks for the banner.
    if (!IsCurrent()) return;
    // Repeats are dropped because each switch raises a shown or hidden event. When a higher view
    // covers the banner, visibleNow turns false but shouldVisible stays true, so a later call with
    // true brings it back.
    if (!shouldVisible || visible == visibleNow) return;
    if (!AdsManager::bannerView()) {
        KorviDebugExtensions::Warning(
            KorviDebug::ADS, "Banner requested to be shown but the ad SDK's banner view is not created yet");
        return;
    }
    // Updated before the switch, so that listeners of the banner events already read the new
    // state.
    visibleNow = visible;
    Info(visible ? "Banner asks the ad SDK's view to show"
                 : "Banner not visible: found view with higher order");
    AdsManager::SwitchBanner(visible);
}

// ----- screen fade

void BaseBannerLifecycle::OnScreenBeganToGetDark() {
    visibleByAPI = kNotOverridden;
    screenIsFaded = true;
    positionByAPI = AdPosition::Undefined;
    // A position other than Undefined keeps the banner on screen during the fade; it is then
    // switched on directly, without going through the ordered views.
    const AdPosition position = GetPositionOnScreenFade();
    if (position == AdPosition::Undefined) {
        Info("Banner Hidden on screen began to get dark");
        HideInternal();
        return;
    }
    if (!IsAllowedToShow()) return;
    SetPositionNative(position);
    visibleNow = true;
    AdsManager::SwitchBanner(true);
}

void BaseBannerLifecycle::OnScreenBecameFullyVisible() {
    // Cleared first, since RestoreImpression does nothing while the flag is set.
    screenIsFaded = false;
    RestoreImpression();
}

}  // namespace Korvi::ADS::Core
