#pragma once
// What the protocol client knows and tells: players, rooms, views, and the notifications it
// delivers in arrival order (RoomClient::Poll).

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

#include "platform/net/protocol/Messages.h"
#include "platform/net/protocol/Value.h"
#include "platform/net/transport/Transport.h"

namespace net {

enum class ClientState : std::uint8_t {
    Disconnected,  // no connection (the initial state, and after a loss or Disconnect)
    Connecting,    // the transport is connecting
    Handshaking,   // connected, Hello sent, waiting for Welcome
    InLobby,       // in the lobby of the application version
    Joining,       // a create or join was sent
    InRoom,
    Leaving,  // LeaveRoom was sent; back to InLobby when the server confirms
};
const char* ClientStateName(ClientState state);

struct Player {
    std::int32_t actor = 0;
    std::string nickname;
    Table properties;
};

// A room of the lobby's list.
struct RoomInfo {
    std::string name;
    std::uint32_t playerCount = 0;
    std::uint32_t maxPlayers = 0;
    bool open = true;
    Table listed;  // the lobby-listed properties, in the room's key order
    // The lobby lists only that a room has a password, never the password itself.
    bool HasPassword() const { return listed.Contains(tunables::kPasswordKey); }
};

// The room the client is in.
struct CurrentRoom {
    std::string name;
    std::uint32_t maxPlayers = 0;
    bool open = true;
    bool visible = true;
    Table properties;
    std::vector<std::string> lobbyKeys;
};

// A view as the protocol client tracks it: created views (its own and announced ones), and
// scene views whose owner changed.
struct ViewInfo {
    std::int32_t id = 0;
    bool scene = false;
    std::int32_t creator = 0;
    std::int32_t owner = 0;  // 0: the master client controls it
    bool roomOwned = false;
    msg::OwnershipPolicy policy = msg::OwnershipPolicy::Fixed;
};

struct CreateRoomOptions {
    std::string name;              // empty: the server picks one
    std::uint16_t maxPlayers = 0;  // 0: the server's maximum
    bool open = true;
    bool visible = true;
    Table properties;
    std::vector<std::string> lobbyKeys;  // "pass" lists whether the room has a password
    std::string password;                // empty: none; checked by the server, never sent back
};

// ----- notifications -----

namespace event {

struct JoinedLobby {};      // after connecting, and after leaving a room
struct RoomListUpdated {};  // RoomClient::Rooms() changed
struct JoinedRoom {};       // the local player is in the room (the replay follows)
struct JoinFailed {
    msg::ErrorCode code = msg::ErrorCode::Internal;
    std::string text;
};
struct LeftRoom {};  // after LeaveRoom, back in the lobby
struct PlayerEntered {
    Player player;
};
// The player is already out of Players(); `player` keeps what was known of it.
struct PlayerLeft {
    Player player;
    msg::LeaveReason reason = msg::LeaveReason::Left;
};
struct MasterSwitched {
    std::int32_t master = 0;
    std::int32_t previous = 0;
};
// `changed` as the server ordered it (a null value: the key was removed). The local cache may
// keep a value of the local player's own that the server has not confirmed yet.
struct PlayerPropertiesChanged {
    std::int32_t actor = 0;
    std::int32_t sender = 0;
    Table changed;
};
struct ViewCreated {
    msg::Instantiated creation;
};
struct ViewDestroyed {
    std::int32_t viewId = 0;
    std::int32_t by = 0;  // 0: the server (the creator left, or a replay)
};
struct OwnershipChanged {
    std::int32_t viewId = 0;
    std::int32_t owner = 0;
    std::int32_t previous = 0;
    std::int32_t by = 0;
};
// Another player asks for a view this client controls; answer with AnswerOwnership.
struct OwnershipRequested {
    std::int32_t viewId = 0;
    std::int32_t requester = 0;
};
struct OwnershipRefused {
    std::int32_t viewId = 0;
    std::int32_t owner = 0;
};
struct RpcReceived {
    std::int32_t viewId = 0;
    std::int32_t sender = 0;
    std::string handler;
    Array args;
};
struct StreamReceived {
    std::int32_t viewId = 0;
    std::vector<std::uint8_t> data;
};
struct VoiceReceived {
    std::int32_t sender = 0;
    std::vector<std::uint8_t> frame;
};
// A refusal the server explained.
struct ServerError {
    msg::ErrorCode code = msg::ErrorCode::Internal;
    std::string text;
};
// The connection was lost (never raised after Disconnect() or LeaveRoom()).
struct Disconnected {
    DisconnectReason reason = DisconnectReason::Remote;
    // The last error the server gave before dropping the connection, if any.
    msg::ErrorCode serverError = msg::ErrorCode::Internal;
    bool hasServerError = false;
};

}  // namespace event

using ClientEvent = std::variant<event::JoinedLobby, event::RoomListUpdated, event::JoinedRoom,
                                 event::JoinFailed, event::LeftRoom, event::PlayerEntered, event::PlayerLeft,
                                 event::MasterSwitched, event::PlayerPropertiesChanged, event::ViewCreated,
                                 event::ViewDestroyed, event::OwnershipChanged, event::OwnershipRequested,
                                 event::OwnershipRefused, event::RpcReceived, event::StreamReceived,
                                 event::VoiceReceived, event::ServerError, event::Disconnected>;

}  // namespace net
