/*
 * Turns event names and fields, given as typed values or as one text message, into calls on the
 * listeners of OnLogEvent. The Log and LogEvent overloads all end in the Log that takes a field
 * list, where names are checked and the platform decides whether the event goes out. Scene changes
 * reach the same path through OnActiveSceneChanged and LogScreen, once a first call has
 * subscribed. Mode, switches and listeners live in one State per world.
 */
#include "framework/services/AnalyticsManager.h"

#include <charconv>
#include <cmath>
#include <exception>
#include <system_error>

#include "framework/core/KorviDebug.h"
#include "framework/scenes/SceneLoaderBase.h"
#include "platform/engine/scene/SceneManager.h"
#include "platform/engine/system/Platform.h"
#include "platform/engine/system/WorldLocal.h"

namespace Korvi {

namespace {

struct State {
    int gameMode = 0;
    bool subscribed = false;
    bool sendEverywhere = false;
    SafeEvent<void(const std::string&, const AnalyticsFields&)> onLogEvent;
    SafeEvent<void(std::string&, const std::string&)> onScreenViewLog;
};

engine::WorldLocal<State> g_state;

std::string_view Trim(std::string_view text) {
    constexpr std::string_view kBlank = " \t\r\n\f\v";
    const std::size_t first = text.find_first_not_of(kBlank);
    if (first == std::string_view::npos) return {};
    return text.substr(first, text.find_last_not_of(kBlank) - first + 1);
}

bool AllDigits(std::string_view text) {
    for (const char c : text)
        if (c < '0' || c > '9') return false;
    // Empty text is not a number, which keeps ".5" and "5." as text in ParseValue.
    return !text.empty();
}

// Digits only: an integer when it fits; digits with one full stop: a number when it parses;
// anything else stays text. Independent of the locale.
AnalyticsValue ParseValue(std::string_view text) {
    // A sign is not a digit, so "-5" stays text, while "007" becomes 7. Past the 64-bit range, as
    // with 9223372036854775808, from_chars reports an error and the digits are kept as text.
    if (AllDigits(text)) {
        std::int64_t value = 0;
        const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
        if (ec == std::errc() && end == text.data() + text.size()) return value;
        return std::string(text);
    }
    const std::size_t dot = text.find('.');
    if (dot != std::string_view::npos && text.find('.', dot + 1) == std::string_view::npos &&
        AllDigits(text.substr(0, dot)) && AllDigits(text.substr(dot + 1))) {
        double value = 0;
        const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
        if (ec == std::errc() && end == text.data() + text.size() && std::isfinite(value)) return value;
    }
    return std::string(text);
}

// Empty parts are skipped: ";a;;b" gives "a" and "b". The parts are views into `text`, which must
// outlive them.
std::vector<std::string_view> SplitNonEmpty(std::string_view text, char separator) {
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t end = text.find(separator, start);
        if (end == std::string_view::npos) end = text.size();
        if (end > start) parts.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return parts;
}

void OnActiveSceneChanged(engine::Scene, engine::Scene scene) {
    AnalyticsManager::LogScreen(scene.Name());
}

}  // namespace

int AnalyticsManager::game_mode() {
    return g_state->gameMode;
}

void AnalyticsManager::SetGameMode(int mode) {
    g_state->gameMode = mode;
}

SafeEvent<void(const std::string&, const AnalyticsFields&)>& AnalyticsManager::OnLogEvent() {
    return g_state->onLogEvent;
}

SafeEvent<void(std::string&, const std::string&)>& AnalyticsManager::OnScreenViewLog() {
    return g_state->onScreenViewLog;
}

bool AnalyticsManager::SendOnEveryPlatform() {
    return g_state->sendEverywhere;
}

void AnalyticsManager::SetSendOnEveryPlatform(bool on) {
    g_state->sendEverywhere = on;
}

std::string AnalyticsManager::ValueToString(const AnalyticsValue& value) {
    struct Visitor {
        std::string operator()(std::monostate) const { return {}; }
        std::string operator()(std::int64_t v) const { return std::to_string(v); }
        std::string operator()(double v) const {
            char buffer[32];
            // Gives the shortest text that reads back as the same double, at most 24 characters,
            // whatever the locale. A whole number loses its fraction: 5.0 becomes "5", which
            // ConvertStringToFieldss reads back as an integer.
            const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, v);
            return ec == std::errc() ? std::string(buffer, end) : std::string();
        }
        std::string operator()(const std::string& v) const { return v; }
    };
    return std::visit(Visitor{}, value);
}

bool AnalyticsManager::AddField(AnalyticsFields& fields, std::string name, AnalyticsValue value) {
    for (const auto& [existing, _] : fields)
        if (existing == name) return false;
    fields.emplace_back(std::move(name), std::move(value));
    return true;
}

std::string AnalyticsManager::ConvertFieldsToString(const AnalyticsFields& fields) {
    std::string text;
    for (const auto& [name, value] : fields) {
        if (!text.empty()) text += field_separator;
        text += name;
        text += value_separator;
        text += ValueToString(value);
    }
    return text;
}

