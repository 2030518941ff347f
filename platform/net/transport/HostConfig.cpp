#include "platform/net/transport/HostConfig.h"

#include <chrono>

#include "platform/net/transport/LoopbackNetwork.h"

namespace net {

HostConfig WithDefaults(HostConfig config) {
    if (!config.clockMs && config.loopback) {
        // Everything on a loopback network shares its clock, so that a test moves all of it.
        LoopbackNetwork* network = config.loopback;
        config.clockMs = [network] { return network->NowMs(); };
    }
    if (!config.clockMs) {
        config.clockMs = [] {
            using namespace std::chrono;
            return static_cast<std::uint64_t>(
                duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
        };
    }
    if (!config.log) {
        config.log = [](engine::LogLevel level, const std::string& text) { engine::Log::Write(level, text); };
    }
    return config;
}

}  // namespace net
