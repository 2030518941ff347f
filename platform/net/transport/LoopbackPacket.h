#pragma once
// What one loopback host hands another through the LoopbackNetwork: the transport's own
// handshake, keep-alive and disconnect packets as well as application data. Internal to the
// loopback transport; the room service never sees these.

#include <cstdint>
#include <vector>

#include "platform/net/transport/Transport.h"

namespace net {

struct LoopbackPacket {
    enum class Kind : std::uint8_t {
        ConnectRequest,  // from an initiator; fromPeer is its id for the connection
        ConnectAccept,   // the answer; fromPeer is the acceptor's id, toPeer the initiator's
        ConnectRefuse,   // the host is full or does not accept connections
        Data,            // application bytes on `channel`
        Disconnect,      // in the reliable stream, after the data sent before it
        DisconnectAck,
        Ping,  // stampMs is the sender's clock, echoed by the Pong
        Pong,
    };

    Kind kind = Kind::Data;
    std::uint16_t fromPort = 0;
    std::uint16_t toPort = 0;
    PeerId fromPeer = kNoPeer;
    PeerId toPeer = kNoPeer;
    Channel channel = Channel::Reliable;
    std::uint64_t sequence = 0;  // per connection and channel; Disconnect shares the reliable count
    std::uint64_t stampMs = 0;
    std::uint32_t code = 0;  // Disconnect
    std::vector<std::uint8_t> bytes;

    // Reliable packets are never lost by the simulated link, only delayed (see LoopbackNetwork).
    bool Reliable() const {
        switch (kind) {
            case Kind::Data:
                return channel == Channel::Reliable;
            case Kind::Ping:
            case Kind::Pong:
                return false;
            default:
                return true;
        }
    }
};

}  // namespace net
