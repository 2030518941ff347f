#pragma once
// AdsAnalytics: the ads manager's moments as analytics events, so that a developer sees them
// beside the screens:
//   "AdShown"    {"type": "Interstitial" | "Rewarded" | "Banner", "network": <last network>}
//   "AdRewarded" {"type": "Rewarded"}
//   "AdClosed"   {"type": "Interstitial" | "Rewarded"}
// Subscribed by its start-up hook (after the analytics hook, not gated).

namespace Korvi::ADS {

class AdsAnalytics {
public:
    static void Subscribe();
    // Does nothing; links the start-up hook (AdsManager::Link calls it).
    static void Link();
};

}  // namespace Korvi::ADS
