/*
 * Turns calls on one host into packets on the simulated network, and arrived packets and expired
 * timers into a queue of events. Connect, Send and Disconnect post at once, while receiving
 * happens only through Service: when the queue is empty it calls Pump, which passes the arrived
 * packets to Handle and then runs CheckTimers. A peer stays in peers_ until Finish queues its
 * Disconnect event and erases it, so no Peer reference may be used after Finish. A host that stops
 * calling Service neither answers pings nor notices timeouts.
 */
#include "platform/net/transport/LoopbackTransport.h"

#include <cmath>
#include <utility>
#include <vector>

namespace net {

using Kind = LoopbackPacket::Kind;

// The port is claimed before the object exists, so a failed claim yields null and no destructor
// runs that would detach a port held by another host.
std::unique_ptr<LoopbackTransport> LoopbackTransport::Create(const HostConfig& in) {
    HostConfig config = WithDefaults(in);
    if (!config.loopback) {
        config.log(engine::LogLevel::Error, "loopback transport: no network to attach to");
        return nullptr;
    }
    const std::uint16_t port = config.loopback->Attach(config.bind.port);
    if (port == 0) {
        config.log(engine::LogLevel::Error,
                   "loopback transport: port " + std::to_string(config.bind.port) + " is taken");
        return nullptr;
    }
    // The constructor is private, which rules out std::make_unique. It also dereferences
    // config.loopback, so the null check above must come first.
    return std::unique_ptr<LoopbackTransport>(new LoopbackTransport(config, port));
}

LoopbackTransport::LoopbackTransport(const HostConfig& config, std::uint16_t port)
    : config_(config), network_(*config.loopback), port_(port) {}

// Peers still connecting, or already sent a Disconnect, get nothing here. Detach discards only
// packets bound for this port, so the ones just posted stay on the wire for their receivers.
LoopbackTransport::~LoopbackTransport() {
    for (auto& [id, peer] : peers_) {
        if (peer.state != State::Connected) continue;
        LoopbackPacket packet = To(peer, Kind::Disconnect);
        packet.sequence = peer.nextReliableOut++;
        network_.Post(std::move(packet));
    }
    network_.Detach(port_);
}

// A returned id means only that the attempt has started. If the request exhausts its
// retransmissions, Post marks the peer broken and the next CheckTimers reports ConnectFailed
// without waiting for the deadline.
PeerId LoopbackTransport::Connect(const Address& address) {
    if (address.port == 0 || peers_.size() >= config_.maxPeers) {
        config_.log(engine::LogLevel::Warning, "loopback transport: cannot connect to port " +
                                                   std::to_string(address.port) +
                                                   " (no port or no free peer)");
        return kNoPeer;
    }
    const std::uint64_t now = network_.NowMs();
    Peer peer;
    peer.id = nextPeerId_++;
    peer.remotePort = address.port;
    peer.state = State::Connecting;
    peer.deadlineMs = now + config_.connectTimeoutMs;
    peer.lastHeardMs = now;
    // From here on the map's entry must be used, not the moved-from local: Post may set `broken`,
    // and that has to land in the stored peer. References into a std::map survive later
    // insertions.
    Peer& stored = peers_.emplace(peer.id, std::move(peer)).first->second;
    Post(stored, To(stored, Kind::ConnectRequest));
    return stored.id;
}

// True means the packet was numbered and handed to the network, not that it will arrive. A
// reliable packet that cannot get through still returns true here, and the peer ends with Timeout
// at the next CheckTimers.
bool LoopbackTransport::Send(PeerId id, Channel channel, std::span<const std::uint8_t> bytes) {
    auto it = peers_.find(id);
    if (it == peers_.end() || it->second.state != State::Connected) return false;
    if (static_cast<std::size_t>(channel) >= kChannelCount) return false;
    if (bytes.size() > config_.maxPacketBytes) {
        config_.log(engine::LogLevel::Warning,
                    "loopback transport: packet of " + std::to_string(bytes.size()) +
                        " bytes is over the limit of " + std::to_string(config_.maxPacketBytes));
        return false;
    }
    Peer& peer = it->second;
    LoopbackPacket packet = To(peer, Kind::Data);
    packet.channel = channel;
    // Numbers are taken only after every check has passed, since a rejected reliable packet that
    // used one would leave a gap the receiver waits on. Reliable numbers start at 0, matching
    // nextReliableIn; sequenced ones start at 1 because the receiver drops anything not above
    // lastSequencedIn, which starts at 0.
    switch (channel) {
        case Channel::Reliable:
            packet.sequence = peer.nextReliableOut++;
            break;
        case Channel::Sequenced:
            packet.sequence = peer.nextSequencedOut++;
            break;
        case Channel::Voice:
            packet.sequence = peer.nextVoiceOut++;
            break;
    }
    packet.bytes.assign(bytes.begin(), bytes.end());
    Trace("send", peer, channel, bytes.size());
    ++stats_.packetsSent;
    stats_.bytesSent += bytes.size();
    Post(peer, std::move(packet));
    return true;
}

bool LoopbackTransport::Disconnect(PeerId id, std::uint32_t code) {
    if (code > kMaxDisconnectCode) {
        config_.log(engine::LogLevel::Error, "loopback transport: disconnect code " + std::to_string(code) +
                                                 " is over " + std::to_string(kMaxDisconnectCode));
        return false;
    }
    auto it = peers_.find(id);
    if (it == peers_.end()) return false;
    Peer& peer = it->second;
    switch (peer.state) {
        // No Disconnect packet goes out, so `code` is not used in this state. Finish erases the
        // entry `peer` refers to.
        case State::Connecting:
            // A late acceptance is answered with a disconnect (see Handle), so nothing is sent now.
            Finish(id, DisconnectReason::Local);
            return true;
        case State::Connected: {
            LoopbackPacket packet = To(peer, Kind::Disconnect);
            // Sharing the reliable count places the disconnect behind the data: after packets 0, 1
            // and 2 it gets number 3, and the receiver acts on it only once those three are
            // processed.
            packet.sequence = peer.nextReliableOut++;
            packet.code = code;
            Post(peer, std::move(packet));
            peer.state = State::Disconnecting;
            peer.deadlineMs = network_.NowMs() + config_.disconnectGraceMs;
            return true;
        }
        case State::Disconnecting:
            return false;
    }
    return false;
}

// Queued events are handed out before the network is polled again, so peer state can run ahead of
// them: a peer may already be gone from peers_ while its Disconnect event is still waiting here.
bool LoopbackTransport::Service(std::uint32_t, TransportEvent& event) {
    if (events_.empty()) Pump();
    if (events_.empty()) return false;
    event = std::move(events_.front());
    events_.pop_front();
    return true;
}

bool LoopbackTransport::IsConnected(PeerId id) const {
    auto it = peers_.find(id);
    return it != peers_.end() && it->second.state == State::Connected;
}

std::uint32_t LoopbackTransport::RoundTripMs(PeerId id) const {
    auto it = peers_.find(id);
    if (it == peers_.end() || !it->second.hasRtt) return 0;
    return static_cast<std::uint32_t>(std::lround(it->second.rttMs));
}

std::optional<Address> LoopbackTransport::PeerAddress(PeerId id) const {
    auto it = peers_.find(id);
    if (it == peers_.end()) return std::nullopt;
    return Address{"loopback", it->second.remotePort};
}

// The figure is the whole backlog of the remote port, so packets sent to it by other hosts count
// too.
std::size_t LoopbackTransport::QueuedBytes(PeerId id) const {
    auto it = peers_.find(id);
    return it == peers_.end() ? 0 : network_.PendingBytes(it->second.remotePort);
}

// Packets are handled before timers are checked, so an acceptance or ping that has already arrived
// counts even when the clock jumped past the deadline in one step.
void LoopbackTransport::Pump() {
    const std::uint64_t now = network_.NowMs();
    std::vector<LoopbackPacket> arrived = network_.TakeArrived(port_);
    for (LoopbackPacket& packet : arrived)
        Handle(packet, now);
    CheckTimers(now);
}

// The port is compared as well as the id because each host numbers its own peers from 1, so
// packets from different hosts can carry the same ids. A call can change state: for a connecting
// peer it queues the Connect event, ahead of whatever the packet itself produces.
LoopbackTransport::Peer* LoopbackTransport::FindFrom(const LoopbackPacket& packet, std::uint64_t now) {
    auto it = peers_.find(packet.toPeer);
    if (it == peers_.end() || it->second.remotePort != packet.fromPort) return nullptr;
    Peer& peer = it->second;
    if (peer.state == State::Connecting) {
        // Traffic from the acceptor that overtook its acceptance completes the connection as the
        // acceptance would have; dropping it would leave a gap in the reliable stream.
        CompleteConnect(peer, packet.fromPeer, now);
        return &peer;
    }
    return peer.remoteId == packet.fromPeer ? &peer : nullptr;
}

// Both ends come through here, the acceptor right after posting its acceptance. The immediate ping
// gives an early round-trip sample and starts the ping interval.
void LoopbackTransport::CompleteConnect(Peer& peer, PeerId remoteId, std::uint64_t now) {
    peer.remoteId = remoteId;
    peer.state = State::Connected;
    peer.lastHeardMs = now;
    TransportEvent event;
    event.type = EventType::Connect;
    event.peer = peer.id;
    events_.push_back(std::move(event));
    SendPing(peer, now);
}

void LoopbackTransport::Handle(LoopbackPacket& packet, std::uint64_t now) {
    if (packet.bytes.size() > config_.maxPacketBytes) {
        config_.log(engine::LogLevel::Warning, "loopback transport: dropped a packet of " +
                                                   std::to_string(packet.bytes.size()) +
                                                   " bytes (over the limit)");
        return;
    }
    switch (packet.kind) {
        case Kind::ConnectRequest: {
            // remoteId is the initiator's own id for the connection, so port and id together
            // identify one attempt. Two attempts from the same host have different ids and each
            // get a peer.
            for (const auto& [id, peer] : peers_) {
                if (peer.remotePort == packet.fromPort && peer.remoteId == packet.fromPeer) return;  // a copy
            }
            if (!config_.acceptIncoming || peers_.size() >= config_.maxPeers) {
                // Built by hand because no Peer exists for To to read. There is also none to mark
                // broken, so the result of Post is ignored.
                LoopbackPacket refuse;
                refuse.kind = Kind::ConnectRefuse;
                refuse.fromPort = port_;
                refuse.toPort = packet.fromPort;
                refuse.toPeer = packet.fromPeer;
                network_.Post(std::move(refuse));
                return;
            }
            Peer peer;
            peer.id = nextPeerId_++;
            peer.remotePort = packet.fromPort;
            peer.remoteId = packet.fromPeer;
            Peer& stored = peers_.emplace(peer.id, std::move(peer)).first->second;
            Post(stored, To(stored, Kind::ConnectAccept));
            CompleteConnect(stored, packet.fromPeer, now);
            return;
        }
        case Kind::ConnectAccept: {
            auto it = peers_.find(packet.toPeer);
            if (it == peers_.end()) {
                // The attempt was cancelled or timed out here: release the acceptor's peer now
                // rather than after its timeout. Nothing has been sent on this connection yet, so
                // the disconnect is the first packet of its reliable stream.
                LoopbackPacket release;
                release.kind = Kind::Disconnect;
                release.fromPort = port_;
                release.toPort = packet.fromPort;
                release.fromPeer = packet.toPeer;
                release.toPeer = packet.fromPeer;
                network_.Post(std::move(release));
                return;
            }
            // An acceptance that arrives after other traffic has completed the connection finds
            // the peer Connected and is ignored, so Connect is reported once.
            if (it->second.remotePort == packet.fromPort && it->second.state == State::Connecting) {
                CompleteConnect(it->second, packet.fromPeer, now);
            }
            return;
        }
        case Kind::ConnectRefuse: {
            auto it = peers_.find(packet.toPeer);
            if (it != peers_.end() && it->second.remotePort == packet.fromPort &&
                it->second.state == State::Connecting) {
                Finish(it->first, DisconnectReason::Refused);
            }
            return;
        }
        case Kind::DisconnectAck: {
            Peer* peer = FindFrom(packet, now);
            if (peer && peer->state == State::Disconnecting) Finish(peer->id, DisconnectReason::Local);
            return;
        }
        // The stamp goes back unchanged, so the sender measures the round trip against its own
        // earlier reading. A disconnecting peer is still answered.
        case Kind::Ping: {
            Peer* peer = FindFrom(packet, now);
            if (!peer) return;
            peer->lastHeardMs = now;
            LoopbackPacket pong = To(*peer, Kind::Pong);
            pong.stampMs = packet.stampMs;
            network_.Post(std::move(pong));
            return;
        }
        case Kind::Pong: {
            Peer* peer = FindFrom(packet, now);
            // The difference below is unsigned, and a stamp ahead of `now` would wrap to a huge
            // sample.
            if (!peer || packet.stampMs > now) return;
            peer->lastHeardMs = now;
            // The first sample is taken whole. After that, an estimate of 80 and a sample of 120
            // give 80 + 40 / 8 = 85.
            const double sample = static_cast<double>(now - packet.stampMs);
            // The same smoothing as a UDP transport's: new samples move the estimate by an eighth.
            peer->rttMs = peer->hasRtt ? peer->rttMs + (sample - peer->rttMs) / 8.0 : sample;
            peer->hasRtt = true;
            return;
        }
        case Kind::Data:
        case Kind::Disconnect:
            break;
    }

    Peer* peer = FindFrom(packet, now);
    if (!peer) return;
    peer->lastHeardMs = now;
    if (packet.kind == Kind::Disconnect || packet.channel == Channel::Reliable) {
        HandleReliable(*peer, packet);
        return;
    }
    // Only unreliable data stops here while disconnecting. Reliable packets have gone to
    // HandleReliable above, because the peer's own Disconnect may be waiting behind them in the
    // sequence.
    if (peer->state != State::Connected) return;
    if (packet.channel == Channel::Sequenced) {
        if (packet.sequence <= peer->lastSequencedIn) return;  // older than one delivered, or a copy
        peer->lastSequencedIn = packet.sequence;
    } else {
        // With a window of 4 and newest number 10, packets up to 6 are refused and 7 to 10 are
        // checked against the set. The `newest > window` test keeps the unsigned subtraction from
        // wrapping early on.
        const std::uint64_t window = tunables::kLoopbackVoiceWindow;
        const std::uint64_t newest = peer->voiceSeen.empty() ? 0 : *peer->voiceSeen.rbegin();
        if (newest > window && packet.sequence <= newest - window) return;  // too old to tell
        if (!peer->voiceSeen.insert(packet.sequence).second) return;        // a copy
        const std::uint64_t top = *peer->voiceSeen.rbegin();
        // Trimming uses the same bound as the refusal above, so a number forgotten here can't be
        // accepted again as new.
        while (top > window && *peer->voiceSeen.begin() <= top - window)
            peer->voiceSeen.erase(peer->voiceSeen.begin());
    }
    Trace("receive", *peer, packet.channel, packet.bytes.size());
    ++stats_.packetsReceived;
    stats_.bytesReceived += packet.bytes.size();
    TransportEvent event;
    event.type = EventType::Receive;
    event.peer = peer->id;
    event.channel = packet.channel;
    event.bytes = std::move(packet.bytes);
    events_.push_back(std::move(event));
}

// Every new packet goes through the reorder buffer, even one that is next in line. If 2 is
// expected and 3 arrives, 3 is held; when 2 arrives the loop delivers both and expects 4.
void LoopbackTransport::HandleReliable(Peer& peer, LoopbackPacket& packet) {
    if (packet.sequence < peer.nextReliableIn || peer.reorder.count(packet.sequence)) return;  // a copy
    peer.reorder.emplace(packet.sequence, std::move(packet));
    while (!peer.reorder.empty() && peer.reorder.begin()->first == peer.nextReliableIn) {
        LoopbackPacket next = std::move(peer.reorder.begin()->second);
        peer.reorder.erase(peer.reorder.begin());
        ++peer.nextReliableIn;
        if (next.kind == Kind::Disconnect) {
            // Posted before Finish because To reads the peer's ids. If the acknowledgement does
            // not arrive, the other side ends at its grace deadline.
            network_.Post(To(peer, Kind::DisconnectAck));
            // Both sides disconnecting at once: this side asked first as far as it knows.
            if (peer.state == State::Disconnecting) {
                Finish(peer.id, DisconnectReason::Local);
            } else {
                Finish(peer.id, DisconnectReason::Remote, next.code);
            }
            return;  // `peer` is gone
        }
        // The number has already been consumed, so the loop moves on and can still reach the
        // peer's Disconnect further along.
        if (peer.state != State::Connected) continue;  // data after our own Disconnect is dropped
        Trace("receive", peer, Channel::Reliable, next.bytes.size());
        ++stats_.packetsReceived;
        stats_.bytesReceived += next.bytes.size();
        TransportEvent event;
        event.type = EventType::Receive;
        event.peer = peer.id;
        event.channel = Channel::Reliable;
        event.bytes = std::move(next.bytes);
        events_.push_back(std::move(event));
    }
}

void LoopbackTransport::CheckTimers(std::uint64_t now) {
    // Ended peers are collected first, because Finish erases from peers_ and would invalidate the
    // iterator of the running loop.
    std::vector<std::pair<PeerId, DisconnectReason>> finished;
    for (auto& [id, peer] : peers_) {
        switch (peer.state) {
            case State::Connecting:
                if (peer.broken || now >= peer.deadlineMs)
                    finished.emplace_back(id, DisconnectReason::ConnectFailed);
                break;
            case State::Connected:
                // Silence is tested before the ping is due, and reaching a limit exactly counts:
                // with a ping interval of 1000 and a ping at 5000, the next goes out at 6000, not
                // at 5999.
                if (peer.broken || now - peer.lastHeardMs >= config_.peerTimeoutMs) {
                    finished.emplace_back(id, DisconnectReason::Timeout);
                } else if (now - peer.lastPingMs >= config_.pingIntervalMs) {
                    SendPing(peer, now);
                }
                break;
            case State::Disconnecting:
                if (now >= peer.deadlineMs) finished.emplace_back(id, DisconnectReason::Local);
                break;
        }
    }
    for (const auto& [id, reason] : finished)
        Finish(id, reason);
}

// Fills in only the kind and the addressing; sequence, code, stamp and bytes keep their defaults
// until the caller sets them. For a connecting peer toPeer is still kNoPeer.
LoopbackPacket LoopbackTransport::To(const Peer& peer, Kind kind) const {
    LoopbackPacket packet;
    packet.kind = kind;
    packet.fromPort = port_;
    packet.toPort = peer.remotePort;
    packet.fromPeer = peer.id;
    packet.toPeer = peer.remoteId;
    return packet;
}

// A failure is only recorded, and CheckTimers acts on it later, so callers can keep using `peer`
// after this returns.
void LoopbackTransport::Post(Peer& peer, LoopbackPacket packet) {
    if (!network_.Post(std::move(packet))) peer.broken = true;
}

void LoopbackTransport::SendPing(Peer& peer, std::uint64_t now) {
    LoopbackPacket ping = To(peer, Kind::Ping);
    ping.stampMs = now;
    peer.lastPingMs = now;
    // Pings are unreliable, so a lost one is no sign of a broken connection and the result is not
    // kept.
    network_.Post(std::move(ping));
}

// `id` is taken by value because callers pass peer.id or the map's key, which the erase below
// destroys.
void LoopbackTransport::Finish(PeerId id, DisconnectReason reason, std::uint32_t code) {
    TransportEvent event;
    event.type = EventType::Disconnect;
    event.peer = id;
    event.reason = reason;
    event.code = code;
    events_.push_back(std::move(event));
    peers_.erase(id);
}

void LoopbackTransport::Trace(const char* what, const Peer& peer, Channel channel, std::size_t size) const {
    if (!config_.tracePackets) return;
    config_.log(engine::LogLevel::Debug, "loopback :" + std::to_string(port_) + " " + what + " peer " +
                                             std::to_string(peer.id) + " channel " +
                                             std::to_string(static_cast<int>(channel)) + " " +
                                             std::to_string(size) + " bytes");
}

}  // namespace net
