#pragma once
// A transport host on a LoopbackNetwork: the same contract as the UDP host, built over the
// network's simulated link. It keeps what a real transport keeps per peer: a reliable sequence
// with a reorder buffer, the newest sequenced number, a window of seen voice numbers, keep-alive
// pings that sample the round-trip time, and the silence that times a peer out. All times are
// read from the network's clock, so a test that advances the clock decides when things happen.

#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <set>

#include "platform/net/transport/HostConfig.h"
#include "platform/net/transport/LoopbackNetwork.h"
#include "platform/net/transport/Transport.h"

namespace net {

class LoopbackTransport final : public ITransport {
public:
    // Attaches to config.loopback on config.bind.port (0: any free port). Null, with an error
    // logged, when there is no network or the port is taken.
    static std::unique_ptr<LoopbackTransport> Create(const HostConfig& config);
    // Tells every connected peer (they see Disconnect(Remote, 0)) and detaches from the network.
    ~LoopbackTransport() override;

    std::uint16_t Port() const override { return port_; }
    PeerId Connect(const Address& address) override;
    bool Send(PeerId peer, Channel channel, std::span<const std::uint8_t> bytes) override;
    bool Disconnect(PeerId peer, std::uint32_t code) override;
    bool Service(std::uint32_t timeoutMs, TransportEvent& event) override;
    void Flush() override {}  // packets are on the wire as soon as they are sent
    bool IsConnected(PeerId peer) const override;
    std::uint32_t RoundTripMs(PeerId peer) const override;
    std::optional<Address> PeerAddress(PeerId peer) const override;
    std::size_t QueuedBytes(PeerId peer) const override;
    std::size_t PeerCount() const override { return peers_.size(); }
    TransportStats Stats() const override { return stats_; }

private:
    enum class State : std::uint8_t { Connecting, Connected, Disconnecting };

    struct Peer {
        PeerId id = kNoPeer;
        std::uint16_t remotePort = 0;
        PeerId remoteId = kNoPeer;  // the other host's id for this connection, once known
        State state = State::Connecting;
        std::uint64_t deadlineMs = 0;  // Connecting: attempt fails; Disconnecting: forced
        std::uint64_t lastHeardMs = 0;
        std::uint64_t lastPingMs = 0;
        double rttMs = 0.0;
        bool hasRtt = false;
        bool broken = false;  // a reliable packet could not get through
        std::uint64_t nextReliableOut = 0;
        std::uint64_t nextReliableIn = 0;
        std::map<std::uint64_t, LoopbackPacket> reorder;  // reliable packets ahead of a gap
        std::uint64_t nextSequencedOut = 1;
        std::uint64_t lastSequencedIn = 0;
        std::uint64_t nextVoiceOut = 1;
        std::set<std::uint64_t> voiceSeen;  // within kLoopbackVoiceWindow of the newest
    };

    LoopbackTransport(const HostConfig& config, std::uint16_t port);

    void Pump();
    void Handle(LoopbackPacket& packet, std::uint64_t now);
    void HandleReliable(Peer& peer, LoopbackPacket& packet);
    void CheckTimers(std::uint64_t now);
    // The connected peer a packet comes from; null for a stranger or a stale connection.
    Peer* FindFrom(const LoopbackPacket& packet, std::uint64_t now);
    void CompleteConnect(Peer& peer, PeerId remoteId, std::uint64_t now);
    LoopbackPacket To(const Peer& peer, LoopbackPacket::Kind kind) const;
    void Post(Peer& peer, LoopbackPacket packet);
    void SendPing(Peer& peer, std::uint64_t now);
    void Finish(PeerId id, DisconnectReason reason, std::uint32_t code = 0);
    void Trace(const char* what, const Peer& peer, Channel channel, std::size_t size) const;

    HostConfig config_;
    LoopbackNetwork& network_;
    std::uint16_t port_;
    PeerId nextPeerId_ = 1;
    std::map<PeerId, Peer> peers_;  // ordered, so that timers fire in a repeatable order
    std::deque<TransportEvent> events_;
    TransportStats stats_;
};

}  // namespace net
