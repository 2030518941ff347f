/*
 * Passes the older advertising calls on to AdsManager and returns its results unchanged, keeping
 * no state of its own.
 */
#include "framework/ads/AdsFacade.h"

#include "framework/ads/AdsManager.h"

namespace Korvi {

bool AdsFacade::Show(ADS::AdType type, const std::string& /*network*/) {
    return AdsManager::Show(type);
}

bool AdsFacade::IsNetworkAdsEnabled() {
    return AdsManager::IsAdsEnabled();
}

void AdsFacade::HideSmallBanner(const std::string& /*not_used_arg*/) {
    AdsManager::HideSmallBanner();
}

void AdsFacade::ShowSmallBanner(const std::string& /*not_used_arg*/, ADS::AdPosition ad_pos) {
    AdsManager::ShowSmallBanner(ad_pos);
}

bool AdsFacade::ShowInterstitial(const std::string& /*not_used_arg*/, bool ignore_delay) {
    return AdsManager::ShowInterstitial(ignore_delay);
}

// Goes through ShowInterstitial, so a fullscreen banner is simply an interstitial request with the
// same result; the name is handed on only to be dropped there.
bool AdsFacade::ShowFullscreenBanner(const std::string& not_used_arg, bool ignore_delay) {
    return ShowInterstitial(not_used_arg, ignore_delay);
}

bool AdsFacade::ShowRewardedVideoAd(const std::string& /*not_used_arg*/, bool ignore_delay) {
    return AdsManager::ShowRewardedVideoAd(ignore_delay);
}

}  // namespace Korvi
