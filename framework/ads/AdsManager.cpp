/*
 * Runs the game's banner, interstitial and rewarded ads over the mediation SDK. AwakeManager
 * starts or schedules CreateManager, which builds the SDK manager once, subscribes to its
 * callbacks and fetches the banner view. Full-screen requests pass through RunShowRoutine, whose
 * outcome decides what the public methods return and which events they queue for the next frame.
 * For an ad that was handed to the SDK, its callbacks settle the request later: they raise the
 * public events, run the one-time rewarded callbacks and clear the full-screen flag kept in
 * AdsInterop. Banner commands go to a replaceable lifecycle object instead.
 */
#include "framework/ads/AdsManager.h"

#include <exception>
#include <optional>
#include <utility>

#include "framework/ads/AdSdkMirror.h"  // pins the enumerations this file converts by number
#include "framework/ads/BaseBannerLifecycle.h"
#include "framework/ads/AdsAnalytics.h"
#include "framework/ads/LastPageAd.h"
#include "framework/ads/RevenueLevelAnalytics.h"
#include "framework/ads/SmallBannerAdLifecycle.h"
#include "framework/core/AdsInterop.h"
#include "framework/core/AwakeStatic.h"
#include "framework/core/DelayedCallHandler.h"
#include "framework/core/EditorBridge.h"
#include "framework/core/EnumInfo.h"
#include "framework/core/KorviDebug.h"
#include "framework/core/NextFrameCall.h"
#include "platform/ads/BannerView.h"
#include "platform/ads/GlobalSettings.h"
#include "platform/ads/MediationManager.h"
#include "platform/engine/io/KeyValueStore.h"
#include "platform/engine/system/WorldLocal.h"

namespace Korvi {

using ADS::AdPosition;
using ADS::AdSize;
using ADS::AdType;
using ADS::AdTypeFlags;
using ADS::Core::AdsInterop;
using ADS::Core::BaseBannerLifecycle;

namespace {

using InitListener = Callback<const adsdk::InitialConfiguration&>;

// The data behind the static AdsManager methods. The manager and banner pointers stay null until
// CreateManager succeeds, and promo is filled only in the special case at its end, so readers
// check for null first.
struct State {
    bool started = false;
    bool awake = false;
    // Set when creation begins, whether or not it succeeds: a failed creation is not repeated.
    // AddMediationManagerInitialized also uses it to tell a listener that can wait from one that
    // comes late.
    bool creationTried = false;
    std::shared_ptr<adsdk::MediationManager> current;
    std::shared_ptr<adsdk::MediationManager> promo;
    std::shared_ptr<adsdk::BannerView> bannerView;
    std::shared_ptr<BaseBannerLifecycle> lifecycle;
    // 0 means no size chosen yet; AdSize has no member for it. CreateManager replaces it with the
    // builder's size, or with Banner if that is 0 too.
    AdSize bannerSize = static_cast<AdSize>(0);
    // Kept after creation, so that a late initialisation listener can be handed to it.
    std::optional<adsdk::ManagerBuilder> builder;
    // Holds listeners that arrive before creation. CreateManager hands the SDK a copy and then
    // empties this list.
    SafeEvent<void(const adsdk::InitialConfiguration&)> initListeners;
    AdsManagerHooks hooks{.initRevenueAnalytics = &ADS::RevenueLevelAnalytics::Init,
                          .collectImpression = &ADS::RevenueLevelAnalytics::Collect,
                          .initLastPage = &ADS::LastPageAd::Init};

