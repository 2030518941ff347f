#pragma once
// AnalyticsManager: the framework's analytics front. Code logs named events with optional fields;
// the manager checks the names, logs every scene change (and every screen the game names, such
// as the lobby's "SERVER_FULL") as a "LogScreen" event, and hands valid events to the back ends
// subscribed to OnLogEvent.
//
// Events reach the back ends on phones and tablets, and on any platform once a back end is set
// up to send (SetSendOnEveryPlatform: a collector address in the project settings).
//
// Fields keep their order; a field name given twice keeps its first value. Per world; main
// thread only.

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "framework/core/SafeEvent.h"
#include "framework/services/AnalyticsEvents.h"

namespace Korvi {

// No value, an integer, a number or a text.
using AnalyticsValue = std::variant<std::monostate, std::int64_t, double, std::string>;
using AnalyticsFields = std::vector<std::pair<std::string, AnalyticsValue>>;

class AnalyticsManager {
public:
    static constexpr char field_separator = ';';
    static constexpr char value_separator = ':';
    static constexpr int event_name_limit = 40;
    static constexpr std::string_view default_field_name = "message";

    // Appended to screen names ("_" + number) when above 0.
    static int game_mode();
    static void SetGameMode(int mode);

    // The back ends: (event name, fields).
    static SafeEvent<void(const std::string&, const AnalyticsFields&)>& OnLogEvent();
    // Screen views before they are logged: (screen name, scene name); a listener may rewrite the
    // name, and an empty name logs nothing.
    static SafeEvent<void(std::string&, const std::string&)>& OnScreenViewLog();

    static void Log(std::string_view event_name, const AnalyticsFields& fields);
    // {"message": value}, or no fields for an empty value.
    static void Log(std::string_view event_name, std::string_view value);
    static void Log(AnalyticsEvents event, std::string_view value);
    static void Log(std::string_view event_name, std::string field_name, AnalyticsValue value);
    static void Log(AnalyticsEvents event, std::string field_name, AnalyticsValue value);
    // Fields parsed from `message` (ConvertStringToFieldss), or none for an empty message.
    static void LogEvent(std::string_view event_name, std::string_view message);
    static void LogEvent(AnalyticsEvents event, std::string_view message);
    static void LogStartApplication();

    // Subscribes to the engine's scene changes (once per world; the first Log does it too).
    static void SubscribeScreenViews();
    // A screen view of `screen` (a scene's name or a screen the game names): "None" logs nothing.
    static void LogScreen(const std::string& screen);

    // name:value entries joined with ';', in order.
    static std::string ConvertFieldsToString(const AnalyticsFields& fields);
    static AnalyticsFields ConvertStringToFieldss(std::string_view message);
    // Refuses names with a blank, a colon or a full stop (error line on the Analytics channel).
    static bool validateParam(std::string_view param);
    // Appends (name, value) unless the name is present; returns whether it was added.
    static bool AddField(AnalyticsFields& fields, std::string name, AnalyticsValue value);
    static std::string ValueToString(const AnalyticsValue& value);

    static bool SendOnEveryPlatform();
    static void SetSendOnEveryPlatform(bool on);
};

}  // namespace Korvi
