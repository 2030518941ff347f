/*
 * Runs a UDP host on ENet and turns ENet's events into TransportEvents that name peers by PeerId.
 * Each peer is tied to its id both ways: the peers map leads from the id to a Record, and the
 * ENetPeer's data field carries the id back, with kNoPeer marking a peer that has been reported
 * ended or was not taken on. Connect and Disconnect start a change whose outcome arrives through
 * Service, which the caller repeats until it returns false. Connecting and disconnecting peers
 * also carry a deadline, so they end even if the other side stays silent. Only the library count
 * has a lock, so calls on one host must not overlap.
 */
#include "platform/net/transport/EnetTransport.h"

#include <enet/enet.h>

#include <algorithm>
#include <cstdint>
#include <deque>
#include <map>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace net {

namespace {

// ENet's library state is per process, not per world, so this count is too: the one place in
// platform/net with process-wide mutable state, guarded by its own lock.
struct LibraryUse {
    // Held across the ENet start and stop calls as well as the count, so a second host cannot go
    // ahead while the first is still starting the library.
    std::mutex mutex;
    int users = 0;
};

// A function-local static is built on first use, and C++ makes that safe when several threads
// arrive at once.
LibraryUse& Library() {
    static LibraryUse use;
    return use;
}

// A failed start leaves the count at 0, so the next host tries again.
bool AcquireLibrary() {
    LibraryUse& library = Library();
    std::lock_guard lock(library.mutex);
    if (library.users == 0 && enet_initialize() != 0) return false;
    ++library.users;
    return true;
}

// Must follow exactly one successful AcquireLibrary; an extra call would stop ENet under hosts
// that still use it.
void ReleaseLibrary() {
    LibraryUse& library = Library();
    std::lock_guard lock(library.mutex);
    if (--library.users == 0) enet_deinitialize();
}

// What a disconnect carries on the wire: the top bit says it comes from this transport (ENet
// reports its own timeouts with 0), the next one marks a refusal, the rest is the caller's code.
constexpr enet_uint32 kFromTransport = 1u << 31;
// A refusal travels as 0xC0000000 and a disconnect with code 5 as 0x80000005, so even code 0
// differs from the plain 0 of a timeout.
constexpr enet_uint32 kRefusal = 1u << 30;

// A dotted IPv4 address, or (when `lookUp`) a name to resolve, which may block on the resolver.
bool Resolve(const Address& address, bool lookUp, ENetAddress& out) {
    // ENet takes the port in host byte order and converts it itself.
    out.port = address.port;
    if (address.host.empty()) {
        out.host = ENET_HOST_ANY;
        return true;
    }
    // The dotted form is tried first, so a literal address does not reach the resolver even when
    // lookups are allowed.
    if (enet_address_set_host_ip(&out, address.host.c_str()) == 0) return true;
    return lookUp && enet_address_set_host(&out, address.host.c_str()) == 0;
}

// Flags of 0 mean unreliable but sequenced in ENet: a packet that arrives after a newer one is
// dropped. Unsequenced packets are delivered in whatever order they come.
enet_uint32 PacketFlags(Channel channel) {
    switch (channel) {
        case Channel::Reliable:
            return ENET_PACKET_FLAG_RELIABLE;
        case Channel::Sequenced:
            return 0;
        case Channel::Voice:
            return ENET_PACKET_FLAG_UNSEQUENCED;
    }
    return ENET_PACKET_FLAG_RELIABLE;
}

// The data pointer holds the id itself and is not to be dereferenced. ENet starts its peers with
// null data, which Translate relies on to recognise an incoming connection.
PeerId IdOf(const ENetPeer* peer) {
    return static_cast<PeerId>(reinterpret_cast<std::uintptr_t>(peer->data));
}

// ENet reuses its peer slots without clearing data, so the id has to be reset to kNoPeer whenever
// a peer ends; otherwise the next connection in that slot would carry the old id.
void SetId(ENetPeer* peer, PeerId id) {
    peer->data = reinterpret_cast<void*>(static_cast<std::uintptr_t>(id));
}

}  // namespace