    SafeEvent<void(bool)> onAdsEnabled;
    SafeEvent<void()> onBannerShown;
    SafeEvent<void()> onBannerHidden;
    SafeEvent<void()> onInterstitialShown;
    SafeEvent<void()> onInterstitialClosed;
    SafeEvent<void()> onRewardedShown;
    SafeEvent<void()> onRewardedComplete;
    SafeEvent<void()> onRewardedClosed;
    // The fullscreen ad on screen is a rewarded one (a later rewarded request joins it).
    bool rewardedOnScreen = false;
    // The callbacks of the rewarded ad on screen.
    SafeEvent<void()> rewardedSuccessfulOnceEvent;
    // The SDK callback that runs one of these two lists clears the other, so a request gets either
    // its success or its fail callback.
    SafeEvent<void()> rewardedFailOnceEvent;
};

// Reach this through Use(): a direct Get() could return a State that has no banner lifecycle yet.
engine::WorldLocal<State> g_state;

State& Use() {
    State& state = g_state.Get();
    if (!state.started) {
        // Set before the lifecycle is created, so that a nested Use() during that creation would
        // not start a second one.
        state.started = true;
        state.lifecycle = BaseBannerLifecycle::CreateReplacing<ADS::Core::SmallBannerAdLifecycle>(nullptr);
    }
    return state;
}

std::string TypeName(AdType type) {
    return EnumName(type);
}

adsdk::AdType ToSdk(AdType type) {
    // The cast by number is valid because AdSdkMirror.h pins the members of both enumerations to
    // the same values.
    return static_cast<adsdk::AdType>(static_cast<int>(type));
}

void Info(const std::string& line) {
    KorviDebugExtensions::Log(KorviDebug::ADS, line);
}

// ----- what a request that showed nothing queues for the next frame: only the public events and
// the request's own callbacks.

// Runs one callback, logging (and surviving) its failure.
void RunOwn(const Action& callback) {
    if (callback.IsEmpty()) return;
    SafeEvent<void()> once(callback);
    once.Invoke();
}

// The event waits for the next frame, so the caller has its return value before listeners run.
void QueueInterstitialClosed() {
    NextFrameCall::Add([] { Use().onInterstitialClosed.Invoke(); });
}

// The request's own callback runs before the public closed event, the same order as in
// OnRewardedFailed.
void QueueRewardedFailed(Action fail) {
    NextFrameCall::Add([fail = std::move(fail)] {
        RunOwn(fail);
        Use().onRewardedClosed.Invoke();
    });
}

// Plays the events of a finished rewarded ad when rewarded ads are disabled: the request's success
// callback, then the public complete event, then closed.
void QueueRewardedWithoutAd(Action success) {
    NextFrameCall::Add([success = std::move(success)] {
        RunOwn(success);
        Use().onRewardedComplete.Invoke();
    });
    // Closed is queued as a call of its own behind the completion, as the SDK reports the two
    // moments through separate callbacks.
    NextFrameCall::Add([] { Use().onRewardedClosed.Invoke(); });
}

// ----- the show routine

enum class Outcome { NotShown, Shown, AlreadyVisible, RewardedDisabled };

// Decides whether a full-screen ad can start, and starts it. The order of the checks matters: an
// ad already on screen wins over everything else, and disabled rewarded ads are answered before
// the manager is looked at. It queues no event for a request that shows nothing; the callers do
// that from the outcome. Banner, Native and None end as NotShown without a log line.
Outcome RunShowRoutine(AdType type, const std::shared_ptr<adsdk::MediationManager>& manager) {
    if (type != AdType::Interstitial && type != AdType::Rewarded) return Outcome::NotShown;
    const std::string name = TypeName(type);
    if (AdsInterop::isFullscreenAdVisible()) {
        KorviDebugExtensions::Error(KorviDebug::ADS,
                                    "Show " + name + " failed: Fullscreen Ad already visible");
        return Outcome::AlreadyVisible;
    }
    // Placed before the manager and readiness checks, so the player gets the reward even when no
    // manager exists or no ad is loaded.
    if (type == AdType::Rewarded && !AdsManager::IsAdsEnabled(AdTypeFlags::Rewarded)) {
        Info("Rewarded ads are disabled: the rewarded request succeeds without an ad");
        return Outcome::RewardedDisabled;
    }
    if (!manager) {
        KorviDebugExtensions::Error(KorviDebug::ADS,
                                    "Show " + name + " failed: Ads Manager bridge not created");
        return Outcome::NotShown;
    }
    if (!manager->IsReady(ToSdk(type))) {
        Info("Show " + name + " failed. Ad not ready.");
        return Outcome::NotShown;
    }
    // Raised before the listeners and the SDK run, so a second pass through this routine from
    // inside either ends as AlreadyVisible. The failed and closed callbacks lower it again.
    AdsInterop::set_isFullscreenAdVisible(true);
    State& state = Use();
    state.rewardedOnScreen = type == AdType::Rewarded;
    (type == AdType::Rewarded ? state.onRewardedShown : state.onInterstitialShown).Invoke();
    // The shown event has already gone out here, so its listeners can hear of an ad that then ends
    // in the failed callback.
    Info("Call Show " + name);
    manager->Show(ToSdk(type));
    return Outcome::Shown;
}

// ----- SDK callbacks

void SaveImpression(const adsdk::ImpressionData& impression) {
    // The stored text is the network name, with the creative in brackets if there is one: network
    // "NetA" and creative "42" give "NetA(42)", an empty creative gives "NetA".
    std::string value = impression.network;
    if (!impression.creativeId.empty()) value += "(" + impression.creativeId + ")";
    // GetInfoLastActiveAd builds the same key from the prefix and the type name; change both
    // together or the network is no longer found.
    const std::string key = std::string(AdsManager::lastNetworkPrefs) +
                            TypeName(static_cast<AdType>(static_cast<int>(impression.adType)));
    engine::Settings::Store().SetString(key, value);
    const auto& collect = Use().hooks.collectImpression;
    if (!collect) return;
    // The text is already stored by now, and a std::exception from the hook is logged here instead
    // of passing into the SDK that made the callback.
    try {
        collect(impression);
    } catch (const std::exception& e) {
        KorviDebugExtensions::Exception(KorviDebug::ADS, "Collect impression", e);
    }
}

void OnBannerImpression(const adsdk::ImpressionData& impression) {
    Info("Callback Banner Ad Shown");
    SaveImpression(impression);
}

void OnBannerFailed(adsdk::AdError error) {
    Info("Callback Banner Ad Failed to Show with error: " + std::string(adsdk::AdErrorName(error)));
}

// A failed interstitial also raises the closed event, so code that waits for the close to continue
// does not hang. The flag is lowered first, so listeners already see the screen as free.
void OnInterstitialFailed(const std::string& error) {
    KorviDebugExtensions::Warning(KorviDebug::ADS, "Interstitial Ad Failed to Show: " + error);
    AdsInterop::set_isFullscreenAdVisible(false);
    Use().onInterstitialClosed.Invoke();
}

void OnInterstitialClosedCallback() {
    Info("Callback Interstitial Ad Closed");
    // The flag is lowered only after this event, so IsDisplayedInterstitial still returns true
    // inside its listeners.
    Use().onInterstitialClosed.Invoke();
    AdsInterop::set_isFullscreenAdVisible(false);
}

// Settles the request as failed: the fail callbacks run, the success callbacks are dropped unused,
// and the public closed event ends the sequence.
void OnRewardedFailed(const std::string& error) {
    KorviDebugExtensions::Warning(KorviDebug::ADS, "Rewarded Ad Failed to Show: " + error);
    AdsInterop::set_isFullscreenAdVisible(false);
    State& state = Use();
    state.rewardedOnScreen = false;
    state.rewardedFailOnceEvent.InvokeAndClear();
    state.rewardedSuccessfulOnceEvent.Clear();
    state.onRewardedClosed.Invoke();
}

void OnRewardedCompleted() {
    Info("Callback Rewarded Ad Completed");
    State& state = Use();
    state.rewardedSuccessfulOnceEvent.InvokeAndClear();
    // Dropping the fail callbacks here keeps the close that follows from reporting a failure to a
    // request that was already rewarded.
    state.rewardedFailOnceEvent.Clear();
    state.onRewardedComplete.Invoke();
}

void OnRewardedClosedCallback() {
    Info("Callback Rewarded Ad Closed");
    // The interval between interstitials is counted anew from the end of a rewarded ad.
    adsdk::GlobalSettings::RestartInterstitialInterval();
    State& state = Use();
    // After a completed ad this list is already empty. If the ad is closed before completion, the
    // callbacks are still here, and the early close counts as a failure.
    state.rewardedFailOnceEvent.InvokeAndClear();
    state.rewardedSuccessfulOnceEvent.Clear();
    state.onRewardedClosed.Invoke();
    state.rewardedOnScreen = false;
    AdsInterop::set_isFullscreenAdVisible(false);
}

// ----- propagation into the SDK

void OnEnabledTypesChanged(AdTypeFlags flags) {
    // Passes the framework's switches on to the SDK manager. Small drives the SDK's Banner type;
    // changes to Native and MediumRectangle are not forwarded.
    Info("Call Enabled Ads Changed to " + ADS::ToString(flags));
    State& state = Use();
    if (state.current) {
        state.current->SetEnabled(adsdk::AdType::Banner, ADS::HasAll(flags, AdTypeFlags::Small));
        state.current->SetEnabled(adsdk::AdType::Interstitial, ADS::HasAll(flags, AdTypeFlags::Interstitial));
        state.current->SetEnabled(adsdk::AdType::Rewarded, ADS::HasAll(flags, AdTypeFlags::Rewarded));
    }
    // The event carries the general answer of IsAdsEnabled(), not the flags that changed.
    state.onAdsEnabled.Invoke(AdsManager::IsAdsEnabled());
}

void OnMuteChanged(bool mute) {
    Info(std::string("Call Mute Sounds Changed to ") + (mute ? "True" : "False"));
    adsdk::GlobalSettings::SetMutedAdSounds(mute);
}

// ----- creation

void SubscribeFullscreen(adsdk::MediationManager& manager, bool withImpressions) {
    using engine::Delegate;
    // The main manager passes true. The promo manager passes false: it is built for interstitials
    // only, so it needs no rewarded handlers, and its impressions are not stored.
    if (withImpressions) {
        manager.OnInterstitialAdShowed += Delegate<const adsdk::ImpressionData&>::Static<&SaveImpression>();
        manager.OnRewardedAdShowed += Delegate<const adsdk::ImpressionData&>::Static<&SaveImpression>();
        manager.OnRewardedAdFailedToShow += Delegate<const std::string&>::Static<&OnRewardedFailed>();
        manager.OnRewardedAdCompleted += Delegate<>::Static<&OnRewardedCompleted>();
        manager.OnRewardedAdClosed += Delegate<>::Static<&OnRewardedClosedCallback>();
    }
    manager.OnInterstitialAdFailedToShow += Delegate<const std::string&>::Static<&OnInterstitialFailed>();
    manager.OnInterstitialAdClosed += Delegate<>::Static<&OnInterstitialClosedCallback>();
}

// Hands every stored initialisation listener the configuration (the SDK calls this once).
adsdk::CompletionListener StoredListeners(State& state) {
    if (state.initListeners.Count() == 0) return {};
    // A copy, because CreateManager clears the stored list right after Initialize; a completion
    // that arrives later still reaches these listeners.
    auto listeners =
        std::make_shared<SafeEvent<void(const adsdk::InitialConfiguration&)>>(state.initListeners);
    return [listeners](const adsdk::InitialConfiguration& config) { listeners->Invoke(config); };
}

// Builds the SDK manager and everything that depends on it, at most once per State. The steps
// build on each other: settings, builder, Initialize, subscriptions, banner view, hooks, then the
// optional promo manager.
void CreateManager() {
    State& state = Use();
    if (state.creationTried) return;
    state.creationTried = true;

    adsdk::GlobalSettings::RestartInterstitialInterval();
    adsdk::GlobalSettings::SetCallbacksOnMainThread(true);
    adsdk::GlobalSettings::SetAllowInterstitialAdsWhenVideoCostAreLower(true);

    adsdk::ManagerBuilder builder;
    // The builder's size is saved first because the next line sets it to None; the banner view is
    // requested with the saved size further down.
    if (static_cast<int>(state.bannerSize) == 0) state.bannerSize = static_cast<AdSize>(builder.BannerSize());
    builder.SetBannerSize(adsdk::AdSize::None);
    if (static_cast<int>(state.bannerSize) == 0) state.bannerSize = AdSize::Banner;

    const auto defaults = static_cast<AdTypeFlags>(static_cast<int>(builder.DefaultAllowedFormats()));
    const AdTypeFlags enabled = AdsInterop::InitAndGetAd(defaults, AdTypeFlags::None);

    // The mask drops framework bits outside the builder's defaults, such as MediumRectangle, which
    // is no SDK format.
    builder.WithEnabledFormats(static_cast<adsdk::AdFormat>(static_cast<int>(enabled & defaults)));
    builder.WithMediationExtras(adsdk::MediationExtras::kPartnerDataProcessing, "LDU");
    // Only an explicit Denied sends "0"; every other consent status sends "1".
    builder.WithMediationExtras(
        adsdk::MediationExtras::kPartnerAdvertiserTracking,
        adsdk::GlobalSettings::UserConsent() == adsdk::ConsentStatus::Denied ? "0" : "1");
    builder.WithCompletionListener(StoredListeners(state));
    // Either exception leaves current null. The code then still tidies up the listeners and stores
    // the builder before it returns.
    try {
        state.current = builder.Initialize();
    } catch (const adsdk::NotSupportedError& e) {
        KorviDebugExtensions::Error(KorviDebug::ADS, e.what());
    } catch (const std::exception& e) {
        KorviDebugExtensions::Exception(KorviDebug::ADS, "Initialization", e);
    }
    state.initListeners.Clear();
    // Removed before the builder is stored and copied, so that neither a late listener's
    // Initialize nor the promo manager calls the first listeners again.
    builder.WithCompletionListener({});
    state.builder = builder;
    if (!state.current) return;

    AdsInterop::OnEnabledAdsChanged() += Callback<AdTypeFlags>::Static<&OnEnabledTypesChanged>();
    AdsInterop::OnMuteSoundsChanged() += Callback<bool>::Static<&OnMuteChanged>();
    // A mute saved before the SDK existed (master volume 0) applies from the start.
    adsdk::GlobalSettings::SetMutedAdSounds(AdsInterop::muteSounds());

    state.bannerView =
        state.current->GetAdView(static_cast<adsdk::AdSize>(static_cast<int>(state.bannerSize)));
    state.bannerView->OnImpression +=
        engine::Delegate<const adsdk::ImpressionData&>::Static<&OnBannerImpression>();
    state.bannerView->OnFailed += engine::Delegate<adsdk::AdError>::Static<&OnBannerFailed>();

    SubscribeFullscreen(*state.current, true);
    state.current->SetAppReturnAdsEnabled(true);

    // Skips an empty hook and logs a std::exception from a set one, so a failing hook does not
    // stop the rest of the creation.
    auto runHook = [](const std::function<void()>& hook, const char* what) {
        if (!hook) return;
        try {
            hook();
        } catch (const std::exception& e) {
            KorviDebugExtensions::Exception(KorviDebug::ADS, what, e);
        }
    };
    runHook(state.hooks.initRevenueAnalytics, "Revenue analytics");
    // The last-page hook is left out when no ad type is enabled or the SDK runs in test mode.
    if (enabled != AdTypeFlags::None && !state.current->IsTestAdMode())
        runHook(state.hooks.initLastPage, "Last page");

    // The lifecycle exists from the first Use(), long before the banner view; it is called here
    // because bannerView is now set.
    if (state.lifecycle) state.lifecycle->RestoreImpression();

    // With every ad type off, a second manager is built for interstitials alone, provided a second
    // id exists: with 2 ids, index 1 is the last one. A failure here leaves the main manager in
    // place.
    if (builder.ManagerIdsCount() >= 2 && enabled == AdTypeFlags::None) {
        adsdk::ManagerBuilder promoBuilder = builder;
        promoBuilder.WithEnabledFormats(adsdk::AdFormat::Interstitial)
            .WithManagerIdAtIndex(1)
            .ClearMediationExtras();
        try {
            state.promo = promoBuilder.Initialize();
            SubscribeFullscreen(*state.promo, false);
        } catch (const std::exception& e) {
            KorviDebugExtensions::Exception(KorviDebug::ADS, "Initialization", e);
        }
    }
}

}  // namespace

// ----- the start

void AdsManager::AwakeManager() {
    State& state = Use();
    if (state.awake) return;
    AwakeStatic::Done("AdsManager");
    state.awake = true;
    KorviDebugExtensions::SetEnabled(KorviDebug::ADS, adsdk::GlobalSettings::DebugMode());
    // In the editor the manager is created at once; elsewhere it waits for kCreationDelaySeconds.
    // During that wait current() is null and an interstitial request ends as NotShown.
    if (EditorBridge::isEditor()) {
        CreateManager();
        return;
    }
    DelayedCallHandler::DelayedCallScaled(Action::Static<&CreateManager>(), kCreationDelaySeconds, true);
}

// Skips the delay. The scheduled call may still come later, finds creationTried set and does
// nothing.
void AdsManager::CreateManagerNow() {
    CreateManager();
}

// Replaces all three hooks together, so a member left empty switches its default off. The two init
// hooks are read only during creation and must be installed before it; collectImpression is read
// at each impression.
void AdsManager::InstallHooks(AdsManagerHooks hooks) {
    Use().hooks = std::move(hooks);
}

void AdsManager::Link() {
    ADS::AdsAnalytics::Link();
}

namespace {
AwakeStaticHook g_awakeManager(StartupOrder::AdsManager, "AdsManager.AwakeManager",
                               [] { AdsManager::AwakeManager(); });
}  // namespace

// ----- state

std::shared_ptr<adsdk::MediationManager> AdsManager::current() {
    return Use().current;
}

std::shared_ptr<adsdk::MediationManager> AdsManager::promo() {
    return Use().promo;
}

std::shared_ptr<adsdk::BannerView> AdsManager::bannerView() {
    return Use().bannerView;
}

std::shared_ptr<BaseBannerLifecycle> AdsManager::smallBannerLifecycle() {
    return Use().lifecycle;
}

// The previous lifecycle is not hidden or told. Null is accepted: the banner commands then do
// nothing and GetBannerVisible returns false.
void AdsManager::SetBannerLifecycle(std::shared_ptr<BaseBannerLifecycle> lifecycle) {
    Use().lifecycle = std::move(lifecycle);
}

// The size chosen for the banner, 0 before creation; GetAdSize asks the view itself.
AdSize AdsManager::bannerSize() {
    return Use().bannerSize;
}

// ----- events

void AdsManager::AddMediationManagerInitialized(Callback<const adsdk::InitialConfiguration&> listener) {
    // Before creation a listener is stored. After a successful creation it is delivered by
    // initialising a copy of the saved builder that carries only this listener.
    if (listener.IsEmpty()) return;
    State& state = Use();
    if (!state.creationTried) {
        state.initListeners += std::move(listener);
        return;
    }
    if (!state.current || !state.builder) {
        KorviDebugExtensions::Warning(
            KorviDebug::ADS, "Mediation manager initialized listener ignored: the manager was not created");
        return;
    }
    adsdk::ManagerBuilder again = *state.builder;
    again.WithCompletionListener([listener](const adsdk::InitialConfiguration& config) {
        SafeEvent<void(const adsdk::InitialConfiguration&)> once(listener);
        once.Invoke(config);
    });
    try {
        // Called only to reach the listener: the returned manager is dropped and current stays as
        // it is.
        again.Initialize();
    } catch (const std::exception& e) {
        KorviDebugExtensions::Exception(KorviDebug::ADS, "Initialization", e);
    }
}

void AdsManager::RemoveMediationManagerInitialized(
    const Callback<const adsdk::InitialConfiguration&>& listener) {
    // Affects only listeners still waiting for creation; afterwards the list is empty and there is
    // nothing to take out.
    Use().initListeners -= listener;
}

SafeEvent<void(bool)>& AdsManager::OnAdsEnabled() {
    return Use().onAdsEnabled;
}
SafeEvent<void(AdTypeFlags)>& AdsManager::OnEnabledAdsChanged() {
    return AdsInterop::OnEnabledAdsChanged();
}
SafeEvent<void()>& AdsManager::OnBannerShown() {
    return Use().onBannerShown;
}
SafeEvent<void()>& AdsManager::OnBannerHidden() {
    return Use().onBannerHidden;
}
SafeEvent<void()>& AdsManager::OnInterstitialShown() {
    return Use().onInterstitialShown;
}
SafeEvent<void()>& AdsManager::OnInterstitialClosed() {
    return Use().onInterstitialClosed;
}
SafeEvent<void()>& AdsManager::OnRewardedShown() {
    return Use().onRewardedShown;
}
SafeEvent<void()>& AdsManager::OnRewardedComplete() {
    return Use().onRewardedComplete;
}
SafeEvent<void()>& AdsManager::OnRewardedClosed() {
    return Use().onRewardedClosed;
}

// ----- queries

bool AdsManager::IsAdsEnabled() {
    return AdsInterop::AllowAdditionalAd();
}

bool AdsManager::IsAdsEnabled(AdTypeFlags types) {
    // True if no requested bit is missing from the enabled set. With only Small enabled, a query
    // for Small and Rewarded together leaves the Rewarded bit and returns false; a query for None
    // returns true.
    return (types & ~AdsInterop::enabledAds()) == AdTypeFlags::None;
}

bool AdsManager::IsAdsProcessing(AdType type) {
    const State& state = Use();
    return state.current && state.current->IsEnabled(ToSdk(type));
}

bool AdsManager::IsAdReady(AdType type) {
    // Matches RunShowRoutine: with rewarded ads disabled a request succeeds without an ad, so a
    // reward button can stay available.
    if (type == AdType::Rewarded && !IsAdsEnabled(AdTypeFlags::Rewarded)) return true;
    const State& state = Use();
    if (type == AdType::Banner) return state.bannerView && state.bannerView->IsReady();
    return state.current && state.current->IsReady(ToSdk(type));
}

std::string AdsManager::GetInfoLastActiveAd(AdType type) {
    return engine::Settings::Store().GetString(std::string(lastNetworkPrefs) + TypeName(type), "");
}

bool AdsManager::GetBannerVisible() {
    const State& state = Use();
    return state.lifecycle && state.lifecycle->IsVisible();
}

AdSize AdsManager::GetAdSize() {
    const State& state = Use();
    return state.bannerView ? static_cast<AdSize>(static_cast<int>(state.bannerView->Size()))
                            : AdSize::Banner;
}

AdPosition AdsManager::GetAdPos() {
    const State& state = Use();
    return state.bannerView ? static_cast<AdPosition>(static_cast<int>(state.bannerView->Position()))
                            : AdPosition::BottomCenter;
}

engine::Vector2 AdsManager::GetBannerSizeInPX() {
    const State& state = Use();
    if (!state.current || !state.bannerView) return {0.f, 0.f};
    const engine::Rect rect = state.bannerView->RectInPixels();
    return {rect.width, rect.height};
}

// Reads the one flag shared by both full-screen types, as IsDisplayedRewardedVideo does, so
// neither tells which type is on screen.
bool AdsManager::IsDisplayedInterstitial() {
    return AdsInterop::isFullscreenAdVisible();
}

bool AdsManager::IsDisplayedRewardedVideo() {
    return AdsInterop::isFullscreenAdVisible();
}

// ----- banner commands

void AdsManager::ShowSmallBanner() {
    if (auto lifecycle = smallBannerLifecycle()) lifecycle->Show();
}

void AdsManager::HideSmallBanner() {
    if (auto lifecycle = smallBannerLifecycle()) lifecycle->Hide();
}

void AdsManager::SetBannerPosition(AdPosition position) {
    if (auto lifecycle = smallBannerLifecycle()) lifecycle->SetPositionInternal(position);
}

void AdsManager::ShowSmallBanner(AdPosition ad_pos) {
    // The position is set first, so the lifecycle already has it when it is told to show.
    SetBannerPosition(ad_pos);
    ShowSmallBanner();
}

void AdsManager::RefreshSmallBanner(AdPosition ad_pos, AdSize /*ad_size*/) {
    SetBannerPosition(ad_pos);
}

void AdsManager::RefreshSmallBannerForCurrentScene() {
    if (auto lifecycle = smallBannerLifecycle()) lifecycle->RefreshForCurrentScene();
}

void AdsManager::SwitchBanner(bool active) {
    State& state = Use();
    // The shown event needs a banner view. Without one, a call with active true falls through to
    // the hidden event below.
    if (active && state.bannerView) {
        state.onBannerShown.Invoke();
        state.bannerView->SetActive(true);
        return;
    }
    state.onBannerHidden.Invoke();
    if (state.bannerView) state.bannerView->SetActive(false);
}

// ----- full-screen commands

void AdsManager::ShowInterstitial() {
    ShowInterstitial(false);
}

bool AdsManager::ShowInterstitial(bool /*ignore_delay*/) {
    const Outcome outcome = RunShowRoutine(AdType::Interstitial, current());
    // Both outcomes queue the closed event, so a caller that continues on close always gets one.
    // The return value differs: an ad already on screen counts as taken and gives true.
    if (outcome == Outcome::NotShown || outcome == Outcome::AlreadyVisible) QueueInterstitialClosed();
    return outcome != Outcome::NotShown;
}

bool AdsManager::ShowRewardedVideoAd() {
    return ShowRewardedVideoAd(false);
}

bool AdsManager::ShowRewardedVideoAd(bool /*ignore_delay*/) {
    const Outcome outcome = RunShowRoutine(AdType::Rewarded, current());
    // There are no callbacks of the request's own here, so an empty action is passed and only the
    // public events follow.
    if (outcome == Outcome::NotShown || outcome == Outcome::AlreadyVisible) QueueRewardedFailed({});
    if (outcome == Outcome::RewardedDisabled) QueueRewardedWithoutAd({});
    return outcome != Outcome::NotShown;
}

void AdsManager::ShowRewardedAd(Action success, Action fail) {
    TryShowRewardedVideoAd(std::move(success), std::move(fail), false, false);
}

// The two bool arguments have no effect: disabled rewarded ads succeed whatever successOnDisabled
// says. Unlike ShowRewardedVideoAd, this returns false when another full-screen ad blocks the
// request.
bool AdsManager::TryShowRewardedVideoAd(Action successful, Action fail, bool /*successOnDisabled*/,
                                        bool /*not_used*/) {
    State& state = Use();
    // A request behind the rewarded ad on screen shares its outcome. Behind an interstitial it
    // fails instead: the interstitial's close never answers rewarded callbacks, so a joined request
    // would wait for (and be paid by) whichever rewarded ad came next.
    if (AdsInterop::isFullscreenAdVisible() && state.rewardedOnScreen) {
        KorviDebugExtensions::Warning(KorviDebug::ADS,
                                      "Rewarded video ad already displayed, subscribed to current shown.");
        state.rewardedSuccessfulOnceEvent += std::move(successful);
        state.rewardedFailOnceEvent += std::move(fail);
        return true;
    }
    switch (RunShowRoutine(AdType::Rewarded, current())) {
        case Outcome::Shown:
            // The callbacks are kept only for an ad that was handed to the SDK; in the other cases
            // they go to the next-frame queue and never touch these lists.
            state.rewardedSuccessfulOnceEvent += std::move(successful);
            state.rewardedFailOnceEvent += std::move(fail);
            return true;
        case Outcome::RewardedDisabled:
            QueueRewardedWithoutAd(std::move(successful));
            return true;
        case Outcome::AlreadyVisible:
        case Outcome::NotShown:
            break;
    }
    QueueRewardedFailed(std::move(fail));
    return false;
}

// Tries no interstitial: the request goes through the rewarded path alone.
bool AdsManager::ShowRewardedElseInterAd(Action successful, Action fail, bool /*successOnDisabled*/) {
    return TryShowRewardedVideoAd(std::move(successful), std::move(fail), false, false);
}

bool AdsManager::Show(AdType type) {
    if (type == AdType::Banner) {
        // Returns true even if there is no lifecycle or view to show the banner.
        ShowSmallBanner();
        return true;
    }
    return ShowRoutine(type, current());
}

// Takes the manager as an argument, so a caller can pass promo() instead of current(). A request
// that shows nothing queues no closed event here, unlike ShowInterstitial and ShowRewardedVideoAd;
// disabled rewarded ads still get their complete and closed events.
bool AdsManager::ShowRoutine(AdType type, const std::shared_ptr<adsdk::MediationManager>& manager) {
    const Outcome outcome = RunShowRoutine(type, manager);
    if (outcome == Outcome::RewardedDisabled) QueueRewardedWithoutAd({});
    return outcome != Outcome::NotShown;
}

void AdsManager::ResetLastInterstitialTime() {
    adsdk::GlobalSettings::RestartInterstitialInterval();
}

}  // namespace Korvi
