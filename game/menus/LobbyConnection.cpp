/*
 * Holds the connection settings and the last unexpected disconnect for each world, and starts
 * connections from them. A single watcher on the client records losses, which stay stored until
 * TakeConnectionLoss collects them.
 */
#include "game/menus/LobbyConnection.h"

#include <utility>

#include "game/common/Nickname.h"
#include "platform/engine/system/Platform.h"
#include "platform/engine/system/WorldLocal.h"

namespace game {
namespace {

struct ConnectionState {
    net::NetworkSettings settings;
    bool set = false;
    bool watching = false;
    std::optional<net::DisconnectReason> loss;
};
engine::WorldLocal<ConnectionState> g_connection;

// The client's notifications run on the world's main thread, inside the world.
void WatchConnection() {
    ConnectionState& s = g_connection.Get();
    // Without this flag every connect attempt would add another handler.
    if (s.watching) return;
    s.watching = true;
    net::NetworkClient::Current().disconnected.Add([](net::DisconnectReason reason) {
        // A disconnect the player's side asked for is not a loss. A newer loss overwrites one not
        // yet collected.
        if (reason != net::DisconnectReason::Local) g_connection.Get().loss = reason;
    });
}

}  // namespace

void SetLobbyConnection(const net::NetworkSettings& settings) {
    g_connection.Get().settings = settings;
    g_connection.Get().set = true;
    WatchConnection();
}

std::optional<net::DisconnectReason> TakeConnectionLoss() {
    // Reads and clears in one step, so each recorded loss is reported once.
    return std::exchange(g_connection.Get().loss, std::nullopt);
}

bool ConnectToLobby() {
    WatchConnection();
    net::NetworkClient& client = net::NetworkClient::Current();
    // A connection in any stage is kept; only the nickname is brought up to date.
    if (client.Client().State() != net::ClientState::Disconnected) {
        UseLocalNickname();
        return true;
    }
    const ConnectionState& s = g_connection.Get();
    // Works on a copy, so the version and nickname filled in below don't alter the remembered
    // settings.
    net::NetworkSettings settings = s.settings;
    if (!s.set || settings.appVersion.empty()) settings.appVersion = engine::Application::Version();
    settings.nickname = LocalNickname();
    return client.Connect(settings);
}

void UseLocalNickname() {
    net::RoomClient& client = net::NetworkClient::Current().Client();
    const net::ClientState state = client.State();
    // From the join request until the room has been left, the name must stay the one the room was
    // given.
    if (state == net::ClientState::Joining || state == net::ClientState::InRoom ||
        state == net::ClientState::Leaving)
        return;
    client.SetNickname(LocalNickname());
}

bool InternetReachable() {
    return engine::Application::GetInternetReachability() != engine::NetworkReachability::NotReachable;
}

}  // namespace game
