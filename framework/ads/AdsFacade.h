#pragma once
// AdsFacade: the older advertising entry points, kept for code written against them. Each
// forwards to AdsManager; the leading `not_used_arg` (an old placement name) and the network
// name are ignored.

#include <string>

#include "framework/core/AdTypes.h"

namespace Korvi {

class AdsFacade {
public:
    // AdsManager::Show(type).
    static bool Show(ADS::AdType type, const std::string& network = {});
    // AdsManager::IsAdsEnabled().
    static bool IsNetworkAdsEnabled();
    static void HideSmallBanner(const std::string& not_used_arg = {});
    static void ShowSmallBanner(const std::string& not_used_arg, ADS::AdPosition ad_pos);
    // AdsManager::ShowInterstitial(ignore_delay): whether the request was taken.
    static bool ShowInterstitial(const std::string& not_used_arg = {}, bool ignore_delay = false);
    static bool ShowFullscreenBanner(const std::string& not_used_arg = {}, bool ignore_delay = false);
    // AdsManager::ShowRewardedVideoAd(ignore_delay).
    static bool ShowRewardedVideoAd(const std::string& not_used_arg = {}, bool ignore_delay = false);
};

}  // namespace Korvi
