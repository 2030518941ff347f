#pragma once
// CloudServices: the current world's connection to the cloud back ends (platform/cloud): the
// HTTP transport, the analytics client and its queue, the remote configuration client and the
// engine's remote settings over it.
//
// Addresses come from the project settings file (resources/ProjectSettings.json), members
//   "analytics_collector_url"  where analytics batches are posted (empty: nothing is sent)
//   "remote_config_url"        where the remote configuration document is fetched (empty: none)
// or from Configure (the client's command line, tests). The queue lives in the persistent data
// folder ("analytics-queue.db"), the cached configuration next to it ("remote-config.json").
//
// Pump() moves the analytics queue on; the analytics start-up hook runs it every frame on the
// persistent runner. Per world; main thread only.

#include <memory>
#include <string>

#include "platform/cloud/AnalyticsClient.h"
#include "platform/cloud/Http.h"
#include "platform/cloud/RemoteConfigClient.h"
#include "platform/cloud/RemoteSettings.h"

namespace Korvi::Services {

struct CloudSettings {
    std::string analytics_collector_url;
    std::string remote_config_url;
};

class CloudServices {
public:
    static constexpr const char* kQueueFile = "analytics-queue.db";
    static constexpr const char* kRemoteConfigCache = "remote-config.json";

    // The addresses in use: the project settings' on first use, unless configured.
    static const CloudSettings& settings();
    // Replaces the addresses (before the clients are made; a made analytics client takes the new
    // collector address at once).
    static void Configure(CloudSettings settings);
    // Reads the two addresses from the project settings file; an address that is not an http or
    // https link is refused (warning) and left empty.
    static CloudSettings ReadProjectSettings();

    // The transport (the engine's HTTP client unless one was set).
    static std::shared_ptr<cloud::IHttpTransport> transport();
    static void SetTransport(std::shared_ptr<cloud::IHttpTransport> transport);

    static cloud::AnalyticsClient& analytics();
    static std::shared_ptr<cloud::RemoteConfigClient> remoteConfig();
    static cloud::RemoteSettings& remoteSettings();

    // Sends what the analytics queue has due.
    static void Pump();
    // Starts Pump on the persistent runner once per world.
    static void StartPumping();
    // Forgets the clients (the queue file stays).
    static void Reset();
};

}  // namespace Korvi::Services
