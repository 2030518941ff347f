#pragma once
// The one place that turns a HostConfig into a host: UDP through ENet, or the in-process
// loopback network when config.loopback is set.

#include <memory>

#include "platform/net/transport/HostConfig.h"
#include "platform/net/transport/Transport.h"

namespace net {

// A bound host, owned by the caller; null (with an error logged through config.log) when the
// address cannot be bound or the transport library cannot start.
std::unique_ptr<ITransport> CreateTransport(const HostConfig& config);

}  // namespace net
