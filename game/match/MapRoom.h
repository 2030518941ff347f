#pragma once
// Starting a map without the lobby screens: the client joins the room named after the map on the
// connected room server, or creates it (room property "Map" = the map) when there is none, and
// loads the map through the network client once it is in the room, so that the map's views and
// the messages held meanwhile line up on every peer.

#include <string>
#include <string_view>

#include "platform/engine/core/Delegate.h"

namespace net::event {
struct JoinFailed;
}

namespace game {

// Whether `scene` is one of the game's map scenes (ChoosedMap is the level choice, not a map).
bool IsMapScene(std::string_view scene);

// The map scene a room's "Map" property names, compared ignoring case (rooms made by the level
// choice store "mansion" for the scene Mansion); empty when it names no map.
std::string MapSceneFor(std::string_view mapProperty);

// Loads, with NetworkClient::LoadLevel, the map of the room the current world's client is in.
// False (and an error line) when not in a room or its "Map" names no map scene.
bool LoadRoomMap();

// Arranges, for the current world, to play `map` in its room: from the next joined-lobby
// notification, joins the room named `map` or creates it, and loads `map` with
// NetworkClient::LoadLevel from the joined-room notification. Waits until the scene named
// `afterScene` is the active one (empty: no wait), so that a start-up transition that is still
// running cannot replace the map once it is loaded. A second call replaces the first. Once the
// map is loaded the arrangement is over: leaving the match later does not re-enter that room.
void PlayMapInRoom(std::string map, std::string afterScene = {});

// The "BOTS" a room created by PlayMapInRoom asks for, in the current world (0 until set).
void SetMapRoomBots(int bots);

// Whether an arrangement of PlayMapInRoom is under way in the current world (from the call until
// the map is loaded or the attempts are given up). Its refused joins and creates are its own
// steps (a first join finds no room, then it creates one): the lobby screen does not report them.
bool PlayingMapInRoom();

// Raised in the current world when PlayMapInRoom gives up, with the last refusal, so that the
// screen can say why the map did not start.
engine::Event<const net::event::JoinFailed&>& OnPlayMapInRoomFailed();

}  // namespace game
