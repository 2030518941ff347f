/*
 * Keeps a client's connection to the room server and a local copy of its lobby, room, players and
 * views. Incoming data takes two steps: Service drains the transport, and Receive decodes each
 * packet into inbox_; Poll then applies the queued messages one by one and hands out the resulting
 * events. Room state therefore changes in step with the events the caller sees, while connection
 * loss and ping answers take effect already in Service. Outgoing calls check the state, encode and
 * send, and touch the local copy only after the send succeeded. Some of them write the expected
 * result ahead of the server's answer, and later messages confirm or correct it.
 */
#include "platform/net/client/RoomClient.h"

#include <algorithm>
#include <utility>

#include "platform/net/protocol/MessageCodec.h"
#include "platform/net/transport/CreateTransport.h"

namespace net {

const char* ClientStateName(ClientState state) {
    switch (state) {
        case ClientState::Disconnected:
            return "disconnected";
        case ClientState::Connecting:
            return "connecting";
        case ClientState::Handshaking:
            return "handshaking";
        case ClientState::InLobby:
            return "in-lobby";
        case ClientState::Joining:
            return "joining";
        case ClientState::InRoom:
            return "in-room";
        case ClientState::Leaving:
            return "leaving";
    }
    // Reached only by a value that is no enumerator; without a default case the compiler can warn
    // when a new state is not handled.
    return "?";
}

namespace {

bool IsSceneViewId(std::int32_t id) {
    return id >= 1 && id <= tunables::kMaxSceneViewId;
}

}  // namespace

RoomClient::RoomClient(ClientConfig config) : config_(std::move(config)) {
    // The client only dials out: it takes no incoming connections, and port 0 lets the system
    // choose a free local port. Both override whatever the caller configured.
    config_.host.acceptIncoming = false;
    config_.host.bind.port = 0;
    config_.host = WithDefaults(config_.host);
}

RoomClient::~RoomClient() = default;

void RoomClient::Log(engine::LogLevel level, const std::string& text) const {
    config_.host.log(level, "room client: " + text);
}

// Starts a connection attempt; true means only that it is under way, or that one to the same
// server and version already exists. JoinedLobby from Poll tells that the handshake is complete.
// The nickname is stored before the check, so even a call that keeps the connection changes the
// name used by later create and join requests.
bool RoomClient::Connect(const Address& server, std::string appVersion, std::string nickname) {
    nickname_ = std::move(nickname);
    if (state_ != ClientState::Disconnected) {
        if (server.host == serverAddress_.host && server.port == serverAddress_.port &&
            appVersion == appVersion_)
            return true;
        Disconnect();
    }
    appVersion_ = std::move(appVersion);
    // The transport is created once and kept across Disconnect, which drops only the peer, so a
    // later Connect reuses it.
    if (!host_) {
        host_ = CreateTransport(config_.host);
        if (!host_) return false;
    }
    server_ = host_->Connect(server);
    if (server_ == kNoPeer) return false;
    serverAddress_ = server;
    // Events of an earlier connection may still be queued here, such as a loss not yet polled;
    // left in place, they would be applied to the new connection.
    inbox_.clear();
    lastError_.reset();
    hasRtt_ = false;
    state_ = ClientState::Connecting;
    return true;
}

void RoomClient::Disconnect() {
    if (host_ && server_ != kNoPeer) host_->Disconnect(server_, 0);
    // With no current peer, Service skips whatever the transport still reports about the old one,
    // so a deliberate disconnect raises no event.
    server_ = kNoPeer;
    inbox_.clear();
    Reset(ClientState::Disconnected);
    rooms_.clear();
}

void RoomClient::Reset(ClientState state) {
    state_ = state;
    LeaveRoomState();
}

// Forgets everything that belongs to one room but leaves state_ and inbox_ to the caller. Declared
// scene policies go too, and applying Joined runs this as well, so scene views have to be declared
// after JoinedRoom for their policies to last.
void RoomClient::LeaveRoomState() {
    room_ = CurrentRoom{};
    localActor_ = 0;
    master_ = 0;
    players_.clear();
    pendingWrites_.clear();
    idRanges_.clear();
    blockRequested_ = false;
    views_.clear();
    scenePolicies_.clear();
}

std::uint32_t RoomClient::PingMs() const {
    // Until the first Pong has been measured, the transport's own estimate stands in; with no peer
    // the result is 0.
    if (hasRtt_) return rttMs_;
    return host_ && server_ != kNoPeer ? host_->RoundTripMs(server_) : 0;
}

std::uint32_t RoomClient::ServerTimeMs() const {
    // Added in signed 64 bits because the offset is negative when the server's clock is behind;
    // the cast then wraps like the 32-bit times on the wire.
    return static_cast<std::uint32_t>(static_cast<std::int64_t>(Now()) + serverClockOffsetMs_);
}

void RoomClient::Service() {
    if (!host_) return;
    TransportEvent event;
    while (host_->Service(0, event)) {
        // Events of a peer that has since been replaced or dropped must not change the state of
        // the current connection.
        if (event.peer != server_ || server_ == kNoPeer) continue;
        switch (event.type) {
            case EventType::Connect:
                // Apply accepts Welcome only in this state, so it has to be set before the
                // server's answer can be polled.
                state_ = ClientState::Handshaking;
                SendRaw(msg::Hello{msg::kProtocolVersion, appVersion_, nickname_});
                break;
            // The state and peer change at once, so sends fail from here on, but the event queues
            // behind what arrived earlier. Players and views stay readable until Poll reaches it,
            // although room messages queued ahead of it are no longer applied because the client
            // is not InRoom any more.
            case EventType::Disconnect: {
                event::Disconnected lost;
                lost.reason = event.reason;
                if (lastError_) {
                    lost.hasServerError = true;
                    lost.serverError = lastError_->code;
                }
                Log(engine::LogLevel::Info,
                    std::string("connection lost (") + DisconnectReasonName(event.reason) + ")");
                state_ = ClientState::Disconnected;
                server_ = kNoPeer;
                inbox_.emplace_back(ClientEvent(lost));
                break;
            }
            case EventType::Receive:
                Receive(event);
                break;
        }
    }
    const std::uint64_t now = Now();
    // Pings go out only from Service, so it has to be called more often than the interval for the
    // timing to hold. The time is recorded even if the send fails, which spaces out the attempts.
    if (IsConnected() && server_ != kNoPeer && now - lastPingMs_ >= config_.pingIntervalMs) {
        lastPingMs_ = now;
        SendRaw(msg::Ping{++pingSequence_, static_cast<std::uint32_t>(now)});
    }
}

// Decodes one packet and either answers it on the spot or queues it for Poll. Ping and Pong are
// handled here because time spent waiting in inbox_ would otherwise count as network delay.
void RoomClient::Receive(const TransportEvent& event) {
    // Counted before decoding, so malformed packets are part of the totals too.
    ++stats_.messagesIn;
    stats_.bytesIn += event.bytes.size();
    stats_.received.Add(event.bytes);
    msg::Message message;
    const CodecError error = msg::DecodeMessage(event.bytes, message, config_.limits);
    if (error != CodecError::None) {
        ++stats_.malformed;
        Log(engine::LogLevel::Warning,
            std::string("dropped a malformed message from the server: ") + CodecErrorName(error));
        // One undecodable message is dropped without closing the connection; later packets are
        // handled as usual.
        return;
    }
    // Known at once: the disconnect that often follows in the same service says why.
    if (const auto* error = std::get_if<msg::Error>(&message)) lastError_ = *error;
    if (auto* ping = std::get_if<msg::Ping>(&message)) {
        SendRaw(msg::Pong{ping->sequence, ping->senderTimeMs, static_cast<std::uint32_t>(Now())});
        return;
    }
    if (auto* pong = std::get_if<msg::Pong>(&message)) {
        const std::uint32_t now = static_cast<std::uint32_t>(Now());
        // Unsigned 32-bit subtraction survives the wrap of the clock: sent at 4294967290 and back
        // at 10 gives 16 ms.
        rttMs_ = now - pong->echoedTimeMs;
        hasRtt_ = true;
        // Assumes that both directions take equally long. Sent at 1000, answered at server time
        // 5020 and received at 1040, the round trip is 40 and the offset is 5020 + 20 - 1040 =
        // 4000.
        serverClockOffsetMs_ =
            static_cast<std::int64_t>(pong->responderTimeMs) + rttMs_ / 2 - static_cast<std::int64_t>(Now());
        return;
    }
    if (auto* relay = std::get_if<msg::StreamRelay>(&message)) {
        // One relay carries many views; it is split so that each Poll hands out the data of a
        // single view, in the order of the message.
        for (msg::StreamEntry& entry : relay->entries)
            inbox_.emplace_back(ClientEvent(event::StreamReceived{entry.viewId, std::move(entry.data)}));
        return;
    }
    if (auto* voice = std::get_if<msg::VoiceRelay>(&message)) {
        inbox_.emplace_back(ClientEvent(event::VoiceReceived{voice->sender, std::move(voice->frame)}));
        return;
    }
    inbox_.emplace_back(std::move(message));
}

// Hands out the next event, or returns false once the queue is empty. An item is either a finished
// event or a message still to be applied; messages that yield no event are consumed and the loop
// goes on, so a caller should poll until false.
bool RoomClient::Poll(ClientEvent& out) {
    while (!inbox_.empty()) {
        auto item = std::move(inbox_.front());
        inbox_.pop_front();
        if (auto* ready = std::get_if<ClientEvent>(&item)) {
            // A loss is delivered in any state. Service has already set state_, so only the room
            // data is left to clear, just before the caller sees the event.
            if (std::holds_alternative<event::Disconnected>(*ready)) {
                LeaveRoomState();
            } else if (!InRoom()) {
                continue;  // streams and voice of a room already left
            }
            out = std::move(*ready);
            return true;
        }
        if (Apply(std::get<msg::Message>(item), out)) return true;
    }
    return false;
}

Player* RoomClient::MutablePlayer(std::int32_t actor) {
    for (Player& player : players_) {
        if (player.actor == actor) return &player;
    }
    return nullptr;
}

const Player* RoomClient::FindPlayer(std::int32_t actor) const {
    for (const Player& player : players_) {
        if (player.actor == actor) return &player;
    }
    return nullptr;
}

// Merges a change ordered by the server into the cached player without letting older values
// overwrite local writes still on their way. Say the local player writes a key twice, so its count
// is 2. The echo of the first write lowers it to 1 and is skipped, as is another player's change
// ordered in between; the second echo brings it to 0, and its value is taken. This relies on the
// server echoing the client's own writes.
void RoomClient::ApplyProperties(const msg::PlayerPropertiesChanged& m) {
    Player* player = MutablePlayer(m.actor);
    const Table* changed = m.changed.TryGet<Table>();
    if (!player || !changed) return;
    // Counts are kept per player written to, not per writer, since the local player may also write
    // the properties of others.
    auto& pending = pendingWrites_[m.actor];
    for (const Table::Entry& entry : *changed) {
        auto it = pending.find(entry.key);
        if (it != pending.end()) {
            // Everything the server ordered before our last write is superseded by it, so a
            // value is taken only once our own writes of the key are all confirmed.
            if (m.sender == localActor_) --it->second;
            if (it->second > 0) continue;
            pending.erase(it);
        }
        if (entry.value.IsNull()) {
            player->properties.Remove(entry.key);
        } else {
            player->properties.Set(entry.key, entry.value);
        }
    }
}

// Records an owner, creating the entry if the view is not tracked yet. A scene view usually gets
// its entry here, at its first owner change, and takes over the policy declared for it earlier.
void RoomClient::SetLocalOwner(std::int32_t viewId, std::int32_t owner) {
    auto it = views_.find(viewId);
    if (it == views_.end()) {
        ViewInfo info;
        info.id = viewId;
        info.scene = IsSceneViewId(viewId);
        auto policy = scenePolicies_.find(viewId);
        if (policy != scenePolicies_.end()) info.policy = policy->second;
        it = views_.emplace(viewId, info).first;
    }
    it->second.owner = owner;
}

// Applies one message to the local copy and returns true only if it filled `out`. Parts of the
// message are moved out, so it must not be used afterwards. Messages about a room are ignored
// unless the client is InRoom, which also discards those arriving between LeaveRoom and the
// server's Left.
bool RoomClient::Apply(msg::Message& message, ClientEvent& out) {
    const bool inRoom = state_ == ClientState::InRoom;
    return std::visit(
        [&](auto& m) -> bool {
            using M = std::decay_t<decltype(m)>;
            if constexpr (std::is_same_v<M, msg::Welcome>) {
                if (state_ != ClientState::Handshaking) return false;
                state_ = ClientState::InLobby;
                out = event::JoinedLobby{};
                return true;
            } else if constexpr (std::is_same_v<M, msg::Error>) {
                ++stats_.serverErrors;
                lastError_ = m;
                out = event::ServerError{m.code, m.text};
                return true;
            } else if constexpr (std::is_same_v<M, msg::RoomList>) {
                // Each list replaces the previous one entirely, so rooms that are absent from it
                // disappear.
                rooms_.clear();
                for (msg::RoomListing& listing : m.rooms) {
                    RoomInfo info;
                    info.name = std::move(listing.name);
                    info.playerCount = listing.playerCount;
                    info.maxPlayers = listing.maxPlayers;
                    info.open = listing.open;
                    if (Table* listed = listing.listed.template TryGet<Table>())
                        info.listed = std::move(*listed);
                    rooms_.push_back(std::move(info));
                }
                out = event::RoomListUpdated{};
                return true;
            } else if constexpr (std::is_same_v<M, msg::JoinFailed>) {
                // Only a pending join falls back to the lobby; in any other state the event is
                // still reported but the state stays.
                if (state_ == ClientState::Joining) state_ = ClientState::InLobby;
                out = event::JoinFailed{m.code, m.text};
                return true;
            } else if constexpr (std::is_same_v<M, msg::Joined>) {
                if (state_ != ClientState::Joining) return false;
                // Has to come before the fields are filled, since it clears the same ones; nothing
                // of an earlier room may remain.
                LeaveRoomState();
                state_ = ClientState::InRoom;
                room_.name = m.roomName;
                room_.maxPlayers = m.maxPlayers;
                room_.open = m.open;
                room_.visible = m.visible;
                if (Table* properties = m.properties.template TryGet<Table>())
                    room_.properties = std::move(*properties);
                room_.lobbyKeys = m.lobbyKeys;
                localActor_ = m.actor;
                master_ = m.master;
                for (msg::PlayerInfo& info : m.players) {
                    Player player{info.actor, std::move(info.nickname), {}};
                    if (Table* properties = info.properties.template TryGet<Table>())
                        player.properties = std::move(*properties);
                    players_.push_back(std::move(player));
                }
                // Ranges are half open: start 1000 with count 256 allows the ids 1000 to 1255.
                idRanges_.push_back({m.viewIdStart, m.viewIdStart + m.viewIdCount});
                out = event::JoinedRoom{};
                return true;
            } else if constexpr (std::is_same_v<M, msg::Left>) {
                // Also accepted while InRoom, so a Left that the client did not ask for brings it
                // back to the lobby as well.
                if (state_ != ClientState::Leaving && state_ != ClientState::InRoom) return false;
                LeaveRoomState();
                state_ = ClientState::InLobby;
                out = event::LeftRoom{};
                return true;
            } else if constexpr (std::is_same_v<M, msg::PlayerJoined>) {
                if (!inRoom) return false;
                Player player{m.player.actor, m.player.nickname, {}};
                if (const Table* properties = m.player.properties.template TryGet<Table>())
                    player.properties = *properties;
                players_.push_back(player);
                out = event::PlayerEntered{std::move(player)};
                return true;
            } else if constexpr (std::is_same_v<M, msg::PlayerLeft>) {
                if (!inRoom) return false;
                auto it = std::find_if(players_.begin(), players_.end(),
                                       [&](const Player& p) { return p.actor == m.actor; });
                if (it == players_.end()) return false;
                // The player is moved out before the erase invalidates the iterator. Views it
                // owned keep their entry; Controller no longer finds the owner and falls back to
                // the master client.
                event::PlayerLeft left{std::move(*it), m.reason};
                players_.erase(it);
                pendingWrites_.erase(m.actor);
                out = std::move(left);
                return true;
            } else if constexpr (std::is_same_v<M, msg::MasterChanged>) {
                if (!inRoom) return false;
                master_ = m.master;
                out = event::MasterSwitched{m.master, m.previous};
                return true;
            } else if constexpr (std::is_same_v<M, msg::PlayerPropertiesChanged>) {
                if (!inRoom) return false;
                // Must run before the table is moved into the event below, or there would be
                // nothing left to merge.
                ApplyProperties(m);
                event::PlayerPropertiesChanged changed{m.actor, m.sender, {}};
                if (Table* table = m.changed.template TryGet<Table>()) changed.changed = std::move(*table);
                out = std::move(changed);
                return true;
            } else if constexpr (std::is_same_v<M, msg::ViewIdBlock>) {
                if (!inRoom || m.count <= 0) return false;
                idRanges_.push_back({m.start, m.start + m.count});
                // Lets AllocateViewId ask again when the ids run low. The caller gets no event for
                // a new block, hence false.
                blockRequested_ = false;
                return false;
            } else if constexpr (std::is_same_v<M, msg::Instantiated>) {
                if (!inRoom) return false;
                // Copied from the message first, because the event below takes the whole message
                // over.
                ViewInfo info{m.viewId, false, m.creator, m.owner, m.roomOwned, m.policy};
                views_[m.viewId] = info;
                out = event::ViewCreated{std::move(m)};
                return true;
            } else if constexpr (std::is_same_v<M, msg::Destroyed>) {
                if (!inRoom) return false;
                views_.erase(m.viewId);
                out = event::ViewDestroyed{m.viewId, m.by};
                return true;
            } else if constexpr (std::is_same_v<M, msg::OwnershipChanged>) {
                if (!inRoom) return false;
                SetLocalOwner(m.viewId, m.owner);
                out = event::OwnershipChanged{m.viewId, m.owner, m.previous, m.by};
                return true;
            } else if constexpr (std::is_same_v<M, msg::OwnershipRequested>) {
                if (!inRoom) return false;
                out = event::OwnershipRequested{m.viewId, m.requester};
                return true;
            } else if constexpr (std::is_same_v<M, msg::OwnershipRefused>) {
                if (!inRoom) return false;
                // The refusal names the actual owner, which replaces one recorded ahead of the
                // server's answer. Ids that are neither tracked nor scene views are skipped, so a
                // created view destroyed in the meantime does not come back.
                if (views_.count(m.viewId) || IsSceneViewId(m.viewId)) SetLocalOwner(m.viewId, m.owner);
                out = event::OwnershipRefused{m.viewId, m.owner};
                return true;
            } else if constexpr (std::is_same_v<M, msg::RpcRelay>) {
                if (!inRoom) return false;
                event::RpcReceived call{m.viewId, m.sender, std::move(m.handler), {}};
                if (Array* args = m.args.template TryGet<Array>()) call.args = std::move(*args);
                out = std::move(call);
                return true;
            } else {
                return false;  // client kinds, which a server does not send
            }
        },
        message);
}

bool RoomClient::SendBytes(std::span<const std::uint8_t> bytes, Channel channel) {
    if (!host_ || server_ == kNoPeer) return false;
    // Only what the transport accepted is counted as sent.
    if (!host_->Send(server_, channel, bytes)) return false;
    ++stats_.messagesOut;
    stats_.bytesOut += bytes.size();
    return true;
}

// Encodes under the same limits that Receive decodes with, so a message over a limit is logged and
// refused here instead of being sent. Callers rely on the result: they change local state only
// after true.
bool RoomClient::SendRaw(const msg::Message& message, Channel channel) {
    std::vector<std::uint8_t> bytes;
    const CodecError error = msg::EncodeMessage(message, bytes, config_.limits);
    if (error != CodecError::None) {
        Log(engine::LogLevel::Warning, std::string("cannot send ") +
                                           msg::MessageKindName(msg::KindOf(message)) + ": " +
                                           CodecErrorName(error));
        return false;
    }
    return SendBytes(bytes, channel);
}

bool RoomClient::RequestRoomList() {
    return InLobby() && SendRaw(msg::RoomListRequest{});
}

// The state moves to Joining only once the request is out, and stays there until Joined or
// JoinFailed is polled or the connection ends. The join methods below follow the same pattern.
bool RoomClient::CreateRoom(const CreateRoomOptions& options) {
    if (!InLobby()) return false;
    msg::CreateRoom m;
    m.name = options.name;
    m.nickname = nickname_;
    m.maxPlayers = options.maxPlayers;
    m.open = options.open;
    m.visible = options.visible;
    m.properties = Value(options.properties);
    m.lobbyKeys = options.lobbyKeys;
    m.password = options.password;
    if (!SendRaw(m)) return false;
    state_ = ClientState::Joining;
    return true;
}

bool RoomClient::JoinRoom(const std::string& name, const std::string& password) {
    if (!InLobby() || !SendRaw(msg::JoinRoom{name, nickname_, password})) return false;
    state_ = ClientState::Joining;
    return true;
}

bool RoomClient::JoinRandomRoom() {
    if (!InLobby() || !SendRaw(msg::JoinRandomRoom{nickname_})) return false;
    state_ = ClientState::Joining;
    return true;
}

// The room's data stays readable until the server's Left is polled; that message, not this call,
// clears it.
bool RoomClient::LeaveRoom() {
    if (!InRoom() || !SendRaw(msg::LeaveRoom{})) return false;
    state_ = ClientState::Leaving;
    return true;
}

bool RoomClient::SetMasterClient(std::int32_t actor) {
    return InRoom() && FindPlayer(actor) && SendRaw(msg::SetMasterClient{actor});
}

// Shows the new values locally at once, then waits for the server's order. Each key is counted in
// pendingWrites_, which makes ApplyProperties hold back server values until these writes are
// confirmed. A null value removes its key. Nothing changes locally if the send fails.
bool RoomClient::SetPlayerProperties(std::int32_t actor, const Table& properties) {
    Player* player = MutablePlayer(actor);
    if (!InRoom() || !player || properties.Empty()) return false;
    if (!SendRaw(msg::SetPlayerProperties{actor, Value(properties)})) return false;
    auto& pending = pendingWrites_[actor];
    for (const Table::Entry& entry : properties) {
        ++pending[entry.key];
        if (entry.value.IsNull()) {
            player->properties.Remove(entry.key);
        } else {
            player->properties.Set(entry.key, entry.value);
        }
    }
    return true;
}

bool RoomClient::AddPlayerProperty(std::int32_t actor, const std::string& key, std::int64_t delta) {
    Player* player = MutablePlayer(actor);
    if (!InRoom() || !player || key.empty()) return false;
    Value result;
    // Computed before sending, so a value that cannot be added to is refused without any traffic.
    if (!AddToInteger(player->properties.Find(key), delta, result)) return false;
    // The delta is sent, not the sum: with 5 cached and a delta of 3, the message carries 3 while
    // the local copy shows 8 until the server's value replaces it.
    if (!SendRaw(msg::AddPlayerProperty{actor, key, delta})) return false;
    ++pendingWrites_[actor][key];
    player->properties.Set(key, result);
    return true;
}

// Takes the next id from the blocks granted by the server, oldest block first; 0 means that none
// is available. An id is used up as soon as it is returned, whether or not a view is created with
// it.
std::int32_t RoomClient::AllocateViewId() {
    if (!InRoom()) return 0;
    while (!idRanges_.empty() && idRanges_.front().next >= idRanges_.front().end)
        idRanges_.pop_front();
    if (idRanges_.empty()) return 0;
    const std::int32_t id = idRanges_.front().next++;
    std::int64_t left = 0;
    for (const IdRange& range : idRanges_)
        left += range.end - range.next;
    // Asks early, so that a new block can arrive before the last id is gone: with a single block
    // of 256, the 129th id leaves 127, which is below 128, and triggers the request.
    if (left < tunables::kViewIdBlockSize / 2 && !blockRequested_) {
        // A failed send leaves the flag false, so the next allocation tries again; a successful
        // one blocks repeats until a block arrives.
        blockRequested_ = SendRaw(msg::ViewIdBlockRequest{});
    }
    return id;
}

std::int32_t RoomClient::Instantiate(const std::string& templateName, bool roomOwned,
                                     msg::OwnershipPolicy policy, const engine::Vector3& position,
                                     const engine::Quaternion& rotation, const Value& data) {
    const std::int32_t id = AllocateViewId();
    return id != 0 && SendInstantiate(id, templateName, roomOwned, policy, position, rotation, data) ? id : 0;
}

bool RoomClient::SendInstantiate(std::int32_t id, const std::string& templateName, bool roomOwned,
                                 msg::OwnershipPolicy policy, const engine::Vector3& position,
                                 const engine::Quaternion& rotation, const Value& data) {
    if (!InRoom() ||
        !SendRaw(msg::Instantiate{id, templateName, roomOwned, policy, position, rotation, data}))
        return false;
    // Recorded without waiting for the server, so that Controller and MayDestroy work for the new
    // view right away. Owner 0 puts a room-owned view under the master client.
    views_[id] = ViewInfo{id, false, localActor_, roomOwned ? 0 : localActor_, roomOwned, policy};
    return true;
}

const ViewInfo* RoomClient::FindView(std::int32_t viewId) const {
    auto it = views_.find(viewId);
    return it == views_.end() ? nullptr : &it->second;
}

// Resolves who drives a view at this moment. An owner of 0, an owner who is no longer among the
// players and an untracked view all lead to the master client, so no view needs updating when a
// player leaves or the master changes.
std::int32_t RoomClient::Controller(std::int32_t viewId) const {
    const ViewInfo* view = FindView(viewId);
    if (view && view->owner != 0 && FindPlayer(view->owner)) return view->owner;
    return master_;
}

// The policy is stored apart from views_, because an untouched scene view has no entry there;
// SetLocalOwner picks it up when it creates one.
void RoomClient::DeclareSceneView(std::int32_t viewId, msg::OwnershipPolicy policy) {
    scenePolicies_[viewId] = policy;
    auto it = views_.find(viewId);
    if (it != views_.end()) it->second.policy = policy;
}

// The controller may destroy a view, and the master client may also destroy scene and room-owned
// views that another player controls. A created view must be tracked, while a scene view need not
// be.
bool RoomClient::MayDestroy(std::int32_t viewId) const {
    if (!InRoom()) return false;
    const ViewInfo* view = FindView(viewId);
    const bool scene = IsSceneViewId(viewId);
    if (!scene && !view) return false;
    // The order matters: `view` can be null only for a scene view, and then it is not
    // dereferenced.
    const bool roomView = scene || view->roomOwned;
    return Controller(viewId) == localActor_ || (roomView && master_ == localActor_);
}

bool RoomClient::Destroy(std::int32_t viewId) {
    if (!MayDestroy(viewId) || !SendRaw(msg::Destroy{viewId})) return false;
    views_.erase(viewId);
    return true;
}

bool RoomClient::RegisterSceneViews(const std::vector<msg::SceneViewDecl>& views) {
    // Policies are kept even if the call then returns false because the client is not in a room or
    // the send failed.
    for (const msg::SceneViewDecl& decl : views)
        DeclareSceneView(decl.viewId, decl.policy);
    return InRoom() && SendRaw(msg::RegisterSceneViews{views});
}

// Hands a view to a player, checking the policy locally before sending. The tracked view's policy
// comes first, then the declared one; with neither, the view counts as Fixed and the transfer is
// refused.
bool RoomClient::TransferOwnership(std::int32_t viewId, std::int32_t actor) {
    if (!InRoom()) return false;
    const ViewInfo* view = FindView(viewId);
    msg::OwnershipPolicy policy = msg::OwnershipPolicy::Fixed;
    if (view) {
        policy = view->policy;
    } else if (auto it = scenePolicies_.find(viewId); it != scenePolicies_.end()) {
        policy = it->second;
    }
    // Takeover lets any player in the room reassign the view; Request lets only its present
    // controller give it away.
    const bool allowed = policy == msg::OwnershipPolicy::Takeover ||
                         (policy == msg::OwnershipPolicy::Request && Controller(viewId) == localActor_);
    if (!allowed || !SendRaw(msg::TransferOwnership{viewId, actor})) return false;
    // Recorded ahead of the server's answer. An actor who is not in the room becomes 0, so the
    // view falls to the master client.
    SetLocalOwner(viewId, FindPlayer(actor) ? actor : 0);
    return true;
}

// Changes nothing locally and does not check the policy; the owner changes only when a message
// from the server says so.
bool RoomClient::RequestOwnership(std::int32_t viewId) {
    return InRoom() && SendRaw(msg::RequestOwnership{viewId});
}

bool RoomClient::AnswerOwnership(std::int32_t viewId, std::int32_t requester, bool grant) {
    return InRoom() && SendRaw(msg::AnswerOwnership{viewId, requester, grant});
}

bool RoomClient::SendRpc(std::int32_t viewId, msg::RpcTarget target, const std::string& handler,
                         const Value& args) {
    return InRoom() && SendRaw(msg::Rpc{viewId, target, handler, args});
}

bool RoomClient::SendStreams(std::vector<msg::StreamEntry> entries) {
    if (!InRoom() || entries.empty()) return false;
    // Streams and voice name their own channel; the other messages use the default one of SendRaw.
    return SendRaw(msg::StreamData{std::move(entries)}, Channel::Sequenced);
}

bool RoomClient::SendVoice(std::vector<std::uint8_t> frame) {
    return InRoom() && SendRaw(msg::VoiceData{std::move(frame)}, Channel::Voice);
}

}  // namespace net
