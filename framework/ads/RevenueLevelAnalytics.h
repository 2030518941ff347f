#pragma once
// RevenueLevelAnalytics: ad-revenue milestones. The remote configuration names levels with
// thresholds (under "KorviAds" + GetRevenueLevelKey() + "Level"); each impression compares the
// user's measure (lifetime revenue on iOS, impression depth elsewhere) with them, and the first
// time a level is reached its analytics event is sent, once per installation ("korviAdsAnalytic"
// + level name is set to 1). After a jump over several thresholds the highest level goes first
// and the lower ones follow, one per later impression.
//
// By default the levels come from the framework's remote configuration (Services::RemoteConfig)
// and the events go to AnalyticsManager; SetServices replaces either (each member may be empty:
// without a remote configuration Init leaves the levels empty and Collect does nothing). A level
// name must be an analytics event name (a letter, then letters, digits or '_', at most 40); other
// names are ignored with a warning, since they become event names and settings keys. The ads manager calls Init after it
// created the mediation manager and Collect for every impression. Per world; main thread only.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "platform/ads/ImpressionData.h"

namespace Korvi::ADS {

// One value of the remote configuration; only the two number kinds count as thresholds.
using RemoteValue = std::variant<std::monostate, bool, std::int64_t, double, std::string>;
using RemoteMap = std::vector<std::pair<std::string, RemoteValue>>;
// One parameter value of an analytics event.
using AnalyticsValue = std::variant<double, std::string>;
using AnalyticsParams = std::vector<std::pair<std::string, AnalyticsValue>>;

struct RevenueAnalyticsServices {
    // Asks the remote configuration to update and calls `done` (on the main thread) when it did.
    std::function<void(std::function<void()> done)> updateRemoteConfig;
    // The map stored under `key`, or std::nullopt when there is none.
    std::function<std::optional<RemoteMap>(const std::string& key)> readMap;
    // Sends one analytics event.
    std::function<void(const std::string& name, const AnalyticsParams& params)> logEvent;
};

class RevenueLevelAnalytics {
public:
    static constexpr std::string_view kPrefsPrefix = "korviAdsAnalytic";
    static constexpr std::string_view kCurrency = "USD";

    struct Level {
        std::string name;
        double threshold = 0.0;
    };

    // Replaces the current world's services (each member may be empty).
    static void SetServices(RevenueAnalyticsServices services);
    // A letter, then letters, digits or '_'; 1 to 40 characters.
    static bool IsValidLevelName(std::string_view name);

    // Asks the remote configuration to update; its answer rebuilds the levels.
    static void Init();
    // Checks one impression against the levels (nothing while there are none).
    static void Collect(const adsdk::ImpressionData& impression);
    // "Revenue" on iOS, "Depth" on every other platform.
    static std::string GetRevenueLevelKey();
    // "KorviAds" + GetRevenueLevelKey() + "Level".
    static std::string RemoteKey();

    // The levels still to reach, highest threshold first.
    static const std::vector<Level>& config();
};

}  // namespace Korvi::ADS
