#pragma once
// The transport contract of the room service: a host that listens and/or connects, peers known by
// id, three channels, and events pumped by Service(). Implemented over UDP (EnetTransport) and in
// process (LoopbackTransport); CreateTransport.h picks one from a HostConfig.
//
// A host is used by one thread at a time. Nothing is sent or received outside Send, Service and
// Flush; no callback ever runs on another thread.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace net {

// A peer of one host. Ids start at 1 and are never reused by that host; 0 is no peer.
using PeerId = std::uint32_t;
inline constexpr PeerId kNoPeer = 0;

// Where a host binds or connects. `host` is a dotted IPv4 address or a name to resolve (ENet), and
// is ignored by the loopback network, which knows hosts by port only. Port 0 when binding means
// any free port (read it back with ITransport::Port).
struct Address {
    std::string host;
    std::uint16_t port = 0;
};

enum class Channel : std::uint8_t {
    Reliable = 0,   // reliable and ordered: operations, remote calls, properties, creations
    Sequenced = 1,  // unreliable, sequenced: a packet older than one already delivered is dropped
    Voice = 2,      // unreliable, unsequenced: each packet at most once, in any order
};
inline constexpr std::size_t kChannelCount = 3;

enum class DisconnectReason : std::uint8_t {
    Local,          // this host called Disconnect (acknowledged, or forced after the grace period)
    Remote,         // the peer disconnected; TransportEvent::code is the code it gave
    Timeout,        // the peer fell silent for longer than the peer timeout
    ConnectFailed,  // a connection attempt got no answer within the connect timeout
    Refused,        // the remote host turned the connection down (full, or not accepting)
};
const char* DisconnectReasonName(DisconnectReason reason);

// Disconnect codes travel in 30 bits; the transport keeps the top bits for itself.
inline constexpr std::uint32_t kMaxDisconnectCode = (1u << 30) - 1;

enum class EventType : std::uint8_t { Connect, Disconnect, Receive };

struct TransportEvent {
    EventType type = EventType::Receive;
    PeerId peer = kNoPeer;
    Channel channel = Channel::Reliable;                // Receive
    DisconnectReason reason = DisconnectReason::Local;  // Disconnect
    std::uint32_t code = 0;                             // Disconnect with reason Remote
    std::vector<std::uint8_t> bytes;                    // Receive: the packet, owned by the event
};

// What a host has put on and taken from the wire since it was made. ENet counts its own
// protocol headers in the bytes (not UDP/IP's); the loopback host counts application bytes.
struct TransportStats {
    std::uint64_t bytesSent = 0;
    std::uint64_t bytesReceived = 0;
    std::uint64_t packetsSent = 0;
    std::uint64_t packetsReceived = 0;
};

class ITransport {
public:
    // Destroying a host tells its connected peers at once (they see Disconnect(Remote, 0)).
    virtual ~ITransport() = default;

    // The port the host is bound to; the one the system picked when it was asked for port 0.
    virtual std::uint16_t Port() const = 0;

    // Starts connecting to `address` (a name is resolved here, which may block). Returns the new
    // peer's id, or kNoPeer when the address does not resolve or the host has no free peer slot.
    // Connect (or Disconnect with ConnectFailed or Refused) comes later from Service.
    virtual PeerId Connect(const Address& address) = 0;

    // Queues `bytes` (copied) for a connected peer; they leave on the next Service or Flush.
    // False when the peer is not connected (or is disconnecting) or the packet is over the host's
    // maxPacketBytes.
    virtual bool Send(PeerId peer, Channel channel, std::span<const std::uint8_t> bytes) = 0;

    // Queues the same bytes for several connected peers; returns how many took them. The ENet
    // host shares one packet between them instead of copying it per peer.
    virtual std::size_t SendMany(std::span<const PeerId> peers, Channel channel,
                                 std::span<const std::uint8_t> bytes) {
        std::size_t sent = 0;
        for (PeerId peer : peers)
            sent += Send(peer, channel, bytes) ? 1 : 0;
        return sent;
    }

    // Begins a graceful disconnect: reliable packets queued before it are delivered first, then
    // the peer sees Disconnect(Remote, code); this host sees Disconnect(Local) once the peer
    // acknowledges or disconnectGraceMs has passed. Nothing more is received from the peer once
    // this is called. Cancels an attempt still connecting. False for an unknown or already
    // disconnecting peer, or a code over kMaxDisconnectCode.
    virtual bool Disconnect(PeerId peer, std::uint32_t code) = 0;

    // Sends what is queued, receives, and returns the next event in `event`. Waits at most
    // `timeoutMs` milliseconds for one (the loopback host never waits: it delivers what is due by
    // its network's clock). False when there is no event. Call it until it returns false each
    // frame. A peer's Disconnect is its last event; its id is unknown afterwards.
    virtual bool Service(std::uint32_t timeoutMs, TransportEvent& event) = 0;

    // Sends what is queued without receiving.
    virtual void Flush() = 0;

    virtual bool IsConnected(PeerId peer) const = 0;
    // The smoothed round-trip time to a peer in milliseconds; before the first sample, the
    // transport's initial estimate (ENet: 500, loopback: 0); 0 for an unknown peer.
    virtual std::uint32_t RoundTripMs(PeerId peer) const = 0;
    // Where a known peer is (for logs); empty for an unknown peer.
    virtual std::optional<Address> PeerAddress(PeerId peer) const = 0;
    // Bytes queued for a peer and not yet delivered: ENet's reliable data not acknowledged and
    // packets not yet sent; the loopback host's packets not yet taken by the receiving host.
    // 0 for an unknown peer. Costs a walk over the peer's queue: call it now and then.
    virtual std::size_t QueuedBytes(PeerId peer) const = 0;
    // Peers in any state: connecting, connected or disconnecting.
    virtual std::size_t PeerCount() const = 0;
    virtual TransportStats Stats() const = 0;
};

}  // namespace net