// The whole state of one host. A peer's Record is erased when its Disconnect event is made, so the
// caller sees one such event per peer.
struct EnetTransport::Impl {
    // Outgoing peers start as Connecting, accepted ones directly as Connected. Only Connected
    // peers can send or have received data passed on.
    enum class State : std::uint8_t { Connecting, Connected, Disconnecting };
    struct Record {
        // Owned by the ENet host and valid until that host is destroyed.
        ENetPeer* peer = nullptr;
        State state = State::Connecting;
        std::uint64_t deadlineMs = 0;           // Connecting: attempt fails; Disconnecting: forced
        enet_uint32 wireCode = kFromTransport;  // Disconnecting: what the disconnect carries
    };

    HostConfig config;
    // Owned. Stays null when binding fails, which the destructor has to allow for.
    ENetHost* host = nullptr;
    std::uint16_t port = 0;
    // Shared by outgoing and accepted peers and counted upwards, so an id kept after its peer
    // ended finds no record rather than a newer peer.
    PeerId nextId = 1;
    std::map<PeerId, Record> peers;
    // Deadlines of connecting and disconnecting peers, earliest first; an entry whose peer is gone
    // or moved on is dropped when it comes up. Connected peers have none, so checking costs per
    // expiring entry, not per peer.
    std::multimap<std::uint64_t, PeerId> deadlines;
    std::deque<TransportEvent> pending;  // events this host made itself (deadlines, cancels)
    // Network passes in the current round of Service calls, and whether one of them read the
    // socket to its end (it returned a received packet, which ENet hands out after reading).
    static constexpr int kMaxPassesPerRound = 64;
    static constexpr enet_uint32 kDatagramsPerPass = 256;  // what one ENet service reads at most
    // A round spans several Service calls, since each returns at most one event, so this progress
    // must outlive a single call.
    int passes = 0;
    bool receivedThisRound = false;

    // Runs also when Create fails to bind, so the library use taken before construction is
    // returned in every case. The peers are told before the host goes, and no events are made
    // because nobody can collect them.
    ~Impl() {
        if (host) {
            for (auto& [id, record] : peers) {
                SetId(record.peer, kNoPeer);
                enet_peer_disconnect_now(record.peer, kFromTransport);
            }
            enet_host_flush(host);
            enet_host_destroy(host);
        }
        // Comes last, since ENet must still be running while the host is destroyed.
        ReleaseLibrary();
    }

    std::uint64_t Now() const { return config.clockMs(); }

    // The pointer stays valid while other peers come and go, because std::map does not move its
    // nodes.
    const Record* Find(PeerId id) const {
        auto it = peers.find(id);
        return it == peers.end() ? nullptr : &it->second;
    }

    void ApplyPeerSettings(ENetPeer* peer) const {
        // With the minimum and maximum equal, ENet's retry limit no longer decides: a peer times
        // out once a reliable packet has gone unacknowledged for peerTimeoutMs. The pings give an
        // idle peer something to acknowledge.
        enet_peer_timeout(peer, ENET_PEER_TIMEOUT_LIMIT, config.peerTimeoutMs, config.peerTimeoutMs);
        enet_peer_ping_interval(peer, config.pingIntervalMs);
    }

    // A peer's last event; the peer is forgotten.
    TransportEvent Ended(PeerId id, DisconnectReason reason, std::uint32_t code = 0) {
        TransportEvent event;
        event.type = EventType::Disconnect;
        event.peer = id;
        event.reason = reason;
        event.code = code;
        // Invalidates every reference and iterator to this Record, so callers must finish with the
        // record first.
        peers.erase(id);
        return event;
    }
    // For endings decided on this side, where no ENet event will follow; the next Service calls
    // hand them out.
    void Finish(PeerId id, DisconnectReason reason) { pending.push_back(Ended(id, reason)); }

