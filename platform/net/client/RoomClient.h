#pragma once
// The protocol-level client of the room service: the connection state machine, lobby and room
// operations, the caches behind the queries, and notifications in arrival order. It knows
// nothing of the engine; the engine's network client (view/NetworkClient.h) drives one per world.
//
// Use from one thread:
//   client.Connect(address, "1.0", "Bo");
//   every frame: client.Service(); while (client.Poll(event)) { ...handle event... }
// Service pumps the transport and answers pings; received messages wait in arrival order until
// Poll takes them, applies each to the caches and returns its notification. A caller that stops
// polling (while a map scene loads) holds everything in order, caches included.

#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/net/client/ClientEvents.h"
#include "platform/net/protocol/Codec.h"
#include "platform/net/protocol/MessageTally.h"
#include "platform/net/protocol/Messages.h"
#include "platform/net/transport/HostConfig.h"

namespace net {

struct ClientConfig {
    // The client's own host: usually any port; set host.loopback for an in-process link.
    HostConfig host;
    std::uint32_t pingIntervalMs = tunables::kClientPingIntervalMs;
    // What decoding accepts from the server.
    DecodeLimits limits;
};

struct ClientStats {
    std::uint64_t messagesIn = 0;
    std::uint64_t messagesOut = 0;
    std::uint64_t bytesIn = 0;
    std::uint64_t bytesOut = 0;
    std::uint64_t malformed = 0;  // messages from the server that failed to decode (dropped)
    std::uint64_t serverErrors = 0;
    MessageTally received;  // what came in, by message kind
};

class RoomClient {
public:
    explicit RoomClient(ClientConfig config = {});
    ~RoomClient();
    RoomClient(const RoomClient&) = delete;
    RoomClient& operator=(const RoomClient&) = delete;

    // ----- connection -----

    // Starts connecting to a server with the application version (peers of other versions never
    // meet) and a nickname. Idempotent: while connecting or connected to the same server it only
    // updates the nickname and returns true. False when the host cannot be made or the address
    // does not resolve.
    bool Connect(const Address& server, std::string appVersion, std::string nickname);
    // Leaves everything at once (no Disconnected notification). The transport says goodbye on
    // the next Service.
    void Disconnect();
    // Pumps the transport: connection events, incoming messages (queued for Poll), pings.
    void Service();
    // The next notification in arrival order, its message applied to the caches; false when none.
    bool Poll(ClientEvent& out);
    // Notifications waiting for Poll.
    std::size_t Pending() const { return inbox_.size(); }

    ClientState State() const { return state_; }
    bool IsConnected() const { return state_ >= ClientState::InLobby; }
    bool InLobby() const { return state_ == ClientState::InLobby; }
    bool InRoom() const { return state_ == ClientState::InRoom; }
    // Round trip to the server in milliseconds (last ping), or the transport's estimate.
    std::uint32_t PingMs() const;
    // The server's clock (milliseconds since it started, wrapping), estimated from the pings.
    std::uint32_t ServerTimeMs() const;
    const std::string& AppVersion() const { return appVersion_; }
    const std::string& Nickname() const { return nickname_; }
    // Used for the next create or join.
    void SetNickname(std::string nickname) { nickname_ = std::move(nickname); }
    // The transport host (for its port and round-trip time), or null before Connect.
    ITransport* Host() const { return host_.get(); }

    // ----- lobby -----

    bool RequestRoomList();
    // The lobby's rooms as last listed (kept while in a room).
    const std::vector<RoomInfo>& Rooms() const { return rooms_; }
    bool CreateRoom(const CreateRoomOptions& options);
    bool JoinRoom(const std::string& name, const std::string& password = "");
    bool JoinRandomRoom();

    // ----- room -----

    bool LeaveRoom();
    const CurrentRoom& Room() const { return room_; }
    std::int32_t LocalActor() const { return localActor_; }
    const Player* LocalPlayer() const { return FindPlayer(localActor_); }
    // In the room's order (join order); the local player included.
    const std::vector<Player>& Players() const { return players_; }
    const Player* FindPlayer(std::int32_t actor) const;
    std::int32_t MasterActor() const { return master_; }
    bool IsMasterClient() const { return InRoom() && master_ == localActor_ && localActor_ != 0; }
    // Asks the server to make `actor` master client; confirmed by MasterSwitched.
    bool SetMasterClient(std::int32_t actor);

    // Merges `properties` into a player's custom properties (null removes a key). The local
    // cache shows the write at once; the server's order decides for everybody.
    bool SetPlayerProperties(std::int32_t actor, const Table& properties);
    // Adds `delta` to an integer property on the server (concurrent increments all count).
    bool AddPlayerProperty(std::int32_t actor, const std::string& key, std::int64_t delta);

    // ----- views -----

