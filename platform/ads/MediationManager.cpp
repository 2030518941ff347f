/*
 * Takes interstitial and rewarded ads through a repeating load and show cycle, and owns the banner
 * views, which run their own. A fullscreen format moves from Idle to Loading, Loaded and Showing,
 * then back to Idle. StartLoad begins a load, FinishLoad settles it or arranges a retry, Show
 * turns a loaded ad into the Runtime's single fullscreen session, and FullscreenEnded begins the
 * next load. No load starts before FinishInitialization. Delayed tasks hold weak pointers, and
 * load tasks also carry a generation number, so a result overtaken by a disable is dropped.
 */
#include "platform/ads/MediationManager.h"

#include <exception>
#include <utility>

#include "platform/ads/BannerView.h"
#include "platform/ads/GlobalSettings.h"
#include "platform/ads/SdkRuntime.h"
#include "platform/engine/system/Log.h"

namespace adsdk {

using detail::Rt;

namespace {

// The network name the house ad is served under.
constexpr const char* kLastPageNetwork = "LastPage";

}  // namespace

MediationManager::MediationManager(std::string managerId, AdFormat enabled,
                                   std::map<std::string, std::string> extras)
    : managerId_(std::move(managerId)),
      enabled_(enabled),
      extras_(std::move(extras)),
      testAdMode_(Rt().behaviour.testAdMode) {}

MediationManager::~MediationManager() = default;

// Types other than Rewarded land on the interstitial state, so banners and None must be ruled out
// with IsFullscreen before a call.
MediationManager::FormatState& MediationManager::Format(AdType type) {
    return type == AdType::Rewarded ? rewarded_ : interstitial_;
}

const MediationManager::FormatState& MediationManager::Format(AdType type) const {
    return type == AdType::Rewarded ? rewarded_ : interstitial_;
}

MediationManager::LoadState MediationManager::StateOf(AdType type) const {
    return IsFullscreen(type) ? Format(type).state : LoadState::Idle;
}

bool MediationManager::IsEnabled(AdType type) const {
    // A type without a format bit counts as disabled.
    const AdFormat bit = FormatOf(type);
    return bit != AdFormat::None && HasAll(enabled_, bit);
}

void MediationManager::SetEnabled(AdType type, bool enabled) {
    const AdFormat bit = FormatOf(type);
    // Asking for the current state does nothing, so a repeated enable doesn't disturb loads or
    // views.
    if (bit == AdFormat::None || IsEnabled(type) == enabled) return;
    // Must change before the calls below, since BannerView::Load and StartLoad both ask IsEnabled.
    // Clearing masks the bit out: enabled bits 3 without bit 1 leave 2.
    enabled_ = enabled ? (enabled_ | bit)
                       : static_cast<AdFormat>(static_cast<int>(enabled_) & ~static_cast<int>(bit));
    detail::DebugLog(managerId_ + ": " + std::string(ToString(type)) + (enabled ? " enabled" : " disabled"));
    if (type == AdType::Banner) {
        for (const auto& [size, view] : bannerViews_)
            view->FormatEnabled(enabled);
        return;
    }
    if (!IsFullscreen(type)) return;
    if (enabled) {
        StartLoad(type, 0.f);
        return;
    }
    FormatState& format = Format(type);
    // Makes FinishLoad ignore a load under way. An ad on screen keeps its Showing state until
    // FullscreenEnded, where StartLoad then refuses to load for a disabled format.
    format.generation += 1;
    if (format.state != LoadState::Showing) format.state = LoadState::Idle;
}

bool MediationManager::IsReady(AdType type) const {
    if (!initialized_ || !IsEnabled(type)) return false;
    if (type == AdType::Banner) {
        // One view with an ad is enough for the banner format to be ready, whether or not that
        // view is active.
        for (const auto& [size, view] : bannerViews_)
            if (view->IsReady()) return true;
        return false;
    }
    if (!IsFullscreen(type) || Format(type).state != LoadState::Loaded) return false;
    return type != AdType::Interstitial || detail::IntervalLeft() <= 0.0;
}

void MediationManager::Show(AdType type) {
    if (!IsFullscreen(type)) {
        engine::Log::Warning(
            "[AdSDK] Show is for interstitial and rewarded ads; banners switch on through their view");
        return;
    }
    std::weak_ptr<MediationManager> weak = weak_from_this();
    // Reports the refusal from a scheduled task, so OnFailedToShow handlers don't run inside Show.
    // The message is captured by value because the task outlives this call.
    auto refuse = [weak, type](std::string message) {
        detail::Schedule(0.f, [weak, type, message] {
            if (auto m = weak.lock()) m->RaiseFailedToShow(type, message);
        });
    };
    detail::Runtime& rt = Rt();
    FormatState& format = Format(type);
    // The order of the checks decides which reason is reported: a disabled format on an
    // uninitialised manager gives NotInitialized.
    if (!initialized_) return refuse(std::string(AdErrorMessage(AdError::NotInitialized)));
    if (!IsEnabled(type)) return refuse(std::string(AdErrorMessage(AdError::FormatDisabled)));
    // The session belongs to the Runtime, so an ad shown by another manager blocks this one too.
    if (rt.fullscreen) return refuse(std::string(AdErrorMessage(AdError::AlreadyShowing)));
    if (format.state != LoadState::Loaded) return refuse(std::string(AdErrorMessage(AdError::NotReady)));
    if (type == AdType::Interstitial && detail::IntervalLeft() > 0.0)
        return refuse(std::string(AdErrorMessage(AdError::IntervalNotPassed)));
    const FormatBehaviour& behaviour = detail::BehaviourOf(type);
    // showRequests advances only for calls that passed the checks above, so refused calls don't
    // shift which attempts fail.
    if (detail::EvenlyHits(behaviour.showFailureRate, format.showRequests++)) {
        // The loaded ad is spent: a new one loads.
        format.state = LoadState::Idle;
        refuse(behaviour.showFailureMessage);
        // Works only because the state is already Idle; StartLoad ignores a format in another
        // state.
        StartLoad(type, 0.f);
        return;
    }
    format.state = LoadState::Showing;
    detail::FullscreenSession session;
    session.manager = weak;
    session.type = type;
    session.network = format.network;
    session.lastPage = format.lastPage;
    session.start = detail::Now();
    session.duration = behaviour.duration;
    // Storing the session marks the screen as taken. No event is raised here, and the format stays
    // in Showing until FullscreenEnded.
    rt.fullscreen = session;
    detail::DebugLog(managerId_ + ": showing " + std::string(ToString(type)) + " from " + format.network);
}

// Callers asking for the same size share one view, and None yields the same view as Banner. The
// view needs weak_from_this, so the manager must already be owned by a shared pointer.
std::shared_ptr<BannerView> MediationManager::GetAdView(AdSize size) {
    if (size == AdSize::None) size = AdSize::Banner;
    if (auto found = bannerViews_.find(size); found != bannerViews_.end()) return found->second;
    auto view = std::make_shared<BannerView>(weak_from_this(), size);
    bannerViews_.emplace(size, view);
    bannerViewsWeak_.push_back(view);
    // A view created before initialisation is loaded by FinishInitialization instead.
    if (initialized_ && IsEnabled(AdType::Banner)) view->Load();
    return view;
}

void MediationManager::ShowMediationDebugger() {
    detail::Runtime& rt = Rt();
    rt.debuggerOpens += 1;
    auto state = [this](AdType type) {
        switch (StateOf(type)) {
            case LoadState::Idle:
                return "idle";
            case LoadState::Loading:
                return "loading";
            case LoadState::Loaded:
                return "loaded";
            case LoadState::Showing:
                return "showing";
        }
        return "?";
    };
    // Writes the states to the log as one line; apart from that, the call only raises the counter.
    engine::Log::Info("[AdSDK] Debugger " + managerId_ + ": interstitial " + state(AdType::Interstitial) +
                      ", rewarded " + state(AdType::Rewarded) + ", banner views " +
                      std::to_string(bannerViews_.size()) + ", test ads " + (testAdMode_ ? "on" : "off"));
}

void MediationManager::FinishInitialization() {
    if (initialized_) return;
    // Set before the work below, because AddCompletionListener would queue the listeners again and
    // StartLoad would refuse while it is false.
    initialized_ = true;
    std::vector<CompletionListener> listeners;
    // Swapping leaves the pending list empty, so the waiting listeners are handed on once and the
    // loop doesn't walk the member.
    listeners.swap(pendingListeners_);
    for (auto& listener : listeners)
        AddCompletionListener(std::move(listener));
    for (AdType type : {AdType::Interstitial, AdType::Rewarded})
        if (IsEnabled(type)) StartLoad(type, 0.f);
    if (IsEnabled(AdType::Banner))
        for (const auto& [size, view] : bannerViews_)
            view->Load();
}

void MediationManager::AddCompletionListener(CompletionListener listener) {
    if (!listener) return;
    // Early listeners wait in the queue until FinishInitialization; later ones are scheduled
    // straight away.
    if (!initialized_) {
        pendingListeners_.push_back(std::move(listener));
        return;
    }
    std::weak_ptr<MediationManager> weak = weak_from_this();
    detail::Schedule(0.f, [weak, listener = std::move(listener)] {
        auto m = weak.lock();
        if (!m) return;
        // Built when the listener is about to run, so country and consent are those of that
        // moment, not of the registration.
        InitialConfiguration config;
        config.managerId = m->managerId();
        config.countryCode = Rt().behaviour.countryCode;
        config.isConsentRequired = GlobalSettings::UserConsent() == ConsentStatus::Undefined;
        config.manager = m;
        // A std::exception from a listener is logged here instead of reaching the scheduler.
        try {
            listener(config);
        } catch (const std::exception& e) {
            engine::Log::Error(std::string("[AdSDK] a completion listener failed: ") + e.what());
        }
    });
}

void MediationManager::StartLoad(AdType type, float delay) {
    if (!initialized_ || !IsEnabled(type) || !IsFullscreen(type)) return;
    FormatState& format = Format(type);
    // A format that is loading, loaded or showing is left alone, so callers needn't check the
    // state first.
    if (format.state != LoadState::Idle) return;
    format.state = LoadState::Loading;
    const int generation = ++format.generation;
    std::weak_ptr<MediationManager> weak = weak_from_this();
    // The format counts as Loading during the delay too: with a retry delay of 5 and a latency of
    // 1, FinishLoad runs 6 seconds on, and further StartLoad calls don't shorten that.
    detail::Schedule(delay + detail::BehaviourOf(type).loadLatency, [weak, type, generation] {
        if (auto m = weak.lock()) m->FinishLoad(type, generation);
    });
}

void MediationManager::FinishLoad(AdType type, int generation) {
    FormatState& format = Format(type);
    // If a load took generation 4, disabling makes it 5 and enabling starts load 6. The task
    // carrying 4 stops here although the state is Loading again.
    if (format.generation != generation || format.state != LoadState::Loading) return;
    const FormatBehaviour& behaviour = detail::BehaviourOf(type);
    AdError error = AdError::NoFill;
    // Being offline skips both the fill count and the house ad, so the load fails even when a last
    // page is set.
    if (detail::Offline()) {
        error = AdError::NoConnection;
    } else if (detail::EvenlyHits(behaviour.fillRate, format.loadRequests++)) {
        format.state = LoadState::Loaded;
        format.network = detail::NextNetwork(type);
        // Cleared because the same FormatState may still carry the flag from an earlier house ad.
        format.lastPage = false;
    } else if (type == AdType::Interstitial && !lastPage_.destinationURL.empty()) {
        format.state = LoadState::Loaded;
        format.network = kLastPageNetwork;
        format.lastPage = true;
    }
    if (format.state == LoadState::Loaded) {
        detail::DebugLog(managerId_ + ": " + std::string(ToString(type)) + " loaded from " + format.network);
        if (type == AdType::Rewarded)
            OnRewardedAdLoaded.InvokeGuarded("OnRewardedAdLoaded");
        else
            OnInterstitialAdLoaded.InvokeGuarded("OnInterstitialAdLoaded");
        return;
    }
    // Idle is set before the event and the retry, since StartLoad accepts no other state.
    format.state = LoadState::Idle;
    detail::DebugLog(managerId_ + ": " + std::string(ToString(type)) +
                     " failed to load: " + std::string(AdErrorName(error)));
    if (type == AdType::Rewarded)
        OnRewardedAdFailedToLoad.InvokeGuarded("OnRewardedAdFailedToLoad", error);
    else
        OnInterstitialAdFailedToLoad.InvokeGuarded("OnInterstitialAdFailedToLoad", error);
    // Retries continue until a load succeeds or the format is disabled. If the handler has already
    // restarted loading, this call does nothing.
    StartLoad(type, behaviour.retryDelay);
}

void MediationManager::FullscreenEnded(AdType type) {
    if (!IsFullscreen(type)) return;
    FormatState& format = Format(type);
    // Frees the format for its next load, which starts at once if it is still enabled.
    format.state = LoadState::Idle;
    StartLoad(type, 0.f);
}

void MediationManager::RaiseShowed(AdType type, const ImpressionData& impression) {
    if (type == AdType::Rewarded)
        OnRewardedAdShowed.InvokeGuarded("OnRewardedAdShowed", impression);
    else
        OnInterstitialAdShowed.InvokeGuarded("OnInterstitialAdShowed", impression);
}

void MediationManager::RaiseFailedToShow(AdType type, const std::string& message) {
    if (type == AdType::Rewarded)
        OnRewardedAdFailedToShow.InvokeGuarded("OnRewardedAdFailedToShow", message);
    else
        OnInterstitialAdFailedToShow.InvokeGuarded("OnInterstitialAdFailedToShow", message);
}

void MediationManager::RaiseClicked(AdType type) {
    if (type == AdType::Rewarded)
        OnRewardedAdClicked.InvokeGuarded("OnRewardedAdClicked");
    else
        OnInterstitialAdClicked.InvokeGuarded("OnInterstitialAdClicked");
}

// Takes no type because completion is reported for rewarded ads alone.
void MediationManager::RaiseCompleted() {
    OnRewardedAdCompleted.InvokeGuarded("OnRewardedAdCompleted");
}

void MediationManager::RaiseClosed(AdType type) {
    if (type == AdType::Rewarded)
        OnRewardedAdClosed.InvokeGuarded("OnRewardedAdClosed");
    else
        OnInterstitialAdClosed.InvokeGuarded("OnInterstitialAdClosed");
}

void MediationManager::OnApplicationResumed() {
    // IsReady covers initialisation, the format switch, the load state and the interval, so a
    // return to the app with nothing to show stays silent instead of raising
    // OnInterstitialAdFailedToShow.
    if (!appReturnAds_ || Rt().fullscreen || !IsReady(AdType::Interstitial)) return;
    detail::DebugLog(managerId_ + ": return-to-app ad");
    Show(AdType::Interstitial);
}

}  // namespace adsdk
