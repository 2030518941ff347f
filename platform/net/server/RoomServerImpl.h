#pragma once
// The room server's implementation, shared by the files that define it. Internal to server/;
// RoomServer.h is the public face.
//
//   RoomServer.cpp        the public face, sending, refusals and abuse, dispatch and the checks
//                         room operations share, connections, time-outs, the poll loop
//   RoomServerRooms.cpp   lobbies and room lists, creating, joining and leaving rooms, passwords,
//                         the master client
//   RoomServerViews.cpp   view id blocks, creations and destructions, scene views, owners and
//                         ownership requests, the late-join replay, buffered calls' purge
//   RoomServerRelay.cpp   remote calls, state streams, voice, player properties

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <queue>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/net/server/RoomServer.h"
#include "platform/net/server/ServerState.h"

namespace net {

struct RoomServer::Impl {
    using Session = server::Session;
    using AddressRecord = server::AddressRecord;
    using Lobby = server::Lobby;
    using Room = server::Room;
    using Actor = server::Actor;
    using View = server::View;
    using IdBlock = server::IdBlock;
    using ReplayItem = server::ReplayItem;
    using ErrorCode = msg::ErrorCode;
    using OwnershipPolicy = msg::OwnershipPolicy;
    using LeaveReason = msg::LeaveReason;

    ServerConfig config;
    std::unique_ptr<ITransport> host;
    std::uint64_t startMs = 0;
    bool stopped = false;

    std::map<PeerId, std::unique_ptr<Session>> sessions;
    std::uint32_t nextSessionId = 1;
    std::map<std::string, std::unique_ptr<Lobby>, std::less<>> lobbies;
    std::uint64_t nextRoomOrder = 1;
    std::uint64_t nextGeneratedName = 1;
    std::size_t roomCount = 0;

    ServerCounters counters;
    std::vector<PeerId> broadcastPeers;  // reused by BroadcastBytes
    std::uint64_t rateWindowStartMs = 0;
    ServerCounters rateWindowBase;
    std::uint64_t lastStreamFlushMs = 0;

    // Per address, while it has connections or rooms.
    std::unordered_map<std::string, server::AddressRecord> addresses;
    // Connections refused per address, summarised in the log at most once a second.
    std::uint64_t connectionRefusalLogMs = 0;
    std::uint64_t connectionRefusalsUnlogged = 0;
    std::uint64_t lastAddressSweepMs = 0;

    // Deadlines, earliest first: a session's handshake or idle time-out, and the master client's
    // silence. An entry is checked when it falls due and pushed again when what it watches moved
    // on since (the session was heard), so the cost is per expiring entry, never per poll.
    enum class TimerKind : std::uint8_t { Idle, MasterSilence, Queue, Held };
    struct Timer {
        std::uint64_t dueMs = 0;
        PeerId peer = kNoPeer;
        TimerKind kind = TimerKind::Idle;
        bool operator>(const Timer& other) const { return dueMs > other.dueMs; }
    };
    std::priority_queue<Timer, std::vector<Timer>, std::greater<>> timers;

    // Reused for the relay of one call or voice frame, for Send and for Broadcast.
    std::vector<std::uint8_t> relayBytes;
    std::vector<std::uint8_t> sendBytes;
    std::vector<std::uint8_t> broadcastBytes;
    std::vector<std::uint8_t> streamPacket;
    // Rooms with state-stream writes to flush, and sessions sent to at their pace (PaceReplay).
    std::vector<Room*> streamRooms;
    std::vector<Session*> replaying;
    // The event Poll fills, kept so that its buffer is reused.
    TransportEvent polled;
    // Bytes of the message being handled (what a creation costs its sender), and the message
    // itself as it came in (a relay is made from it without decoding and encoding it again).
    std::size_t handlingBytes = 0;
    std::span<const std::uint8_t> handling;
    // Receivers whose transport queue is due to be measured (see SendBytes).
    std::vector<PeerId> queueChecks;

    std::uint64_t Now() const { return config.host.clockMs(); }
    std::uint32_t ServerTimeMs() const { return static_cast<std::uint32_t>(Now() - startMs); }

    void Log(engine::LogLevel level, const std::string& text) const {
        config.log(level, "room server: " + text);
    }

    // `text` between single quotes with everything that could forge or garble a log line
    // escaped: control characters, quotes and backslashes, invalid UTF-8 (as \xNN), and the
    // invisible formatting characters (bidirectional overrides, line separators) as \u{NNNN}.
    static std::string Quote(std::string_view text);

    // ----- sending (RoomServer.cpp) -----