    // An earlier entry for the same peer stays in the map. The copy in the record tells
    // CheckDeadlines which entry still counts.
    void SetDeadline(PeerId id, Record& record, std::uint64_t deadlineMs) {
        record.deadlineMs = deadlineMs;
        deadlines.emplace(deadlineMs, id);
    }

    void CheckDeadlines() {
        const std::uint64_t now = Now();
        // The map is sorted, so one look at the first entry settles the common case.
        if (deadlines.empty() || deadlines.begin()->first > now) return;
        std::vector<std::pair<PeerId, DisconnectReason>> expired;
        while (!deadlines.empty() && deadlines.begin()->first <= now) {
            const auto [due, id] = *deadlines.begin();
            deadlines.erase(deadlines.begin());
            auto it = peers.find(id);
            if (it == peers.end()) continue;
            Record& record = it->second;
            // Example: an attempt due at 5000 connects, then is disconnected at 4900 with 500 ms
            // of grace. The entry for 5000 no longer matches the record's 5400 and is dropped; the
            // one for 5400 acts.
            if (record.state == State::Connected || record.deadlineMs != due) continue;
            SetId(record.peer, kNoPeer);
            if (record.state == State::Connecting) {
                // Resets without notifying the other side and without an ENet event, so the ending
                // is reported through Finish.
                enet_peer_reset(record.peer);
                expired.emplace_back(id, DisconnectReason::ConnectFailed);
            } else {
                // The grace ran out before the acknowledgement came. The notice is sent once more
                // with the caller's code, and the peer is dropped without waiting.
                enet_peer_disconnect_now(record.peer, record.wireCode);
                expired.emplace_back(id, DisconnectReason::Local);
            }
        }
        for (const auto& [id, reason] : expired)
            Finish(id, reason);
    }

    bool PopPending(TransportEvent& event) {
        if (pending.empty()) return false;
        event = std::move(pending.front());
        pending.pop_front();
        return true;
    }

    void Trace(const char* what, PeerId id, Channel channel, std::size_t size) const {
        // Leaves before any text is built, so packets cost nothing extra with tracing off.
        if (!config.tracePackets) return;
        config.log(engine::LogLevel::Debug, "enet :" + std::to_string(port) + " " + what + " peer " +
                                                std::to_string(id) + " channel " +
                                                std::to_string(static_cast<int>(channel)) + " " +
                                                std::to_string(size) + " bytes");
    }

