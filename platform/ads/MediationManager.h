#pragma once
// MediationManager: the ads of one manager identifier. Enabled full-screen formats load in the
// background once the manager has initialised, and load again after each show and (after the
// retry delay) after each failed load. A banner view per size loads while the Banner format is
// enabled.
//
// Show never calls back inside itself: opening, failed-to-show, completed and closed arrive from
// the SDK's step of a later point of the frame. One full-screen ad is on screen at a time in a
// world, whichever manager showed it.
//
// Callbacks are engine events; a subscriber that throws is logged and the others still run.
// Main thread only; get a manager from ManagerBuilder::Initialize.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/ads/AdError.h"
#include "platform/ads/AdTypes.h"
#include "platform/ads/ImpressionData.h"
#include "platform/ads/LastPageAdContent.h"
#include "platform/ads/ManagerBuilder.h"
#include "platform/engine/core/Delegate.h"

namespace adsdk {

class BannerView;

class MediationManager : public std::enable_shared_from_this<MediationManager> {
public:
    // Made by ManagerBuilder.
    MediationManager(std::string managerId, AdFormat enabled, std::map<std::string, std::string> extras);
    ~MediationManager();
    MediationManager(const MediationManager&) = delete;
    MediationManager& operator=(const MediationManager&) = delete;

    const std::string& managerId() const { return managerId_; }
    // The completion report was delivered.
    bool IsInitialized() const { return initialized_; }
    const std::map<std::string, std::string>& MediationExtras() const { return extras_; }

    bool IsEnabled(AdType type) const;
    // Enabling starts a load; disabling drops the loaded ad (an ad on screen stays until closed).
    void SetEnabled(AdType type, bool enabled);
    // A full-screen ad is loaded and may show now (for interstitials: the interval has passed); a
    // banner view of some size is loaded. False before initialisation.
    bool IsReady(AdType type) const;
    // Shows a ready interstitial or rewarded ad. Every refusal is reported through the format's
    // failed-to-show callback with the error's message.
    void Show(AdType type);

    bool IsTestAdMode() const { return testAdMode_; }

    // The manager's banner view of `size` (AdSize::None gives AdSize::Banner), made on first use.
    std::shared_ptr<BannerView> GetAdView(AdSize size);

    // On return to the application (a pause ends) show a loaded interstitial.
    void SetAppReturnAdsEnabled(bool enabled) { appReturnAds_ = enabled; }
    bool AppReturnAdsEnabled() const { return appReturnAds_; }

    // The house ad shown when no paid interstitial fills (needs a destination link).
    void SetLastPageAdContent(LastPageAdContent content) { lastPage_ = std::move(content); }
    const LastPageAdContent& LastPageContent() const { return lastPage_; }

    // Opens the SDK's mediation debugger (logs the manager's state; counted by StandIn).
    void ShowMediationDebugger();

    // ----- interstitial callbacks
    engine::Event<> OnInterstitialAdLoaded;
    engine::Event<AdError> OnInterstitialAdFailedToLoad;
    // The ad is opening; it carries the impression.
    engine::Event<const ImpressionData&> OnInterstitialAdShowed;
    engine::Event<const std::string&> OnInterstitialAdFailedToShow;
    engine::Event<> OnInterstitialAdClicked;
    engine::Event<> OnInterstitialAdClosed;

    // ----- rewarded callbacks
    engine::Event<> OnRewardedAdLoaded;
    engine::Event<AdError> OnRewardedAdFailedToLoad;
    engine::Event<const ImpressionData&> OnRewardedAdShowed;
    engine::Event<const std::string&> OnRewardedAdFailedToShow;
    engine::Event<> OnRewardedAdClicked;
    engine::Event<> OnRewardedAdCompleted;
    engine::Event<> OnRewardedAdClosed;

    // ----- the SDK's own use (the runtime and the builder)

    enum class LoadState { Idle, Loading, Loaded, Showing };
    LoadState StateOf(AdType type) const;
    // Initialisation is complete: the waiting completion listeners are told, loads of the
    // enabled formats begin.
    void FinishInitialization();
    // Tells `listener` the outcome: at initialisation, or at the next step when it is done.
    void AddCompletionListener(CompletionListener listener);
    // The full-screen ad of `type` ended (closed, or failed to show): load the next one.
    void FullscreenEnded(AdType type);
    // Raise the callbacks of a format (guarded).
    void RaiseShowed(AdType type, const ImpressionData& impression);
    void RaiseFailedToShow(AdType type, const std::string& message);
    void RaiseClicked(AdType type);
    void RaiseCompleted();
    void RaiseClosed(AdType type);
    // Called on the world's resume from a pause.
    void OnApplicationResumed();
    const std::vector<std::weak_ptr<BannerView>>& BannerViews() const { return bannerViewsWeak_; }
    static bool IsFullscreen(AdType type) { return type == AdType::Interstitial || type == AdType::Rewarded; }

private:
    struct FormatState {
        LoadState state = LoadState::Idle;
        // Bumped when a pending load must be forgotten (disabled, replaced).
        int generation = 0;
        int loadRequests = 0;
        int showRequests = 0;
        // Who filled the loaded ad; the house ad fills as "LastPage".
        std::string network;
        bool lastPage = false;
    };
    FormatState& Format(AdType type);
    const FormatState& Format(AdType type) const;
    void StartLoad(AdType type, float delay);
    void FinishLoad(AdType type, int generation);

    std::string managerId_;
    AdFormat enabled_;
    std::map<std::string, std::string> extras_;
    bool initialized_ = false;
    bool testAdMode_ = false;
    bool appReturnAds_ = false;
    LastPageAdContent lastPage_;
    std::vector<CompletionListener> pendingListeners_;
    FormatState interstitial_;
    FormatState rewarded_;
    std::map<AdSize, std::shared_ptr<BannerView>> bannerViews_;
    std::vector<std::weak_ptr<BannerView>> bannerViewsWeak_;
};

}  // namespace adsdk