// Reads the form ConvertFieldsToString writes: "level: 12;won" gives level = 12 and message =
// "won".
AnalyticsFields AnalyticsManager::ConvertStringToFieldss(std::string_view message) {
    AnalyticsFields fields;
    for (const std::string_view part : SplitNonEmpty(message, field_separator)) {
        const std::vector<std::string_view> pieces = SplitNonEmpty(part, value_separator);
        if (pieces.empty()) continue;
        // A part with one piece is kept as text under the default name, untrimmed and unparsed, so
        // "12" stays text. As AddField refuses a repeated name, the first such part wins.
        if (pieces.size() == 1) {
            AddField(fields, std::string(default_field_name), std::string(pieces[0]));
            continue;
        }
        AddField(fields, std::string(pieces[0]), ParseValue(Trim(pieces[1])));
    }
    return fields;
}

bool AnalyticsManager::validateParam(std::string_view param) {
    if (param.find_first_of(" :.") == std::string_view::npos) return true;
    KorviDebugExtensions::Error(
        KorviDebug::Analytics,
        "Invalid parameter name: Param names may only contain alphanumeric characters and underscores '_', and must "
        "start with an alphabetic character.\nName: " +
            std::string(param));
    return false;
}

void AnalyticsManager::Log(std::string_view event_name, const AnalyticsFields& fields) {
    // Comes before the checks, so even a refused event starts the scene logging.
    SubscribeScreenViews();
    // Counts bytes, not characters: a name of 40 bytes passes, one of 41 is refused.
    if (event_name.empty() || event_name.size() > static_cast<std::size_t>(event_name_limit)) {
        KorviDebugExtensions::Error(KorviDebug::Analytics, "Invalid parameter name: Param names can be 1.." +
                                                               std::to_string(event_name_limit) +
                                                               " characters long!");
        return;
    }
    const std::string name(event_name);
    // In the editor, names with a blank, colon or full stop are reported and stop the event;
    // elsewhere the length is the one check made here. Asking IsEnabled first avoids building the
    // text for a muted channel.
    if (engine::Application::IsEditor()) {
        if (KorviDebugExtensions::IsEnabled(KorviDebug::Analytics))
            KorviDebugExtensions::Log(KorviDebug::Analytics, name + " " + ConvertFieldsToString(fields));
        if (!validateParam(name)) return;
        for (const auto& [field, _] : fields)
            if (!validateParam(field)) return;
    }
    if (!engine::Application::IsMobilePlatform() && !SendOnEveryPlatform()) return;
    // SafeEvent logs and drops a failing back end; this catches what escapes the raise itself.
    try {
        OnLogEvent().Invoke(name, fields);
    } catch (const std::exception& e) {
        KorviDebugExtensions::Exception(KorviDebug::Analytics, "Log Event", e);
    }
}

// Keeps `value` whole as text: "score:5" becomes message = "score:5", whereas LogEvent parses it
// into score = 5.
void AnalyticsManager::Log(std::string_view event_name, std::string_view value) {
    AnalyticsFields fields;
    if (!value.empty()) fields.emplace_back(std::string(default_field_name), std::string(value));
    Log(event_name, fields);
}

void AnalyticsManager::Log(AnalyticsEvents event, std::string_view value) {
    Log(EnumName(event), value);
}

void AnalyticsManager::Log(std::string_view event_name, std::string field_name, AnalyticsValue value) {
    Log(event_name, AnalyticsFields{{std::move(field_name), std::move(value)}});
}

void AnalyticsManager::Log(AnalyticsEvents event, std::string field_name, AnalyticsValue value) {
    Log(EnumName(event), std::move(field_name), std::move(value));
}

void AnalyticsManager::LogEvent(std::string_view event_name, std::string_view message) {
    Log(event_name, message.empty() ? AnalyticsFields{} : ConvertStringToFieldss(message));
}

void AnalyticsManager::LogEvent(AnalyticsEvents event, std::string_view message) {
    LogEvent(EnumName(event), message);
}

void AnalyticsManager::LogStartApplication() {
    Log(EnumName(AnalyticsEvents::StartApplication), AnalyticsFields{});
}

void AnalyticsManager::SubscribeScreenViews() {
    State& state = g_state.Get();
    // Log and LogScreen both come through here on each call, so repeats must return at once.
    if (state.subscribed) return;
    state.subscribed = true;
    engine::SceneManager::ActiveSceneChanged().AddUnique(
        engine::Delegate<engine::Scene, engine::Scene>::Static<&OnActiveSceneChanged>());
}

void AnalyticsManager::LogScreen(const std::string& screen) {
    SubscribeScreenViews();
    // Keeps the empty scene that TransitionViaEmpty passes through out of the screen views. The
    // comparison is exact, including case.
    if (screen == SceneManagement::SceneLoaderBase::none_scene) return;
    std::string name = screen;
    // Mode 2 turns "Menu" into "Menu_2"; mode 0 or less leaves it. The suffix is added before the
    // listeners run, so they see it and may replace it.
    if (game_mode() > 0) name.append(1, '_').append(std::to_string(game_mode()));
    try {
        OnScreenViewLog().Invoke(name, screen);
    } catch (const std::exception& e) {
        // A failure here does not stop the screen view: the name, as far as it was rewritten, is
        // still logged below.
        KorviDebugExtensions::Exception(KorviDebug::Analytics, "OnScreenViewLog", e);
    }
    // The screen name travels as a field value, so the length limit and name checks in Log apply
    // to "LogScreen" and "message", not to the scene's name.
    if (!name.empty()) Log(EnumName(AnalyticsEvents::LogScreen), AnalyticsFields{{std::string(default_field_name), name}});
}

}  // namespace Korvi
