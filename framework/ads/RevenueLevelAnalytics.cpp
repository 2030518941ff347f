/*
 * Reports an analytics event the first time a player's ad revenue or impression depth reaches a
 * remotely configured level. Init asks for a configuration update, whose callback turns the remote
 * map into a list sorted from the highest threshold down. Collect then takes at most one level
 * from that list per impression and sends it, unless a stored flag says it was sent before. The
 * list lives per world and shrinks as levels are taken, while the flags in the key-value store
 * outlast it. Until a configuration has arrived, Collect does nothing.
 */
#include "framework/ads/RevenueLevelAnalytics.h"

#include <algorithm>
#include <exception>

#include "framework/core/KorviDebug.h"
#include "framework/core/NextFrameCall.h"
#include "framework/services/AnalyticsManager.h"
#include "framework/services/RemoteConfig.h"
#include "platform/engine/io/KeyValueStore.h"
#include "platform/engine/system/Platform.h"
#include "platform/engine/system/WorldLocal.h"

namespace Korvi::ADS {

namespace {

// The framework's own remote configuration and analytics.
RevenueAnalyticsServices DefaultServices() {
    RevenueAnalyticsServices services;
    services.updateRemoteConfig = [](std::function<void()> done) { Services::RemoteConfig::Update(std::move(done)); };
    services.readMap = [](const std::string& key) -> std::optional<RemoteMap> {
        using Config = Services::RemoteConfig;
        // Only a missing key becomes none; other exceptions pass on to the catch in Init.
        try {
            const Config::Map map = Config::GetDictionary(key, {}, true);
            RemoteMap out;
            for (const auto& [name, value] : map)
                out.emplace_back(name, std::visit([](const auto& v) { return RemoteValue(v); }, value));
            return out;
        } catch (const Config::KeyNotFound&) {
            return std::nullopt;
        }
    };
    services.logEvent = [](const std::string& name, const AnalyticsParams& params) {
        Korvi::AnalyticsFields fields;
        for (const auto& [key, value] : params)
            fields.emplace_back(key, std::visit([](const auto& v) { return Korvi::AnalyticsValue(v); }, value));
        AnalyticsManager::Log(name, fields);
    };
    return services;
}

// Between updates the list stays sorted by falling threshold, which the search in Collect depends
// on.
struct State {
    RevenueAnalyticsServices services = DefaultServices();
    std::vector<RevenueLevelAnalytics::Level> config;
};

engine::WorldLocal<State> g_state;

bool IsIos() {
    return engine::Application::GetPlatform() == engine::RuntimePlatform::IPhone;
}

// Integers and doubles are accepted; a value of another type gives none, and its level is left
// out.
std::optional<double> Threshold(const RemoteValue& value) {
    if (const auto* i = std::get_if<std::int64_t>(&value)) return static_cast<double>(*i);
    if (const auto* d = std::get_if<double>(&value)) return *d;
    return std::nullopt;
}

void OnRemoteConfigUpdated() {
    State& state = g_state.Get();
    if (!state.services.readMap) return;
    const std::optional<RemoteMap> map = state.services.readMap(RevenueLevelAnalytics::RemoteKey());
    // Without a map the present levels stay. A map that is there replaces them whole and can bring
    // back levels already taken, which the stored flags then keep from being sent twice.
    if (!map) return;
    std::vector<RevenueLevelAnalytics::Level> levels;
    for (const auto& [name, value] : *map) {
        if (!RevenueLevelAnalytics::IsValidLevelName(name)) {
            KorviDebugExtensions::Warning(KorviDebug::Analytics, "Revenue level ignored, not an event name: " + name);
            continue;
        }
        if (const std::optional<double> threshold = Threshold(value)) levels.push_back({name, *threshold});
    }
    // Highest first; levels with equal thresholds keep the order of the map.
    std::stable_sort(levels.begin(), levels.end(),
                     [](const auto& a, const auto& b) { return a.threshold > b.threshold; });
    state.config = std::move(levels);
    KorviDebugExtensions::Log(KorviDebug::Analytics,
                              "Revenue levels configured: " + std::to_string(state.config.size()));
}

}  // namespace

// Replaces all services at once. An empty function switches its step off; without
// updateRemoteConfig, for example, Init does nothing.
void RevenueLevelAnalytics::SetServices(RevenueAnalyticsServices services) {
    g_state.Get().services = std::move(services);
}

// The name serves as the event name and as part of the flag's key. It must start with an ASCII
// letter, continue with letters, digits or underscores and fit the event name limit: "level_10"
// passes, "10_level" does not.
bool RevenueLevelAnalytics::IsValidLevelName(std::string_view name) {
    if (name.empty() || name.size() > static_cast<std::size_t>(AnalyticsManager::event_name_limit)) return false;
    const auto letter = [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); };
    if (!letter(name.front())) return false;
    for (const char c : name)
        if (!letter(c) && !(c >= '0' && c <= '9') && c != '_') return false;
    return true;
}

std::string RevenueLevelAnalytics::GetRevenueLevelKey() {
    return IsIos() ? "Revenue" : "Depth";
}

// Gives "KorviAdsRevenueLevel" on iOS and "KorviAdsDepthLevel" elsewhere, matching the measure
// that Collect compares.
std::string RevenueLevelAnalytics::RemoteKey() {
    return "KorviAds" + GetRevenueLevelKey() + "Level";
}

const std::vector<RevenueLevelAnalytics::Level>& RevenueLevelAnalytics::config() {
    return g_state.Get().config;
}

void RevenueLevelAnalytics::Init() {
    const auto& update = g_state.Get().services.updateRemoteConfig;
    if (!update) return;
    update([] {
        // The callback runs inside the configuration service, so a failure is logged here and does
        // not reach it.
        try {
            OnRemoteConfigUpdated();
        } catch (const std::exception& e) {
            KorviDebugExtensions::Exception(KorviDebug::Analytics, "Revenue levels", e);
        }
    });
}

void RevenueLevelAnalytics::Collect(const adsdk::ImpressionData& impression) {
    State& state = g_state.Get();
    if (state.config.empty()) return;
    const double measure =
        IsIos() ? impression.lifetimeRevenue : static_cast<double>(impression.impressionDepth);
    // The first match is the highest level reached. With thresholds 50, 20 and 5 and a measure of
    // 30 this finds 20; once that is erased, the next impression at 30 finds 5.
    const auto reached = std::find_if(state.config.begin(), state.config.end(),
                                      [measure](const Level& level) { return level.threshold <= measure; });
    if (reached == state.config.end()) return;
    // Copied because the erase destroys the element, while its name is still needed below.
    const Level level = *reached;
    state.config.erase(reached);

    engine::KeyValueStore& store = engine::Settings::Store();
    const std::string key = std::string(kPrefsPrefix) + level.name;
    // The flag depends on the name alone, so a level whose threshold is changed remotely is not
    // sent again.
    if (store.GetInt(key, 0) != 0) return;
    store.SetInt(key, 1);
    // At once: an event sent and a flag lost to a crash would send the level again.
    Prefs::Flush();
    KorviDebugExtensions::Log(KorviDebug::Analytics, "Revenue level reached: " + level.name);
    if (state.services.logEvent)
        state.services.logEvent(
            level.name, {{"value", impression.lifetimeRevenue}, {"currency", std::string(kCurrency)}});
}

}  // namespace Korvi::ADS
