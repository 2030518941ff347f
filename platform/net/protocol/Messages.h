#pragma once
// The wire format of the room service's messages, shared by server and client, and nothing else.
//
// A message is one transport packet: a kind byte, then the message's fields in the order its
// Fields() lists them, nothing after the last field (protocol/README.md has the byte layouts).
// Each field names its wire type where it is listed:
//   U8/U16/U32/I32   little-endian integers of that width
//   I64              little-endian two's complement, 8 bytes
//   Bool             one byte, 0 or 1 (anything else is refused)
//   Vec3 / Quat      3 or 4 f32; non-finite refused under requireFinite
//   Str(cap)         u32 byte length, then UTF-8 bytes; at most `cap` bytes (and maxStringBytes)
//   Blob(cap)        u16 byte length, then that many bytes; at most `cap`
//   Val              a tagged value (Codec.h)
//   List(cap)        u16 count (at most `cap`), then each element's own fields
//   StrList(n, cap)  u16 count (at most n), then each string as Str(cap)
// Adding a message: give it a MessageKind, a struct with kKind and Fields(), and add it to Message.

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

#include "platform/net/Tunables.h"
#include "platform/net/protocol/Value.h"

namespace net::msg {

// Bumped whenever any layout below changes; a peer with another version is refused.
inline constexpr std::uint32_t kProtocolVersion = 2;

// Kind bytes, grouped so that later messages fill their block without renumbering:
//   1-15 connection, 16-31 lobby and room list, 32-63 rooms, players and properties,
//   64-95 views, creations and remote calls, 96-111 state streams, 112-127 voice.
// "c->s" is sent by clients only, "s->c" by the server only; the server refuses a client's
// message of a server kind (and the client ignores the reverse).
enum class MessageKind : std::uint8_t {
    Hello = 1,    // c->s, first message after the transport connects
    Welcome = 2,  // s->c, the answer to an accepted Hello; the client is in its lobby
    Ping = 3,     // either way; answered by Pong
    Pong = 4,
    Error = 5,  // s->c: a refused request; the server may disconnect after it

    RoomListRequest = 16,  // c->s
    RoomList = 17,         // s->c, on request and when the lobby changes (at most once a second)
    CreateRoom = 18,       // c->s
    JoinRoom = 19,         // c->s
    JoinRandomRoom = 20,   // c->s
    JoinFailed = 21,       // s->c: the client is (still) in the lobby

    Joined = 32,                   // s->c: the client is in the room; late-join replay follows
    LeaveRoom = 33,                // c->s
    Left = 34,                     // s->c: the client is back in the lobby
    PlayerJoined = 35,             // s->c
    PlayerLeft = 36,               // s->c
    SetMasterClient = 37,          // c->s
    MasterChanged = 38,            // s->c
    SetPlayerProperties = 39,      // c->s
    AddPlayerProperty = 40,        // c->s
    PlayerPropertiesChanged = 41,  // s->c
    ViewIdBlockRequest = 42,       // c->s
    ViewIdBlock = 43,              // s->c

    Instantiate = 64,         // c->s
    Instantiated = 65,        // s->c
    Destroy = 66,             // c->s
    Destroyed = 67,           // s->c
    RegisterSceneViews = 68,  // c->s
    TransferOwnership = 69,   // c->s
    RequestOwnership = 70,    // c->s
    OwnershipRequested = 71,  // s->c, to the view's controller
    AnswerOwnership = 72,     // c->s, from the view's controller
    OwnershipChanged = 73,    // s->c
    OwnershipRefused = 74,    // s->c, to the requester
    Rpc = 75,                 // c->s
    RpcRelay = 76,            // s->c

    StreamData = 96,   // c->s, sequenced channel
    StreamRelay = 97,  // s->c, sequenced channel

