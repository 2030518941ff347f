/*
 * Chooses between two factories by one flag and hands back the chosen one's result, null included,
 * unchanged.
 */
#include "platform/net/transport/CreateTransport.h"

#include "platform/net/transport/EnetTransport.h"
#include "platform/net/transport/LoopbackTransport.h"

namespace net {

std::unique_ptr<ITransport> CreateTransport(const HostConfig& config) {
    if (config.loopback) return LoopbackTransport::Create(config);
    return EnetTransport::Create(config);
}

}  // namespace net
