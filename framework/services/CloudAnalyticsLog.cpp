/*
 * Passes events from AnalyticsManager on to the cloud analytics client, with names and texts cut
 * to length. Subscribe hooks Log to OnLogEvent and has RefreshCollectScreenViewEvent draw whether
 * screen views are sent; Log reads that result for "LogScreen" events with fields and sends other
 * events regardless. The draw's result, its odds and the subscription token are kept per world.
 */
#include "framework/services/CloudAnalyticsLog.h"

#include <exception>
#include <random>

#include "framework/services/CloudServices.h"
#include "platform/engine/system/Log.h"
#include "platform/engine/system/WorldLocal.h"

namespace Korvi::AnalyticsLog {

namespace {

struct State {
    bool collectScreenView = true;
    int reduceFactor = CloudAnalyticsLog::kDefaultScreenViewReduceFactor;
    std::function<int(int, int)> random;
    engine::Multicast<>::Token settingsToken = 0;
};

engine::WorldLocal<State> g_state;

int Draw(int lo, int hi) {
    State& state = g_state.Get();
    if (state.random) return state.random(lo, hi);
    static thread_local std::mt19937 engine{std::random_device{}()};
    return std::uniform_int_distribution<int>(lo, hi)(engine);
}

// The first `limit` code points of UTF-8 text.
std::string CutCodePoints(std::string_view text, std::size_t limit) {
    std::size_t points = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Bytes of the form 10xxxxxx continue a character and are not counted. The cut falls where
        // the character after the limit begins: with limit 2, "éab" is cut before "b", at byte 3,
        // so "é" keeps both its bytes.
        if ((static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) continue;
        if (points++ == limit) return std::string(text.substr(0, i));
    }
    return std::string(text);
}

std::string Trim(std::string_view text) {
    constexpr std::string_view kBlank = " \t\r\n\f\v";
    const std::size_t first = text.find_first_not_of(kBlank);
    if (first == std::string_view::npos) return {};
    return std::string(text.substr(first, text.find_last_not_of(kBlank) - first + 1));
}

}  // namespace

int CloudAnalyticsLog::screenViewReduceFactor() {
    return g_state->reduceFactor;
}

bool CloudAnalyticsLog::collectScreenView() {
    return g_state->collectScreenView;
}

void CloudAnalyticsLog::SetRandomSource(std::function<int(int, int)> source) {
    g_state->random = std::move(source);
}

void CloudAnalyticsLog::Subscribe() {
    engine::Log::Info("Cloud analytics initialised");
    const auto callback = Callback<const std::string&, const AnalyticsFields&>::Static<&CloudAnalyticsLog::Log>();
    // Removing before adding leaves one subscription when Subscribe runs again; the settings token
    // below serves the same end.
    AnalyticsManager::OnLogEvent() -= callback;
    AnalyticsManager::OnLogEvent() += callback;
    RefreshCollectScreenViewEvent();
    State& state = g_state.Get();
    cloud::RemoteSettings& settings = Services::CloudServices::remoteSettings();
    settings.Updated().Unsubscribe(state.settingsToken);
    state.settingsToken = settings.Updated().Subscribe([] { RefreshCollectScreenViewEvent(); });
}

void CloudAnalyticsLog::RefreshCollectScreenViewEvent() {
    State& state = g_state.Get();
    const int n = Services::CloudServices::remoteSettings().GetInt(kScreenViewSettingKey, kDefaultScreenViewReduceFactor);
    state.reduceFactor = n;
    // With n = 10, one of ten equally likely draws sends. At 1 or less, zero and negatives
    // included, screen views are sent without a draw, as the range 1 to n would be empty or hold
    // one value.
    state.collectScreenView = n <= 1 || Draw(1, n) == 1;
}

cloud::ParamValue CloudAnalyticsLog::GetParameter(std::string_view, const AnalyticsValue& value) {
    if (const auto* i = std::get_if<std::int64_t>(&value)) return *i;
    if (const auto* d = std::get_if<double>(&value)) return *d;
    // No value is sent as the integer 0, where ValueToString would give empty text.
    if (std::holds_alternative<std::monostate>(value)) return std::int64_t{0};
    return CutCodePoints(Trim(std::get<std::string>(value)), kTextParameterLimit);
}

void CloudAnalyticsLog::Log(const std::string& event, const AnalyticsFields& fields) {
    // Standard exceptions end here as an error line, so a failing client does not disturb whoever
    // raised the event.
    try {
        // Names from AnalyticsManager are at most 40 bytes and pass unchanged; the cut matters for
        // direct callers.
        const std::string name = CutCodePoints(event, static_cast<std::size_t>(AnalyticsManager::event_name_limit));
        cloud::AnalyticsClient& client = Services::CloudServices::analytics();
        if (fields.empty()) {
            client.LogEvent(name);
            return;
        }
        if (name != EnumName(AnalyticsEvents::LogScreen)) {
            cloud::Params params;
            for (const auto& [key, value] : fields) params.emplace_back(key, GetParameter(key, value));
            client.LogEvent(name, params);
            return;
        }
        if (!collectScreenView()) return;
        cloud::Params params{{std::string(cloud::AnalyticsClient::kScreenClassParam), std::string(kScreenClass)}};
        // The "message" field becomes the screen name; if it is absent the name is sent empty. The
        // other fields follow under their own keys.
        std::string screen;
        for (const auto& [key, value] : fields)
            if (key == AnalyticsManager::default_field_name) screen = AnalyticsManager::ValueToString(value);
        params.emplace_back(std::string(cloud::AnalyticsClient::kScreenNameParam), screen);
        for (const auto& [key, value] : fields)
            if (key != AnalyticsManager::default_field_name) params.emplace_back(key, GetParameter(key, value));
        client.LogEvent(cloud::AnalyticsClient::kScreenViewEvent, params);
    } catch (const std::exception& e) {
        engine::Log::Error(std::string("Cloud analytics: ") + e.what());
    }
}

}  // namespace Korvi::AnalyticsLog
