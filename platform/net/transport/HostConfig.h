#pragma once
// Everything a transport host is configured with. Numbers default to Tunables.h; the callbacks and
// the transport choice are filled by WithDefaults when left empty, so a test injects only what it
// needs (a clock, a log, the loopback network) and keeps the rest.

#include <cstdint>
#include <functional>
#include <string>

#include "platform/engine/system/Log.h"
#include "platform/net/Tunables.h"
#include "platform/net/transport/Transport.h"

namespace net {

class LoopbackNetwork;

struct HostConfig {
    // Where to bind: a dotted IPv4 address (no name lookup), or empty for every interface; port 0
    // means any free port.
    Address bind;
    // Whether connections that this host did not start are accepted (a server) or refused (a client).
    bool acceptIncoming = true;

    std::uint32_t maxPeers = tunables::kMaxPeers;                    // peers at once, any state
    std::uint32_t maxPacketBytes = tunables::kMaxPacketBytes;        // bytes of one packet, both ways
    std::uint32_t connectTimeoutMs = tunables::kConnectTimeoutMs;    // ms until an attempt fails
    std::uint32_t peerTimeoutMs = tunables::kPeerTimeoutMs;          // ms of silence until a peer times out
    std::uint32_t pingIntervalMs = tunables::kPingIntervalMs;        // ms between keep-alives to an idle peer
    std::uint32_t disconnectGraceMs = tunables::kDisconnectGraceMs;  // ms a disconnect waits for its ack
    std::uint32_t incomingBytesPerSecond = tunables::kBandwidthBytesPerSecond;  // 0 = unlimited
    std::uint32_t outgoingBytesPerSecond = tunables::kBandwidthBytesPerSecond;  // 0 = unlimited
    // The UDP socket's receive and send buffers in bytes (the system caps them, on Linux at
    // net.core.rmem_max / wmem_max); 0: the transport's default. A server of thousands of clients
    // needs room for what arrives while it handles a tick.
    std::uint32_t socketBufferBytes = 0;

    // Logs every packet sent and received at debug level (size, channel, peer; never the bytes).
    bool tracePackets = false;

    // Milliseconds from an arbitrary origin, never going back. Default: the loopback network's
    // clock when `loopback` is set (so that all its hosts and their users share one time), else
    // the steady clock. The loopback host itself always reads its network's clock.
    std::function<std::uint64_t()> clockMs;
    // Where the host's warnings and traces go. Default: engine::Log of the current world.
    std::function<void(engine::LogLevel, const std::string&)> log;
    // The transport: null for UDP through ENet, or the in-process network to attach to (it must
    // outlive the host).
    LoopbackNetwork* loopback = nullptr;
};

// `config` with every empty callback replaced by its default.
HostConfig WithDefaults(HostConfig config);

}  // namespace net