    VoiceData = 112,   // c->s, voice channel
    VoiceRelay = 113,  // s->c, voice channel
};

// Why a request was refused. Decoding keeps codes it does not know, so that an older client can
// still show a newer server's refusal.
enum class ErrorCode : std::uint16_t {
    ProtocolMismatch = 1,  // Hello.protocolVersion differs from the server's
    VersionMismatch = 2,   // the application version is not served here
    Malformed = 3,         // a message failed to decode
    Unexpected = 4,        // a message that is not valid in the connection's state
    NotAllowed = 5,        // the sender lacks the right
    ServerFull = 6,        // no room for another peer or another room
    RoomNotFound = 7,
    RoomFull = 8,
    WrongPassword = 9,  // also: no password given for a room that has one
    Internal = 10,
    RoomClosed = 11,       // the room exists but does not accept players
    NameTaken = 12,        // a room of that name exists in the lobby
    NoRoomAvailable = 13,  // join random: no open room without a password has space
    RateLimited = 14,      // too many messages or bytes; the excess was dropped
    TooLarge = 15,         // a message over the server's size limit
    UnknownView = 16,      // the view does not exist (any more) on the server
    BufferFull = 17,       // the view's or room's buffered remote calls are at their cap
    Timeout = 18,          // no Hello, or no message at all, within the server's time-out
};

// Who a remote call goes to. The server resolves MasterClient when it relays, so a call survives
// a master switch in flight. For All and AllBuffered the sender runs the call itself, at once.
enum class RpcTarget : std::uint8_t {
    All = 0,
    Others = 1,
    MasterClient = 2,
    AllBuffered = 3,  // as All, and kept by the server for players who join later
};

// Who may change a view's owner (see docs/protocol.md, "Rights").
enum class OwnershipPolicy : std::uint8_t {
    Fixed = 0,     // nobody: the owner is the creator (or, room-owned, the master client)
    Takeover = 1,  // any player may give the view to any player, itself included
    Request = 2,   // a player asks; the controller (owner, or master for room views) answers
};

enum class LeaveReason : std::uint8_t {
    Left = 0,          // LeaveRoom, or a graceful disconnect
    Disconnected = 1,  // the connection was lost or timed out
    Removed = 2,       // the server dropped the client (abuse, time-out)
};

// A player as the server announces it.
struct PlayerInfo {
    std::int32_t actor = 0;
    std::string nickname;
    Value properties;  // a table

    template <class Self, class F>
    static void Fields(Self& m, F& f) {
        f.I32(m.actor);
        f.Str(m.nickname, tunables::kMaxNicknameBytes);
        f.Val(m.properties);
    }
    friend bool operator==(const PlayerInfo&, const PlayerInfo&) = default;
};

// A room as a lobby lists it. `listed` holds the lobby-listed properties in the room's key order
// ("pass" carries a placeholder when the room has a password and is absent otherwise).
struct RoomListing {
    std::string name;
    std::uint16_t playerCount = 0;
    std::uint16_t maxPlayers = 0;
    bool open = true;
    Value listed;  // a table

    template <class Self, class F>
    static void Fields(Self& m, F& f) {
        f.Str(m.name, tunables::kMaxRoomNameBytes);
        f.U16(m.playerCount);
        f.U16(m.maxPlayers);
        f.Bool(m.open);
        f.Val(m.listed);
    }
    friend bool operator==(const RoomListing&, const RoomListing&) = default;
};

struct SceneViewDecl {
    std::int32_t viewId = 0;
    OwnershipPolicy policy = OwnershipPolicy::Fixed;

    template <class Self, class F>
    static void Fields(Self& m, F& f) {
        f.I32(m.viewId);
        f.U8(m.policy);
    }
    friend bool operator==(const SceneViewDecl&, const SceneViewDecl&) = default;
};

// One view's state-stream payload: the values its observed components wrote, in their order.
struct StreamEntry {
    std::int32_t viewId = 0;
    std::vector<std::uint8_t> data;

    template <class Self, class F>
    static void Fields(Self& m, F& f) {
        f.I32(m.viewId);
        f.Blob(m.data, tunables::kMaxStreamPayloadBytes);
    }
    friend bool operator==(const StreamEntry&, const StreamEntry&) = default;
};

// Client -> server. The application version is the game's version string; peers of different
// versions never meet in a room.
struct Hello {
    static constexpr MessageKind kKind = MessageKind::Hello;
    std::uint32_t protocolVersion = kProtocolVersion;
    std::string appVersion;
    std::string nickname;

