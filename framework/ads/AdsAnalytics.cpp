/*
 * Turns the ads manager's public events into analytics log entries. The start-up hook calls
 * Subscribe, which attaches one plain function to each of six events; the shown events share a
 * helper that logs a frame later, while the completed and closed ones log at once.
 */
#include "framework/ads/AdsAnalytics.h"

#include "framework/ads/AdsManager.h"
#include "framework/core/AwakeStatic.h"
#include "framework/core/NextFrameCall.h"
#include "framework/services/AnalyticsManager.h"

namespace Korvi::ADS {

namespace {

// The impression that names the network is stored after the shown event: it is read at the next
// frame.
void Shown(AdType type) {
    // AdsManager raises its shown events before it calls the SDK, so a read at this point would
    // still give the network of the previous ad of this type.
    NextFrameCall::Add([type] {
        AnalyticsManager::Log("AdShown", AnalyticsFields{{"type", EnumName(type)},
                                                         {"network", AdsManager::GetInfoLastActiveAd(type)}});
    });
}

void OnInterstitialShown() {
    Shown(AdType::Interstitial);
}
void OnRewardedShown() {
    Shown(AdType::Rewarded);
}
void OnBannerShown() {
    Shown(AdType::Banner);
}
void OnRewardedComplete() {
    AnalyticsManager::Log("AdRewarded", "type", std::string("Rewarded"));
}
// Also runs for a ShowInterstitial request that showed nothing, so an "AdClosed" entry can come
// without an "AdShown" before it.
void OnInterstitialClosed() {
    AnalyticsManager::Log("AdClosed", "type", std::string("Interstitial"));
}
void OnRewardedClosed() {
    AnalyticsManager::Log("AdClosed", "type", std::string("Rewarded"));
}

const engine::StartupHookRegistrar g_hook(engine::StartupPhase::AfterSceneLoad, StartupOrder::Analytics + 10,
                                          "AdsAnalytics.Subscribe", [] { AdsAnalytics::Subscribe(); });

}  // namespace

void AdsAnalytics::Subscribe() {
    AdsManager::OnInterstitialShown() += Action::Static<&OnInterstitialShown>();
    AdsManager::OnRewardedShown() += Action::Static<&OnRewardedShown>();
    AdsManager::OnBannerShown() += Action::Static<&OnBannerShown>();
    AdsManager::OnRewardedComplete() += Action::Static<&OnRewardedComplete>();
    AdsManager::OnInterstitialClosed() += Action::Static<&OnInterstitialClosed>();
    AdsManager::OnRewardedClosed() += Action::Static<&OnRewardedClosed>();
}

void AdsAnalytics::Link() {}

}  // namespace Korvi::ADS