    // Turns one ENet event into ours; false when it is swallowed (refused or stale peers).
    bool Translate(ENetEvent& e, TransportEvent& event) {
        switch (e.type) {
            case ENET_EVENT_TYPE_CONNECT: {
                // Connect stores an id before the handshake starts, so a peer without one was
                // started by the other side.
                const PeerId known = IdOf(e.peer);
                if (known != kNoPeer) {
                    auto it = peers.find(known);
                    if (it == peers.end() || it->second.state != State::Connecting) return false;
                    it->second.state = State::Connected;
                    event = TransportEvent{};
                    event.type = EventType::Connect;
                    event.peer = known;
                    return true;
                }
                if (!config.acceptIncoming || peers.size() >= config.maxPeers) {
                    // The peer was given no id or record, so nothing about it reaches the caller
                    // here. The refusal bit lets the other side report Refused instead of Remote.
                    enet_peer_disconnect_now(e.peer, kFromTransport | kRefusal);
                    return false;
                }
                const PeerId id = nextId++;
                SetId(e.peer, id);
                ApplyPeerSettings(e.peer);
                // The deadline of 0 is a placeholder, as connected peers have no entry in
                // deadlines.
                peers[id] = Record{e.peer, State::Connected, 0};
                event = TransportEvent{};
                event.type = EventType::Connect;
                event.peer = id;
                return true;
            }
            case ENET_EVENT_TYPE_DISCONNECT: {
                const PeerId id = IdOf(e.peer);
                auto it = peers.find(id);
                // The end of a peer that was already reported, or was refused and so had no
                // record, is swallowed.
                if (id == kNoPeer || it == peers.end()) return false;
                SetId(e.peer, kNoPeer);
                const bool ours = (e.data & kFromTransport) != 0;
                const bool refused = ours && (e.data & kRefusal) != 0;
                DisconnectReason reason = DisconnectReason::Timeout;
                std::uint32_t code = 0;
                switch (it->second.state) {
                    case State::Connecting:
                        // An attempt that ends without the refusal bit counts as failed whatever
                        // ended it, and any code from the other side is not passed on.
                        reason = refused ? DisconnectReason::Refused : DisconnectReason::ConnectFailed;
                        break;
                    case State::Disconnecting:
                        // The caller asked for this, so acknowledgement, timeout and a
                        // simultaneous disconnect by the other side all read as Local.
                        reason = DisconnectReason::Local;
                        break;
                    case State::Connected:
                        // A refusal can arrive in this state too, because ENet's handshake
                        // completes before the other host decides.
                        if (refused) {
                            reason = DisconnectReason::Refused;
                        } else if (ours) {
                            reason = DisconnectReason::Remote;
                            // Masks off the flag bits so that only the remote caller's code
                            // remains.
                            code = e.data & kMaxDisconnectCode;
                        } else {
                            reason = DisconnectReason::Timeout;
                        }
                        break;
                }
                event = Ended(id, reason, code);
                return true;
            }
            case ENET_EVENT_TYPE_RECEIVE: {
                const PeerId id = IdOf(e.peer);
                // Data still arriving from a peer that is being disconnected is dropped. The
                // channel is checked before the number is cast to Channel.
                const Record* record = Find(id);
                const bool wanted =
                    record && record->state == State::Connected && e.channelID < kChannelCount;
                if (wanted) {
                    // The event's buffer is kept: its capacity serves the next packets.
                    event.type = EventType::Receive;
                    // The fields are set one by one because assigning a fresh TransportEvent would
                    // throw away the buffer's capacity.
                    event.peer = id;
                    event.channel = static_cast<Channel>(e.channelID);
                    event.reason = DisconnectReason::Local;
                    event.code = 0;
                    event.bytes.assign(e.packet->data, e.packet->data + e.packet->dataLength);
                    Trace("receive", id, event.channel, event.bytes.size());
                }
                // ENet hands the packet over with the event, so it is freed whether wanted or not;
                // the bytes were copied above.
                enet_packet_destroy(e.packet);
                return wanted;
            }
            case ENET_EVENT_TYPE_NONE:
                break;
        }
        return false;
    }
};