    template <class Self, class F>
    static void Fields(Self& m, F& f) {
        f.U32(m.protocolVersion);
        f.Str(m.appVersion, tunables::kMaxAppVersionBytes);
        f.Str(m.nickname, tunables::kMaxNicknameBytes);
    }
    friend bool operator==(const Hello&, const Hello&) = default;
};

// Server -> client. sessionId names the connection on the server (logs, later reconnection);
// serverTimeMs is the server's clock in milliseconds, wrapping, for time synchronisation.
struct Welcome {
    static constexpr MessageKind kKind = MessageKind::Welcome;
    std::uint32_t protocolVersion = kProtocolVersion;
    std::uint32_t sessionId = 0;
    std::uint32_t serverTimeMs = 0;

    template <class Self, class F>
    static void Fields(Self& m, F& f) {
        f.U32(m.protocolVersion);
        f.U32(m.sessionId);
        f.U32(m.serverTimeMs);
    }
    friend bool operator==(const Welcome&, const Welcome&) = default;
};

// Either way. senderTimeMs is the sender's clock in milliseconds, echoed by the Pong.
struct Ping {
    static constexpr MessageKind kKind = MessageKind::Ping;
    std::uint32_t sequence = 0;
    std::uint32_t senderTimeMs = 0;

    template <class Self, class F>
    static void Fields(Self& m, F& f) {
        f.U32(m.sequence);
        f.U32(m.senderTimeMs);
    }
    friend bool operator==(const Ping&, const Ping&) = default;
};

// The answer to a Ping: its sequence and time echoed, and the answering side's clock.
struct Pong {
    static constexpr MessageKind kKind = MessageKind::Pong;
    std::uint32_t sequence = 0;
    std::uint32_t echoedTimeMs = 0;
    std::uint32_t responderTimeMs = 0;

    template <class Self, class F>
    static void Fields(Self& m, F& f) {
        f.U32(m.sequence);
        f.U32(m.echoedTimeMs);
        f.U32(m.responderTimeMs);
    }
    friend bool operator==(const Pong&, const Pong&) = default;
};

// A refusal with a human-readable explanation (for logs; the client shows its own text).
struct Error {
    static constexpr MessageKind kKind = MessageKind::Error;
    ErrorCode code = ErrorCode::Internal;
    std::string text;

    template <class Self, class F>
    static void Fields(Self& m, F& f) {
        f.U16(m.code);
        f.Str(m.text, tunables::kMaxErrorTextBytes);
    }
    friend bool operator==(const Error&, const Error&) = default;
};

// --- Lobby ---

struct RoomListRequest {
    static constexpr MessageKind kKind = MessageKind::RoomListRequest;
    template <class Self, class F>
    static void Fields(Self&, F&) {}
    friend bool operator==(const RoomListRequest&, const RoomListRequest&) = default;
};

struct RoomList {
    static constexpr MessageKind kKind = MessageKind::RoomList;
    std::vector<RoomListing> rooms;

    template <class Self, class F>
    static void Fields(Self& m, F& f) {
        f.List(m.rooms, tunables::kMaxListedRooms);
    }
    friend bool operator==(const RoomList&, const RoomList&) = default;
};

// Creates a room in the sender's lobby and joins it as its first player and master client. An
// empty name lets the server pick one. maxPlayers 0 means the server's maximum. The password is
// kept by the server and never sent to anyone; empty means none.
struct CreateRoom {
    static constexpr MessageKind kKind = MessageKind::CreateRoom;
    std::string name;
    std::string nickname;
    std::uint16_t maxPlayers = 0;
    bool open = true;
    bool visible = true;
    Value properties;  // a table; the key "pass" is reserved and dropped
    std::vector<std::string> lobbyKeys;
    std::string password;

    template <class Self, class F>
    static void Fields(Self& m, F& f) {
        f.Str(m.name, tunables::kMaxRoomNameBytes);
        f.Str(m.nickname, tunables::kMaxNicknameBytes);
        f.U16(m.maxPlayers);
        f.Bool(m.open);
        f.Bool(m.visible);
        f.Val(m.properties);
        f.StrList(m.lobbyKeys, tunables::kMaxLobbyKeys, tunables::kMaxPropertyKeyBytes);
        f.Str(m.password, tunables::kMaxPasswordBytes);
    }
    friend bool operator==(const CreateRoom&, const CreateRoom&) = default;
};

struct JoinRoom {
    static constexpr MessageKind kKind = MessageKind::JoinRoom;
    std::string name;
    std::string nickname;
    std::string password;

