/*
 * Lists the events the framework logs itself and gives each a text name through an EnumInfo table.
 */
#pragma once
// The framework's own analytics events; the member name is the event name.

#include <array>

#include "framework/core/EnumInfo.h"

namespace Korvi {

enum class AnalyticsEvents : int {
    StartApplication = 0,
    CloseApplication = 1,
    LogScreen = 2,
    Promo = 3,
    VersionApplication = 4,
    // The values have gaps, so they are not positions in kEntries: LevelComplete is 10 but sits at
    // index 6.
    Custom = 7,
    LevelComplete = 10,
    DownloadFromServer = 11,
    Notification = 12,
};

template <>
struct EnumInfo<AnalyticsEvents> {
    // The size must grow with a new event: a tenth entry in an array of 9 does not compile.
    static constexpr std::array<EnumEntry<AnalyticsEvents>, 9> kEntries{{
        {AnalyticsEvents::StartApplication, "StartApplication"},
        {AnalyticsEvents::CloseApplication, "CloseApplication"},
        {AnalyticsEvents::LogScreen, "LogScreen"},
        {AnalyticsEvents::Promo, "Promo"},
        {AnalyticsEvents::VersionApplication, "VersionApplication"},
        {AnalyticsEvents::Custom, "Custom"},
        {AnalyticsEvents::LevelComplete, "LevelComplete"},
        {AnalyticsEvents::DownloadFromServer, "DownloadFromServer"},
        {AnalyticsEvents::Notification, "Notification"},
    }};
};

}  // namespace Korvi