EnetTransport::EnetTransport(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

// Defined here because unique_ptr needs the complete Impl to destroy it, and the header only
// declares it.
EnetTransport::~EnetTransport() = default;

std::unique_ptr<EnetTransport> EnetTransport::Create(const HostConfig& in) {
    // Comes first, since the failure paths below already call config.log and a host needs clockMs.
    HostConfig config = WithDefaults(in);
    const std::string where =
        (config.bind.host.empty() ? "*" : config.bind.host) + ":" + std::to_string(config.bind.port);
    ENetAddress address{};
    // No name lookup for the bind address, so creating a host does not block on the resolver.
    if (!Resolve(config.bind, false, address)) {
        config.log(engine::LogLevel::Error, "enet transport: cannot resolve " + where);
        return nullptr;
    }
    // Taken after the address check, so a bad address needs no release. Every return below leaves
    // the release to Impl.
    if (!AcquireLibrary()) {
        config.log(engine::LogLevel::Error, "enet transport: the library failed to start");
        return nullptr;
    }
    auto impl = std::make_unique<Impl>();  // releases the library from here on
    impl->config = config;
    impl->host = enet_host_create(&address, config.maxPeers, kChannelCount, config.incomingBytesPerSecond,
                                  config.outgoingBytesPerSecond);
    if (!impl->host) {
        config.log(engine::LogLevel::Error, "enet transport: cannot bind " + where);
        return nullptr;
    }
    if (config.socketBufferBytes > 0) {
        // Capped to fit the int that ENet takes: 3000000000 becomes 1073741824. The results of
        // both calls are ignored, so a refused size leaves the host running with the system's
        // buffers.
        const int bytes = static_cast<int>(std::min<std::uint32_t>(config.socketBufferBytes, 1u << 30));
        enet_socket_set_option(impl->host->socket, ENET_SOCKOPT_RCVBUF, bytes);
        enet_socket_set_option(impl->host->socket, ENET_SOCKOPT_SNDBUF, bytes);
    }
    impl->host->maximumPacketSize = config.maxPacketBytes;
    // What a peer may make this host hold for it: partly reassembled and undelivered packets.
    impl->host->maximumWaitingData =
        std::max<std::size_t>(tunables::kMaxWaitingBytesPerPeer, 2u * config.maxPacketBytes);
    ENetAddress bound{};
    // With port 0 the system picks the port, so the real one is read back from the socket.
    impl->port = enet_socket_get_address(impl->host->socket, &bound) == 0 ? bound.port : address.port;
    return std::unique_ptr<EnetTransport>(new EnetTransport(std::move(impl)));
}

std::uint16_t EnetTransport::Port() const {
    return impl_->port;
}

// May block while a name is resolved, but not for the connection itself. A returned id is later
// answered by a Connect or Disconnect event from Service; kNoPeer means that no event follows.
PeerId EnetTransport::Connect(const Address& address) {
    ENetAddress target{};
    if (address.host.empty() || address.port == 0 || !Resolve(address, true, target)) {
        impl_->config.log(engine::LogLevel::Warning, "enet transport: cannot connect to '" + address.host +
                                                         ":" + std::to_string(address.port) + "'");
        return kNoPeer;
    }
    // Peers in every state count here, including those still disconnecting.
    if (impl_->peers.size() >= impl_->config.maxPeers) return kNoPeer;
    ENetPeer* peer = enet_host_connect(impl_->host, &target, kChannelCount, 0);
    if (!peer) return kNoPeer;
    const PeerId id = impl_->nextId++;
    // Must be done before the next Service, or Translate would take the finished handshake for an
    // incoming connection.
    SetId(peer, id);
    impl_->ApplyPeerSettings(peer);
    Impl::Record& record = impl_->peers[id] = Impl::Record{peer, Impl::State::Connecting, 0};
    impl_->SetDeadline(id, record, impl_->Now() + impl_->config.connectTimeoutMs);
    return id;
}

// True means that ENet has queued the packet, not that it arrived. It leaves with the next Service
// pass or Flush.
bool EnetTransport::Send(PeerId id, Channel channel, std::span<const std::uint8_t> bytes) {
    const Impl::Record* record = impl_->Find(id);
    if (!record || record->state != Impl::State::Connected) return false;
    if (static_cast<std::size_t>(channel) >= kChannelCount) return false;
    if (bytes.size() > impl_->config.maxPacketBytes) {
        impl_->config.log(engine::LogLevel::Warning,
                          "enet transport: packet of " + std::to_string(bytes.size()) +
                              " bytes is over the limit of " + std::to_string(impl_->config.maxPacketBytes));
        return false;
    }
    // ENet copies the bytes, so the caller's buffer may be reused on return.
    ENetPacket* packet = enet_packet_create(bytes.data(), bytes.size(), PacketFlags(channel));
    if (!packet) return false;
    if (enet_peer_send(record->peer, static_cast<enet_uint8>(channel), packet) != 0) {
        // ENet takes the packet over only when queueing succeeds; after a failure it is still ours
        // to free.
        enet_packet_destroy(packet);
        return false;
    }
    impl_->Trace("send", id, channel, bytes.size());
    return true;
}

std::size_t EnetTransport::SendMany(std::span<const PeerId> ids, Channel channel,
                                    std::span<const std::uint8_t> bytes) {
    if (static_cast<std::size_t>(channel) >= kChannelCount || bytes.size() > impl_->config.maxPacketBytes)
        return 0;
    // One packet, and so one copy of the bytes, is shared by all receivers.
    ENetPacket* packet = enet_packet_create(bytes.data(), bytes.size(), PacketFlags(channel));
    if (!packet) return 0;
    std::size_t sent = 0;
    for (PeerId id : ids) {
        const Impl::Record* record = impl_->Find(id);
        // An unusable id is skipped without stopping the rest: for ids 3, 4 and 5 with 4 still
        // connecting, the result can be 2.
        if (!record || record->state != Impl::State::Connected) continue;
        // ENet counts the peers holding the packet and frees it after the last one.
        if (enet_peer_send(record->peer, static_cast<enet_uint8>(channel), packet) == 0) {
            ++sent;
            impl_->Trace("send", id, channel, bytes.size());
        }
    }
    // No peer took the packet, so nobody else would free it.
    if (packet->referenceCount == 0) enet_packet_destroy(packet);
    return sent;
}

bool EnetTransport::Disconnect(PeerId id, std::uint32_t code) {
    // The code shares its 32 bits with the two flags, so an oversized one could be misread by the
    // other side.
    if (code > kMaxDisconnectCode) {
        impl_->config.log(engine::LogLevel::Error, "enet transport: disconnect code " + std::to_string(code) +
                                                       " is over " + std::to_string(kMaxDisconnectCode));
        return false;
    }
    auto it = impl_->peers.find(id);
    if (it == impl_->peers.end()) return false;
    Impl::Record& record = it->second;
    switch (record.state) {
        case Impl::State::Connecting:
            // There is no connection to close yet, so the attempt is dropped silently and its
            // ending queued at once.
            SetId(record.peer, kNoPeer);
            enet_peer_reset(record.peer);
            impl_->Finish(id, DisconnectReason::Local);
            return true;
        case Impl::State::Connected:
            if (impl_->config.disconnectGraceMs == 0) {
                // Without grace nothing is waited for, and packets still queued for this peer may
                // not arrive.
                SetId(record.peer, kNoPeer);
                enet_peer_disconnect_now(record.peer, kFromTransport | code);
                impl_->Finish(id, DisconnectReason::Local);
                return true;
            }
            // After what is already queued, so that a last reliable message still arrives.
            enet_peer_disconnect_later(record.peer, kFromTransport | code);
            // From here Send refuses the peer and its incoming data is dropped, while the record
            // stays until the acknowledgement or the deadline.
            record.state = Impl::State::Disconnecting;
            record.wireCode = kFromTransport | code;
            impl_->SetDeadline(id, record, impl_->Now() + impl_->config.disconnectGraceMs);
            return true;
        case Impl::State::Disconnecting:
            // The first call stands with its code, and its Disconnect event is still to come.
            return false;
    }
    return false;
}

// Returns one event per call. Events made by this host come first, then what ENet already holds,
// and only then the socket.
bool EnetTransport::Service(std::uint32_t timeoutMs, TransportEvent& event) {
    impl_->CheckDeadlines();
    if (impl_->PopPending(event)) return true;
    ENetEvent e;
    // What ENet already took from the socket comes first, without a walk over the peers.
    while (enet_host_check_events(impl_->host, &e) > 0) {
        if (impl_->Translate(e, event)) return true;
    }
    // One network pass per round (until Service returns false) while the socket keeps up: every
    // pass walks all peers twice, and a pass per packet made acknowledgements leave in datagrams
    // of their own. Another pass follows one that read as much as ENet reads at once (the socket
    // may hold more) or that stopped early at a connection or disconnection.
    while (impl_->passes < Impl::kMaxPassesPerRound && !impl_->receivedThisRound) {
        ++impl_->passes;
        const enet_uint32 before = impl_->host->totalReceivedPackets;
        // Only the first pass of a round may wait. Later passes poll, so timeoutMs is not spent
        // again for each event.
        int result = enet_host_service(impl_->host, &e, impl_->passes == 1 ? timeoutMs : 0);
        if (result < 0) {
            impl_->config.log(engine::LogLevel::Warning, "enet transport: servicing the host failed");
            break;
        }
        // Unsigned subtraction stays right when ENet's 32-bit counter wraps: from 0xFFFFFFF0 to
        // 0xF0 is still 256.
        const bool full = impl_->host->totalReceivedPackets - before >= Impl::kDatagramsPerPass;
        // Nothing happened and the socket was not read to the limit, so the round is over.
        if (result == 0 && !full) break;
        if (result > 0 && e.type == ENET_EVENT_TYPE_RECEIVE && !full) impl_->receivedThisRound = true;
        // Swallowed events do not end the call; ENet's queue is searched on for one the caller
        // should see.
        while (result > 0) {
            if (impl_->Translate(e, event)) return true;
            result = enet_host_check_events(impl_->host, &e);
        }
    }
    // Returns from inside the loops skip this, so the next Service call continues the same round.
    impl_->passes = 0;
    impl_->receivedThisRound = false;
    // The first pass may have waited up to timeoutMs, long enough for a deadline to pass.
    impl_->CheckDeadlines();
    return impl_->PopPending(event);
}

// Sends what is queued without reading the socket or producing events.
void EnetTransport::Flush() {
    enet_host_flush(impl_->host);
}

bool EnetTransport::IsConnected(PeerId id) const {
    const Impl::Record* record = impl_->Find(id);
    return record && record->state == Impl::State::Connected;
}

// ENet's smoothed estimate, which starts from a fixed default until the peer has been measured; 0
// for an unknown id.
std::uint32_t EnetTransport::RoundTripMs(PeerId id) const {
    const Impl::Record* record = impl_->Find(id);
    return record ? record->peer->roundTripTime : 0;
}

std::optional<Address> EnetTransport::PeerAddress(PeerId id) const {
    const Impl::Record* record = impl_->Find(id);
    if (!record) return std::nullopt;
    // Ample for a dotted IPv4 address, which takes at most 15 characters and the terminator.
    char text[64] = {};
    if (enet_address_get_host_ip(&record->peer->address, text, sizeof text) != 0) return std::nullopt;
    return Address{text, record->peer->address.port};
}

// Adds the reliable bytes sent but not yet acknowledged to the payload still waiting in
// outgoingCommands.
std::size_t EnetTransport::QueuedBytes(PeerId id) const {
    const Impl::Record* record = impl_->Find(id);
    if (!record) return 0;
    ENetPeer* peer = record->peer;
    std::size_t bytes = peer->reliableDataInTransit;
    for (ENetListIterator it = enet_list_begin(&peer->outgoingCommands);
         it != enet_list_end(&peer->outgoingCommands); it = enet_list_next(it)) {
        // The cast works because the list node is the first member of ENetOutgoingCommand.
        const auto* command = reinterpret_cast<const ENetOutgoingCommand*>(it);
        // Counts the fragment, not the whole packet: 3000 bytes split into three commands of 1000
        // add 3000, not 9000. Commands without a packet carry no payload.
        if (command->packet) bytes += command->fragmentLength;
    }
    return bytes;
}

std::size_t EnetTransport::PeerCount() const {
    // Includes peers that are still connecting or disconnecting.
    return impl_->peers.size();
}

TransportStats EnetTransport::Stats() const {
    const ENetHost* host = impl_->host;
    // ENet keeps these totals in 32 bits, so on a long-running host they wrap to 0.
    return TransportStats{host->totalSentData, host->totalReceivedData, host->totalSentPackets,
                          host->totalReceivedPackets};
}

}  // namespace net