    template <class Self, class F>
    static void Fields(Self& m, F& f) {
        f.Str(m.name, tunables::kMaxRoomNameBytes);
        f.Str(m.nickname, tunables::kMaxNicknameBytes);
        f.Str(m.password, tunables::kMaxPasswordBytes);
    }
    friend bool operator==(const JoinRoom&, const JoinRoom&) = default;
};

// Joins an open room of the lobby that has space and no password, chosen by the server.
struct JoinRandomRoom {
    static constexpr MessageKind kKind = MessageKind::JoinRandomRoom;
    std::string nickname;

    template <class Self, class F>
    static void Fields(Self& m, F& f) {
        f.Str(m.nickname, tunables::kMaxNicknameBytes);
    }
    friend bool operator==(const JoinRandomRoom&, const JoinRandomRoom&) = default;
};

struct JoinFailed {
    static constexpr MessageKind kKind = MessageKind::JoinFailed;
    ErrorCode code = ErrorCode::Internal;
    std::string text;

    template <class Self, class F>
    static void Fields(Self& m, F& f) {
        f.U16(m.code);
        f.Str(m.text, tunables::kMaxErrorTextBytes);
    }
    friend bool operator==(const JoinFailed&, const JoinFailed&) = default;
};

// --- Rooms, players, properties ---

// The room as the new player finds it. The first block of view ids for its creations comes with
// it. What late joiners must learn (creations, destructions, owners, buffered calls) follows as
// ordinary messages before any live traffic.
struct Joined {
    static constexpr MessageKind kKind = MessageKind::Joined;
    std::string roomName;
    std::int32_t actor = 0;
    std::int32_t master = 0;
    std::uint16_t maxPlayers = 0;
    bool open = true;
    bool visible = true;
    Value properties;  // a table; "pass" is the placeholder when the room has a password
    std::vector<std::string> lobbyKeys;
    std::vector<PlayerInfo> players;  // in the room's order, the new player last
    std::int32_t viewIdStart = 0;
    std::int32_t viewIdCount = 0;

    template <class Self, class F>
    static void Fields(Self& m, F& f) {
        f.Str(m.roomName, tunables::kMaxRoomNameBytes);
        f.I32(m.actor);
        f.I32(m.master);
        f.U16(m.maxPlayers);
        f.Bool(m.open);
        f.Bool(m.visible);
        f.Val(m.properties);
        f.StrList(m.lobbyKeys, tunables::kMaxLobbyKeys, tunables::kMaxPropertyKeyBytes);
        f.List(m.players, tunables::kMaxPlayersPerRoom);
        f.I32(m.viewIdStart);
        f.I32(m.viewIdCount);
    }
    friend bool operator==(const Joined&, const Joined&) = default;
};

struct LeaveRoom {
    static constexpr MessageKind kKind = MessageKind::LeaveRoom;
    template <class Self, class F>
    static void Fields(Self&, F&) {}
    friend bool operator==(const LeaveRoom&, const LeaveRoom&) = default;
};

struct Left {
    static constexpr MessageKind kKind = MessageKind::Left;
    template <class Self, class F>
    static void Fields(Self&, F&) {}
    friend bool operator==(const Left&, const Left&) = default;
};

struct PlayerJoined {
    static constexpr MessageKind kKind = MessageKind::PlayerJoined;
    PlayerInfo player;

    template <class Self, class F>
    static void Fields(Self& m, F& f) {
        PlayerInfo::Fields(m.player, f);
    }
    friend bool operator==(const PlayerJoined&, const PlayerJoined&) = default;
};

// Sent after the leaver's own creations were destroyed and its other views given back.
struct PlayerLeft {
    static constexpr MessageKind kKind = MessageKind::PlayerLeft;
    std::int32_t actor = 0;
    LeaveReason reason = LeaveReason::Left;

    template <class Self, class F>
    static void Fields(Self& m, F& f) {
        f.I32(m.actor);
        f.U8(m.reason);
    }
    friend bool operator==(const PlayerLeft&, const PlayerLeft&) = default;
};

// Asks the server to make `actor` (a player of the room) the master client.
struct SetMasterClient {
    static constexpr MessageKind kKind = MessageKind::SetMasterClient;
    std::int32_t actor = 0;

