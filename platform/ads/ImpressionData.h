#pragma once
// What the SDK reports about one impression (an ad that came on screen).

#include <string>

#include "platform/ads/AdTypes.h"

namespace adsdk {

struct ImpressionData {
    AdType adType = AdType::None;
    // The ad network that served it, as the SDK names networks.
    std::string network;
    // The creative shown; empty when the network does not tell.
    std::string creativeId;
    // The manager that showed it.
    std::string managerId;
    // US dollars this impression earned.
    double revenue = 0.0;
    // US dollars every impression of this run earned so far, this one included.
    double lifetimeRevenue = 0.0;
    // Impressions of this run so far, this one included.
    int impressionDepth = 0;
};

}  // namespace adsdk