    // The next free id of the local player's blocks (asking the server for more when half is
    // used); 0 when none is left or not in a room.
    std::int32_t AllocateViewId();
    // Announces a creation under an id from AllocateViewId; it is in the local view table at once.
    bool SendInstantiate(std::int32_t viewId, const std::string& templateName, bool roomOwned,
                         msg::OwnershipPolicy policy, const engine::Vector3& position,
                         const engine::Quaternion& rotation, const Value& data);
    // Networked creation: the id is allocated here and returned (0 on failure). The creation is
    // in the local view table at once.
    std::int32_t Instantiate(const std::string& templateName, bool roomOwned, msg::OwnershipPolicy policy,
                             const engine::Vector3& position, const engine::Quaternion& rotation,
                             const Value& data);
    // Networked destruction; false (nothing sent) when the local player may not destroy it.
    bool Destroy(std::int32_t viewId);
    // Whether the local player may destroy a view: its controller, or the master client for room
    // and scene views.
    bool MayDestroy(std::int32_t viewId) const;
    bool RegisterSceneViews(const std::vector<msg::SceneViewDecl>& views);
    // Gives a view to `actor`. The local table changes at once when the policy allows it; the
    // server confirms to everybody (or refuses, and the real owner comes back). False (nothing
    // sent) when the policy forbids it locally.
    bool TransferOwnership(std::int32_t viewId, std::int32_t actor);
    bool RequestOwnership(std::int32_t viewId);
    bool AnswerOwnership(std::int32_t viewId, std::int32_t requester, bool grant);
    // Null for a view the client does not track (an untouched scene view).
    const ViewInfo* FindView(std::int32_t viewId) const;
    // Who controls a view: its owner, or the master client for ownerless (room and scene) views.
    std::int32_t Controller(std::int32_t viewId) const;
    bool IsMine(std::int32_t viewId) const { return InRoom() && Controller(viewId) == localActor_; }
    // Policy of a scene view as the local scene declared it (default Fixed).
    void DeclareSceneView(std::int32_t viewId, msg::OwnershipPolicy policy);

    // ----- remote calls, streams, voice -----

    // Sends a call; the caller runs it locally itself for All and AllBuffered. `args` must be an
    // array or null.
    bool SendRpc(std::int32_t viewId, msg::RpcTarget target, const std::string& handler, const Value& args);
    // Sends one tick's stream writes (sequenced channel).
    bool SendStreams(std::vector<msg::StreamEntry> entries);
    bool SendVoice(std::vector<std::uint8_t> frame);
    // Any message (tests, tools): false when it does not encode or the link is down.
    bool SendRaw(const msg::Message& message, Channel channel = Channel::Reliable);
    bool SendBytes(std::span<const std::uint8_t> bytes, Channel channel = Channel::Reliable);

    const ClientStats& Stats() const { return stats_; }

private:
    std::uint64_t Now() const { return config_.host.clockMs(); }
    void Log(engine::LogLevel level, const std::string& text) const;
    void Receive(const TransportEvent& event);
    void Reset(ClientState state);
    void LeaveRoomState();
    void SetLocalOwner(std::int32_t viewId, std::int32_t owner);
    Player* MutablePlayer(std::int32_t actor);
    void ApplyProperties(const msg::PlayerPropertiesChanged& m);
    // Applies one message to the caches; false when it makes no notification.
    bool Apply(msg::Message& message, ClientEvent& out);

    ClientConfig config_;
    std::unique_ptr<ITransport> host_;
    PeerId server_ = kNoPeer;
    Address serverAddress_;
    ClientState state_ = ClientState::Disconnected;
    std::string appVersion_;
    std::string nickname_;
    // Messages to apply at Poll, and notifications made on arrival (streams, voice, a lost
    // connection), in arrival order.
    std::deque<std::variant<msg::Message, ClientEvent>> inbox_;
    ClientStats stats_;
    std::optional<msg::Error> lastError_;

    std::uint32_t pingSequence_ = 0;
    std::uint64_t lastPingMs_ = 0;
    std::uint32_t rttMs_ = 0;
    bool hasRtt_ = false;
    std::int64_t serverClockOffsetMs_ = 0;

    std::vector<RoomInfo> rooms_;
    CurrentRoom room_;
    std::int32_t localActor_ = 0;
    std::int32_t master_ = 0;
    std::vector<Player> players_;
    // Own property writes not yet confirmed by the server, per actor and key.
    std::map<std::int32_t, std::map<std::string, std::uint32_t>> pendingWrites_;

    struct IdRange {
        std::int32_t next = 0;
        std::int32_t end = 0;
    };
    std::deque<IdRange> idRanges_;
    bool blockRequested_ = false;
    std::map<std::int32_t, ViewInfo> views_;
    std::map<std::int32_t, msg::OwnershipPolicy> scenePolicies_;
};

}  // namespace net