    template <class Self, class F>
    static void Fields(Self& m, F& f) {
        f.I32(m.actor);
    }
    friend bool operator==(const SetMasterClient&, const SetMasterClient&) = default;
};

struct MasterChanged {
    static constexpr MessageKind kKind = MessageKind::MasterChanged;
    std::int32_t master = 0;
    std::int32_t previous = 0;

    template <class Self, class F>
    static void Fields(Self& m, F& f) {
        f.I32(m.master);
        f.I32(m.previous);
    }
    friend bool operator==(const MasterChanged&, const MasterChanged&) = default;
};

// Merges `properties` (a table) into a player's custom properties; a null value removes its key.
struct SetPlayerProperties {
    static constexpr MessageKind kKind = MessageKind::SetPlayerProperties;
    std::int32_t actor = 0;
    Value properties;

    template <class Self, class F>
    static void Fields(Self& m, F& f) {
        f.I32(m.actor);
        f.Val(m.properties);
    }
    friend bool operator==(const SetPlayerProperties&, const SetPlayerProperties&) = default;
};

// Adds `delta` to an integer property on the server, so that concurrent increments from several
// peers all count. An absent key counts as int32 0; an int32 stays int32 (wrapping), an int64
// stays int64; any other type is refused.
struct AddPlayerProperty {
    static constexpr MessageKind kKind = MessageKind::AddPlayerProperty;
    std::int32_t actor = 0;
    std::string key;
    std::int64_t delta = 0;

    template <class Self, class F>
    static void Fields(Self& m, F& f) {
        f.I32(m.actor);
        f.Str(m.key, tunables::kMaxPropertyKeyBytes);
        f.I64(m.delta);
    }
    friend bool operator==(const AddPlayerProperty&, const AddPlayerProperty&) = default;
};

// The properties that changed (their new values; null for a removed key), in the server's order,
// to every player of the room, the sender included. sender 0: the server itself.
struct PlayerPropertiesChanged {
    static constexpr MessageKind kKind = MessageKind::PlayerPropertiesChanged;
    std::int32_t actor = 0;
    std::int32_t sender = 0;
    Value changed;

    template <class Self, class F>
    static void Fields(Self& m, F& f) {
        f.I32(m.actor);
        f.I32(m.sender);
        f.Val(m.changed);
    }
    friend bool operator==(const PlayerPropertiesChanged&, const PlayerPropertiesChanged&) = default;
};

struct ViewIdBlockRequest {
    static constexpr MessageKind kKind = MessageKind::ViewIdBlockRequest;
    template <class Self, class F>
    static void Fields(Self&, F&) {}
    friend bool operator==(const ViewIdBlockRequest&, const ViewIdBlockRequest&) = default;
};

// Ids [start, start + count) are the receiver's to give its creations; never handed out twice in
// a room.
struct ViewIdBlock {
    static constexpr MessageKind kKind = MessageKind::ViewIdBlock;
    std::int32_t start = 0;
    std::int32_t count = 0;

    template <class Self, class F>
    static void Fields(Self& m, F& f) {
        f.I32(m.start);
        f.I32(m.count);
    }
    friend bool operator==(const ViewIdBlock&, const ViewIdBlock&) = default;
};

// --- Views, creations, ownership, remote calls ---

// A networked creation from a template, with an id from one of the sender's blocks. Player-owned
// creations are destroyed when their creator leaves; room-owned ones are the master client's.
struct Instantiate {
    static constexpr MessageKind kKind = MessageKind::Instantiate;
    std::int32_t viewId = 0;
    std::string templateName;
    bool roomOwned = false;
    OwnershipPolicy policy = OwnershipPolicy::Fixed;
    engine::Vector3 position;
    engine::Quaternion rotation;
    Value data;  // creation data, null when none

    template <class Self, class F>
    static void Fields(Self& m, F& f) {
        f.I32(m.viewId);
        f.Str(m.templateName, tunables::kMaxTemplateNameBytes);
        f.Bool(m.roomOwned);
        f.U8(m.policy);
        f.Vec3(m.position);
        f.Quat(m.rotation);
        f.Val(m.data);
    }
    friend bool operator==(const Instantiate&, const Instantiate&) = default;
};

// owner 0: nobody in particular, the master client controls the view (room-owned views).
struct Instantiated {
    static constexpr MessageKind kKind = MessageKind::Instantiated;
    std::int32_t viewId = 0;
    std::int32_t creator = 0;
    std::int32_t owner = 0;
    std::string templateName;
    bool roomOwned = false;
    OwnershipPolicy policy = OwnershipPolicy::Fixed;
    engine::Vector3 position;
    engine::Quaternion rotation;
    Value data;

