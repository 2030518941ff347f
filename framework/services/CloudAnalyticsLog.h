#pragma once
// CloudAnalyticsLog: the analytics back end that forwards AnalyticsManager's events to the cloud
// analytics service (CloudServices::analytics). Screen views are sampled per run of the
// application: about one run in n sends them, n being the remote setting
// "СuttingScreenViewEvent" (its first letter is the Cyrillic capital Es, U+0421), default 10.
// Per world; main thread only.

#include <functional>
#include <string>
#include <string_view>

#include "framework/services/AnalyticsManager.h"
#include "platform/cloud/AnalyticsClient.h"

namespace Korvi::AnalyticsLog {

class CloudAnalyticsLog {
public:
    // "\u0421uttingScreenViewEvent", spelled in UTF-8.
    static constexpr std::string_view kScreenViewSettingKey = "\xD0\xA1uttingScreenViewEvent";
    static constexpr int kDefaultScreenViewReduceFactor = 10;
    static constexpr std::size_t kTextParameterLimit = 100;
    static constexpr std::string_view kScreenClass = "game.scene";

    static int screenViewReduceFactor();
    static bool collectScreenView();

    // Once at start: subscribes Log to AnalyticsManager::OnLogEvent (never twice), refreshes the
    // sampling now and on every update of the remote settings.
    static void Subscribe();
    static void Log(const std::string& event, const AnalyticsFields& fields);
    static cloud::ParamValue GetParameter(std::string_view key, const AnalyticsValue& value);
    static void RefreshCollectScreenViewEvent();

    // The source of RefreshCollectScreenViewEvent's draw: a whole number from lo to hi inclusive.
    // Defaults to a random device; tests seed their own.
    static void SetRandomSource(std::function<int(int lo, int hi)> source);
};

}  // namespace Korvi::AnalyticsLog