    bool Encode(const msg::Message& message, std::vector<std::uint8_t>& bytes) const;
    void SendBytes(Session& session, Channel channel, std::span<const std::uint8_t> bytes);
    void Send(Session& session, const msg::Message& message, Channel channel = Channel::Reliable);
    // To every player of the room but `except` (0: nobody excepted).
    void BroadcastBytes(Room& room, std::span<const std::uint8_t> bytes, std::int32_t except = 0,
                        Channel channel = Channel::Reliable);
    void Broadcast(Room& room, const msg::Message& message, std::int32_t except = 0);
    void SendError(Session& session, ErrorCode code, const std::string& text);

    // ----- naming for the log (RoomServer.cpp) -----

    std::string Who(const Session& session) const;

    // ----- refusals and abuse (RoomServer.cpp) -----

    void RollWindow(Session& session, std::uint64_t now);
    // Counts a refusal against the session, tells the client (within its reply budget) and
    // disconnects it once it has been refused too often.
    void Refuse(Session& session, Refusal refusal, ErrorCode code, const std::string& what,
                bool heldAgainst = true);
    // Ends a session: out of its room or lobby, then a graceful transport disconnect. The record
    // stays until the transport reports the disconnect.
    void Close(Session& session, msg::LeaveReason reason, std::uint32_t code);

    // ----- per address (RoomServer.cpp) -----

    server::AddressRecord& AddressOf(const std::string& address);
    void DropAddressIfUnused(const std::string& address);
    // Forgets the addresses that have been unused for a while (every few seconds at most).
    void SweepAddresses(std::uint64_t now);
    // Refuses a new connection that is over its address's limits; true when it was refused.
    bool RefuseConnection(Session& session, std::uint64_t now);
    // Takes a relayed message's cost, once per receiver, from the sender's fan-out budget and,
    // with `room`, from the room's. Over the room's budget is refused without being held against
    // the sender (its room mates spent it).
    bool ChargeFanOut(Session& sender, Room* room, std::size_t receivers, std::size_t bytes);
    // Measures the transport queues of the receivers sent enough to since their last measure;
    // one over the bound is measured again after the grace (DropIfNotReading).
    void CheckQueues();
    // Disconnects a client whose queue is still over the bound: it does not read.
    void DropIfNotReading(Session& session);

    // ----- timers (RoomServer.cpp) -----

    void RunTimers(std::uint64_t now);
    // Watches the room's current master client for silence.
    void WatchMaster(Room& room);

    // ----- message handling (RoomServer.cpp) -----

    void OnReceive(Session& session, Channel channel, const std::vector<std::uint8_t>& bytes);
    void Unexpected(Session& session, msg::MessageKind kind);
    bool InLobby(Session& session, msg::MessageKind kind);

    // What a room operation acts on, as Check found it.
    struct RoomOp {
        Room* room = nullptr;
        Actor* actor = nullptr;  // the sender
        View* view = nullptr;    // the view's record; null for a scene view nobody has touched
        bool controls = false;   // the sender controls the view
        bool stale = false;      // the view is gone
    };

    // The checks room operations share, in the order they need them. The sender is in a room,
    // else the message is refused as unexpected (or dropped when its actor is already gone).
    // Then, with a view id, the view exists, else the message is stale: counted and dropped,
    // never held against the sender. An `op` that passed the room check is not checked for its
    // room again, so an operation can check its own fields in between, or check several views.
    bool Check(Session& session, msg::MessageKind kind, RoomOp& op,
               std::optional<std::int32_t> viewId = std::nullopt);

    // One handler per message a client may send, chosen by OnReceive. Messages only the server
    // sends are refused before they get here.
    template <class M>
    void Handle(Session& session, M&) {
        Unexpected(session, M::kKind);
    }
    // RoomServer.cpp
    void Handle(Session& session, msg::Hello& hello);
    void Handle(Session& session, msg::Ping& ping);
    void Handle(Session&, msg::Pong&);
    // RoomServerRooms.cpp
    void Handle(Session& session, msg::RoomListRequest& m);
    void Handle(Session& session, msg::CreateRoom& m);
    void Handle(Session& session, msg::JoinRoom& m);
    void Handle(Session& session, msg::JoinRandomRoom& m);
    void Handle(Session& session, msg::LeaveRoom& m);
    // Whether `password` opens `room`, with the guessing limits; answers the refusal itself.
    bool CheckPassword(Session& session, Room& room, const std::string& password);
    void Handle(Session& session, msg::SetMasterClient& m);
    // RoomServerViews.cpp
    void Handle(Session& session, msg::ViewIdBlockRequest& m);
    void Handle(Session& session, msg::Instantiate& m);
    void Handle(Session& session, msg::Destroy& m);
    void Handle(Session& session, msg::RegisterSceneViews& m);
    void Handle(Session& session, msg::TransferOwnership& m);
    void Handle(Session& session, msg::RequestOwnership& m);
    void Handle(Session& session, msg::AnswerOwnership& m);
    // RoomServerRelay.cpp
    void Handle(Session& session, msg::SetPlayerProperties& m);
    void Handle(Session& session, msg::AddPlayerProperty& m);
    void Handle(Session& session, msg::Rpc& m);
    void Handle(Session& session, msg::StreamData& m);
    void Handle(Session& session, msg::VoiceData& m);

