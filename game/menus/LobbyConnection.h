#pragma once
// How the lobby reaches the room service: the application decides the server once (command line,
// embedded server, a test's loopback link) and the lobby scenes connect, or reconnect, with it.

#include <optional>

#include "platform/net/view/NetworkClient.h"

namespace game {

// Remembers the current world's connection settings (the nickname in them is replaced by the
// local nickname at each connect). Without settings, or with an empty appVersion, the lobby
// connects with the application's version string.
void SetLobbyConnection(const net::NetworkSettings& settings);

// Connects the current world's client to the lobby with the remembered settings (the embedded
// server without any). Nothing when it is already connecting or connected. Returns whether the
// client is, or is on its way to being, connected.
bool ConnectToLobby();

// Makes the local nickname the name the next create or join sends. Not while the client is in a
// room or joining one: there the name the room knows stays the one it joined with, which is the
// name peers check kill messages against.
void UseLocalNickname();

// The last time the current world's connection ended by itself (not by Disconnect), since the
// last call: how the lobby learns of a loss it did not see, such as one during a match. The
// watch starts with SetLobbyConnection or the first ConnectToLobby.
std::optional<net::DisconnectReason> TakeConnectionLoss();

// The device reports some internet reachability.
bool InternetReachable();

}  // namespace game
