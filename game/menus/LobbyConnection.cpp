#include "game/menus/LobbyConnection.h"

#include "game/common/Nickname.h"
#include "platform/engine/system/Platform.h"
#include "platform/engine/system/WorldLocal.h"

namespace game {
namespace {

struct ConnectionState {
    net::NetworkSettings settings;
    bool set = false;
};
engine::WorldLocal<ConnectionState> g_connection;

}  // namespace

void SetLobbyConnection(const net::NetworkSettings& settings) {
    g_connection.Get().settings = settings;
    g_connection.Get().set = true;
}

bool ConnectToLobby() {
    net::NetworkClient& client = net::NetworkClient::Current();
    if (client.Client().State() != net::ClientState::Disconnected) {
        UseLocalNickname();
        return true;
    }
    const ConnectionState& s = g_connection.Get();
    net::NetworkSettings settings = s.settings;
    if (!s.set || settings.appVersion.empty()) settings.appVersion = engine::Application::Version();
    settings.nickname = LocalNickname();
    return client.Connect(settings);
}

void UseLocalNickname() {
    net::RoomClient& client = net::NetworkClient::Current().Client();
    const net::ClientState state = client.State();
    if (state == net::ClientState::Joining || state == net::ClientState::InRoom ||
        state == net::ClientState::Leaving)
        return;
    client.SetNickname(LocalNickname());
}

bool InternetReachable() {
    return engine::Application::GetInternetReachability() != engine::NetworkReachability::NotReachable;
}

}  // namespace game