    // ----- connections (RoomServer.cpp) -----

    void OnConnect(PeerId peer);
    void OnDisconnect(const TransportEvent& event);
    void TimeOut(Session& session);
    void UpdateRates(std::uint64_t now);
    void Poll(std::uint32_t timeoutMs);
    RoomSummary Summary(const Room& room) const;

    // ----- lobbies (RoomServerRooms.cpp) -----

    Lobby& LobbyFor(const std::string& appVersion);
    void DropLobbyIfUnused(Lobby* lobby);
    msg::RoomList ListOf(Lobby& lobby) const;
    // The lobby's room list, encoded; null when it cannot be.
    const std::vector<std::uint8_t>* EncodedList(Lobby& lobby);
    void SendRoomList(Session& session);
    void PushRoomLists(std::uint64_t now);
    void EnterLobby(Session& session);

    // ----- rooms and players (RoomServerRooms.cpp) -----

    msg::PlayerInfo InfoOf(const Actor& actor) const;
    Table VisibleProperties(const Room& room) const;
    void JoinRoomAs(Session& session, Room& room, std::string nickname);
    // Takes the session's player out of its room (with the consequences for everybody else), or
    // the session out of its lobby.
    void LeaveCurrent(Session& session, LeaveReason reason);
    void RemoveRoom(Room& room);

    // ----- views (RoomServerViews.cpp) -----

    IdBlock& GrantBlock(Room& room, Actor& actor);
    // The room's view ids run out after about 8 million blocks; a room that got there is full.
    bool CanGrantBlock(const Room& room) const;
    // What a late joiner must learn before live traffic, in this order: creations with their
    // current owners, destroyed scene views, scene views with another owner, buffered calls.
    // Snapshots it for the session and starts sending it (PaceReplay).
    void Replay(Session& session, Room& room);
    // Sends the next steps of a session's replay, then what waited behind it, while its
    // transport queue is under the window; ends the replay when everything went.
    void PaceReplay(Session& session);
    void PaceReplays();
    // Encodes one replay step from the room's state now; false when it is to be skipped.
    bool ReplayStep(Room& room, const server::ReplayItem& item, std::vector<std::uint8_t>& bytes);
    // Keeps a reliable message for a paced session.
    void Hold(Session& session, std::span<const std::uint8_t> bytes);
    void EndReplay(Session& session);
    void PurgeBuffered(Room& room, std::int32_t viewId);
    void RemoveView(Room& room, std::int32_t viewId);
    // Whether a view exists in the room: a created view that is alive, or a scene view that was
    // not destroyed. Null `record` for an untouched scene view.
    bool ViewExists(Room& room, std::int32_t id, View** record);
    std::int32_t Controller(Room& room, std::int32_t id);
    OwnershipPolicy PolicyOf(const Room& room, const View* view, std::int32_t id) const;
    View& SceneRecord(Room& room, std::int32_t id);
    void MarkLostControl(Room& room, std::int32_t number);
    void SetOwner(Room& room, std::int32_t id, View* view, std::int32_t owner, std::int32_t by);
    void RefuseOwnership(Room& room, std::int32_t id, std::int32_t requester);
    void ExpireOwnershipRequests(std::uint64_t now);
    // Makes `number` the master client (MasterChanged to everybody, the log says `why`).
    void SetMaster(Room& room, std::int32_t number, const std::string& why);

    // ----- relay: calls, streams, voice, properties (RoomServerRelay.cpp) -----

    // Keeps a stream write for everybody in the room but its sender, until the next flush.
    void QueueStream(Room& room, std::int32_t sender, const msg::StreamEntry& entry, const View* view);
    // Sends each receiver's batched writes in packets that stay under a typical MTU.
    void FlushStreams();
    bool PropertiesFit(const Table& properties) const;
};

}  // namespace net
