#include "framework/services/ServicesStartup.h"

#include "framework/core/AwakeStatic.h"
#include "framework/scenes/SceneServices.h"
#include "framework/services/AnalyticsManager.h"
#include "framework/services/CloudAnalyticsLog.h"
#include "framework/services/CloudServices.h"
#include "framework/services/InAppUpdate.h"
#include "framework/services/RemoteConfig.h"

namespace Korvi::Services {

namespace {

const engine::StartupHookRegistrar g_update(engine::StartupPhase::BeforeSceneLoad, StartupOrder::InAppUpdate,
                                            "InAppUpdate.Init", [] { InAppUpdate::Init(); });

const engine::StartupHookRegistrar g_analytics(engine::StartupPhase::AfterSceneLoad, StartupOrder::Analytics,
                                               "CloudAnalyticsLog.Subscribe", [] { ConnectAnalytics(); });

}  // namespace

void Link() {}

void ConnectAnalytics() {
    // A developer who names a collector wants its events from every platform.
    AnalyticsManager::SetSendOnEveryPlatform(!CloudServices::settings().analytics_collector_url.empty());
    // The remote configuration starts first: the values of the previous run are active at once,
    // so the sampling below reads them; the fetch's completion refreshes it again.
    RemoteConfig::service();
    AnalyticsLog::CloudAnalyticsLog::Subscribe();
    AnalyticsManager::SubscribeScreenViews();
    SceneManagement::SceneServices::Handlers handlers;
    handlers.logScreen = [](const std::string& screen) { AnalyticsManager::LogScreen(screen); };
    SceneManagement::SceneServices::Install(std::move(handlers));
    CloudServices::StartPumping();
    AnalyticsManager::LogStartApplication();
}

}  // namespace Korvi::Services