    template <class Self, class F>
    static void Fields(Self& m, F& f) {
        f.I32(m.viewId);
        f.I32(m.creator);
        f.I32(m.owner);
        f.Str(m.templateName, tunables::kMaxTemplateNameBytes);
        f.Bool(m.roomOwned);
        f.U8(m.policy);
        f.Vec3(m.position);
        f.Quat(m.rotation);
        f.Val(m.data);
    }
    friend bool operator==(const Instantiated&, const Instantiated&) = default;
};

struct Destroy {
    static constexpr MessageKind kKind = MessageKind::Destroy;
    std::int32_t viewId = 0;

    template <class Self, class F>
    static void Fields(Self& m, F& f) {
        f.I32(m.viewId);
    }
    friend bool operator==(const Destroy&, const Destroy&) = default;
};

// by 0: the server (the creator left, or late-join replay of a destroyed scene view).
struct Destroyed {
    static constexpr MessageKind kKind = MessageKind::Destroyed;
    std::int32_t viewId = 0;
    std::int32_t by = 0;

    template <class Self, class F>
    static void Fields(Self& m, F& f) {
        f.I32(m.viewId);
        f.I32(m.by);
    }
    friend bool operator==(const Destroyed&, const Destroyed&) = default;
};

// The ownership policies of the map's scene views. Taken from the master client only, first
// declaration of an id wins; a scene view never declared keeps the Fixed policy.
struct RegisterSceneViews {
    static constexpr MessageKind kKind = MessageKind::RegisterSceneViews;
    std::vector<SceneViewDecl> views;

    template <class Self, class F>
    static void Fields(Self& m, F& f) {
        f.List(m.views, tunables::kMaxSceneViewsPerMessage);
    }
    friend bool operator==(const RegisterSceneViews&, const RegisterSceneViews&) = default;
};

// Gives a view to `actor` (0 or an actor not in the room: back to the master client).
struct TransferOwnership {
    static constexpr MessageKind kKind = MessageKind::TransferOwnership;
    std::int32_t viewId = 0;
    std::int32_t actor = 0;

    template <class Self, class F>
    static void Fields(Self& m, F& f) {
        f.I32(m.viewId);
        f.I32(m.actor);
    }
    friend bool operator==(const TransferOwnership&, const TransferOwnership&) = default;
};

struct RequestOwnership {
    static constexpr MessageKind kKind = MessageKind::RequestOwnership;
    std::int32_t viewId = 0;

    template <class Self, class F>
    static void Fields(Self& m, F& f) {
        f.I32(m.viewId);
    }
    friend bool operator==(const RequestOwnership&, const RequestOwnership&) = default;
};

struct OwnershipRequested {
    static constexpr MessageKind kKind = MessageKind::OwnershipRequested;
    std::int32_t viewId = 0;
    std::int32_t requester = 0;

    template <class Self, class F>
    static void Fields(Self& m, F& f) {
        f.I32(m.viewId);
        f.I32(m.requester);
    }
    friend bool operator==(const OwnershipRequested&, const OwnershipRequested&) = default;
};

struct AnswerOwnership {
    static constexpr MessageKind kKind = MessageKind::AnswerOwnership;
    std::int32_t viewId = 0;
    std::int32_t requester = 0;
    bool grant = false;

    template <class Self, class F>
    static void Fields(Self& m, F& f) {
        f.I32(m.viewId);
        f.I32(m.requester);
        f.Bool(m.grant);
    }
    friend bool operator==(const AnswerOwnership&, const AnswerOwnership&) = default;
};

// owner 0: the master client controls the view. by 0: the server (a player left).
struct OwnershipChanged {
    static constexpr MessageKind kKind = MessageKind::OwnershipChanged;
    std::int32_t viewId = 0;
    std::int32_t owner = 0;
    std::int32_t previous = 0;
    std::int32_t by = 0;

