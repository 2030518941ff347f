#include "platform/net/transport/HostConfig.h"

#include <chrono>

namespace net {

HostConfig WithDefaults(HostConfig config) {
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
