/*
 * Builds the cloud clients on first use and keeps them for the world. A call to analytics() or
 * remoteConfig() pulls in what it needs, the addresses from settings() and the transport, so
 * Configure and SetTransport should come before it. A frame routine drives the analytics queue
 * through Pump, and Reset drops the clients so that the next call builds them anew.
 */
#include "framework/services/CloudServices.h"

#include <chrono>
#include <filesystem>
#include <optional>

#include "framework/core/CoroutineHandler.h"
#include "platform/engine/io/ResourceFiles.h"
#include "platform/engine/system/Log.h"
#include "platform/engine/system/Platform.h"
#include "platform/engine/system/PlatformTypes.h"
#include "platform/engine/system/UrlOpener.h"
#include "platform/engine/system/WorldLocal.h"

namespace Korvi::Services {

namespace {

struct State {
    std::optional<CloudSettings> settings;
    std::shared_ptr<cloud::IHttpTransport> transport;
    std::unique_ptr<cloud::AnalyticsClient> analytics;
    std::shared_ptr<cloud::RemoteConfigClient> remoteConfig;
    cloud::RemoteSettings remoteSettings;
    bool pumping = false;
};

engine::WorldLocal<State> g_state;

// Missing, non-text and empty values give an empty address in silence; text that fails the web
// check also logs a warning.
std::string Address(const nlohmann::json& settings, const char* key) {
    const auto it = settings.find(key);
    if (it == settings.end() || !it->is_string()) return {};
    std::string url = it->get<std::string>();
    if (url.empty()) return {};
    const bool web = url.rfind("http://", 0) == 0 || url.rfind("https://", 0) == 0;
    if (!web || !engine::IsOpenableUrl(url)) {
        engine::Log::Warning(std::string("Project settings: ") + key + " is not an http(s) address; ignored");
        return {};
    }
    return url;
}

// Seconds from an arbitrary start: good for differences, and unmoved by changes to the wall clock.
double SteadySeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

engine::Routine PumpRoutine() {
    // Holds no client, so it keeps running through Reset and picks up the client made next.
    for (;;) {
        CloudServices::Pump();
        co_yield engine::Wait::NextFrame();
    }
}

}  // namespace

CloudSettings CloudServices::ReadProjectSettings() {
    CloudSettings settings;
    const std::optional<nlohmann::json> json = engine::Resources::LoadJson("ProjectSettings");
    if (!json || !json->is_object()) return settings;
    settings.analytics_collector_url = Address(*json, "analytics_collector_url");
    settings.remote_config_url = Address(*json, "remote_config_url");
    return settings;
}

const CloudSettings& CloudServices::settings() {
    State& state = g_state.Get();
    if (!state.settings) state.settings = ReadProjectSettings();
    return *state.settings;
}

void CloudServices::Configure(CloudSettings settings) {
    State& state = g_state.Get();
    state.settings = std::move(settings);
    // Only the analytics client is updated; a remote configuration client already made is left as
    // it is.
    if (state.analytics) state.analytics->SetCollectorUrl(state.settings->analytics_collector_url);
}

std::shared_ptr<cloud::IHttpTransport> CloudServices::transport() {
    State& state = g_state.Get();
    if (!state.transport) state.transport = cloud::MakeEngineTransport();
    return state.transport;
}

void CloudServices::SetTransport(std::shared_ptr<cloud::IHttpTransport> transport) {
    g_state->transport = std::move(transport);
}

// The reference is valid until Reset, which destroys the client.
cloud::AnalyticsClient& CloudServices::analytics() {
    State& state = g_state.Get();
    if (!state.analytics) {
        cloud::AnalyticsConfig config;
        config.collectorUrl = settings().analytics_collector_url;
        config.queueFile = std::filesystem::path(engine::Application::PersistentDataPath()) / kQueueFile;
        config.app = engine::Application::Identifier();
        config.version = engine::Application::Version();
        config.platform = engine::RuntimePlatformName(engine::Application::GetPlatform());
        state.analytics = std::make_unique<cloud::AnalyticsClient>(std::move(config), transport());
    }
    return *state.analytics;
}

std::shared_ptr<cloud::RemoteConfigClient> CloudServices::remoteConfig() {
    State& state = g_state.Get();
    if (!state.remoteConfig) {
        state.remoteConfig = std::make_shared<cloud::RemoteConfigClient>(
            settings().remote_config_url,
            std::filesystem::path(engine::Application::PersistentDataPath()) / kRemoteConfigCache, transport());
        state.remoteSettings.SetSource(state.remoteConfig);
    }
    return state.remoteConfig;
}

cloud::RemoteSettings& CloudServices::remoteSettings() {
    // Called for its effect: it makes the client if needed and connects it as the source of the
    // settings.
    remoteConfig();
    return g_state->remoteSettings;
}

void CloudServices::Pump() {
    State& state = g_state.Get();
    // Before the first analytics() call there is no client and nothing to do; pumping does not
    // create one.
    if (state.analytics) state.analytics->Pump(SteadySeconds());
}

void CloudServices::StartPumping() {
    State& state = g_state.Get();
    if (state.pumping) return;
    // Reset leaves this set, since the routine is still running; a second start would pump twice a
    // frame.
    state.pumping = true;
    CoroutineHandler::Start(PumpRoutine());
}

void CloudServices::Reset() {
    State& state = g_state.Get();
    // Addresses given to Configure are lost too: the next settings() call reads the project file.
    // remoteSettings stays in place and loses only its source, so references to it remain valid.
    state.settings.reset();
    state.analytics.reset();
    state.remoteConfig.reset();
    state.remoteSettings.SetSource(nullptr);
    state.transport.reset();
}

}  // namespace Korvi::Services