    template <class Self, class F>
    static void Fields(Self& m, F& f) {
        f.I32(m.viewId);
        f.I32(m.owner);
        f.I32(m.previous);
        f.I32(m.by);
    }
    friend bool operator==(const OwnershipChanged&, const OwnershipChanged&) = default;
};

struct OwnershipRefused {
    static constexpr MessageKind kKind = MessageKind::OwnershipRefused;
    std::int32_t viewId = 0;
    std::int32_t owner = 0;  // who still owns it

    template <class Self, class F>
    static void Fields(Self& m, F& f) {
        f.I32(m.viewId);
        f.I32(m.owner);
    }
    friend bool operator==(const OwnershipRefused&, const OwnershipRefused&) = default;
};

// A remote call of the handler `handler` on the view's copies. `args` is an array.
struct Rpc {
    static constexpr MessageKind kKind = MessageKind::Rpc;
    std::int32_t viewId = 0;
    RpcTarget target = RpcTarget::All;
    std::string handler;
    Value args;

    template <class Self, class F>
    static void Fields(Self& m, F& f) {
        f.I32(m.viewId);
        f.U8(m.target);
        f.Str(m.handler, tunables::kMaxHandlerNameBytes);
        f.Val(m.args);
    }
    friend bool operator==(const Rpc&, const Rpc&) = default;
};

struct RpcRelay {
    static constexpr MessageKind kKind = MessageKind::RpcRelay;
    std::int32_t viewId = 0;
    std::int32_t sender = 0;
    std::string handler;
    Value args;

    template <class Self, class F>
    static void Fields(Self& m, F& f) {
        f.I32(m.viewId);
        f.I32(m.sender);
        f.Str(m.handler, tunables::kMaxHandlerNameBytes);
        f.Val(m.args);
    }
    friend bool operator==(const RpcRelay&, const RpcRelay&) = default;
};

// --- State streams (sequenced channel) ---

// One sender's stream writes of one send tick, one entry per view it controls.
struct StreamData {
    static constexpr MessageKind kKind = MessageKind::StreamData;
    std::vector<StreamEntry> entries;

    template <class Self, class F>
    static void Fields(Self& m, F& f) {
        f.List(m.entries, tunables::kMaxStreamEntries);
    }
    friend bool operator==(const StreamData&, const StreamData&) = default;
};

// Stream writes the server accepted since its last flush, of any senders of the room.
struct StreamRelay {
    static constexpr MessageKind kKind = MessageKind::StreamRelay;
    std::vector<StreamEntry> entries;

    template <class Self, class F>
    static void Fields(Self& m, F& f) {
        f.List(m.entries, tunables::kMaxStreamEntries);
    }
    friend bool operator==(const StreamRelay&, const StreamRelay&) = default;
};

// --- Voice (voice channel) ---

struct VoiceData {
    static constexpr MessageKind kKind = MessageKind::VoiceData;
    std::vector<std::uint8_t> frame;

    template <class Self, class F>
    static void Fields(Self& m, F& f) {
        f.Blob(m.frame, tunables::kMaxVoiceFrameBytes);
    }
    friend bool operator==(const VoiceData&, const VoiceData&) = default;
};

struct VoiceRelay {
    static constexpr MessageKind kKind = MessageKind::VoiceRelay;
    std::int32_t sender = 0;
    std::vector<std::uint8_t> frame;

    template <class Self, class F>
    static void Fields(Self& m, F& f) {
        f.I32(m.sender);
        f.Blob(m.frame, tunables::kMaxVoiceFrameBytes);
    }
    friend bool operator==(const VoiceRelay&, const VoiceRelay&) = default;
};

// Every message this build knows.
using Message =
    std::variant<Hello, Welcome, Ping, Pong, Error, RoomListRequest, RoomList, CreateRoom, JoinRoom,
                 JoinRandomRoom, JoinFailed, Joined, LeaveRoom, Left, PlayerJoined, PlayerLeft,
                 SetMasterClient, MasterChanged, SetPlayerProperties, AddPlayerProperty,
                 PlayerPropertiesChanged, ViewIdBlockRequest, ViewIdBlock, Instantiate, Instantiated, Destroy,
                 Destroyed, RegisterSceneViews, TransferOwnership, RequestOwnership, OwnershipRequested,
                 AnswerOwnership, OwnershipChanged, OwnershipRefused, Rpc, RpcRelay, StreamData, StreamRelay,
                 VoiceData, VoiceRelay>;

}  // namespace net::msg
