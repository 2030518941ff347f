/*
 * Enforces a player cap across the whole lobby by adding up the player counts in the client's room
 * list. The first controller to wake registers itself as its world's instance, and its Start opens
 * the lobby connection that the room list comes from. The free functions at the end go through
 * that instance, so they report "not full" when there is none.
 */
#include "game/menus/FullServerController.h"

#include <cstdint>

#include "framework/scenes/SceneServices.h"
#include "game/menus/LobbyConnection.h"
#include "platform/engine/core/GameObject.h"
#include "platform/engine/system/WorldLocal.h"
#include "platform/net/view/NetworkClient.h"

namespace game {
namespace {

struct FullServerState {
    engine::Ref<FullServerController> instance;
};
engine::WorldLocal<FullServerState> g_fullServer;

}  // namespace

FullServerController* FullServerController::Instance() {
    return g_fullServer.Get().instance.Get();
}

void FullServerController::Awake() {
    // A later controller does not displace the one already registered.
    if (!Instance()) g_fullServer.Get().instance = engine::Ref<FullServerController>(this);
}

void FullServerController::Start() {
    ConnectToLobby();
}

void FullServerController::OnDestroy() {
    FullServerState& s = g_fullServer.Get();
    // Only the registered controller clears the slot, so destroying a duplicate leaves the working
    // one in place.
    if (s.instance.Get() == this) s.instance = {};
}

bool FullServerController::IsFullServer() const {
    std::uint64_t players = 0;
    for (const net::RoomInfo& room : net::NetworkClient::Current().Client().Rooms())
        players += room.playerCount;
    // Reaching the cap counts as full: with a cap of 20, rooms of 8, 7 and 5 trip it, while 8, 7
    // and 4 do not. A negative cap is raised to 0 before the unsigned cast, which would otherwise
    // turn it into a huge number.
    if (players < static_cast<std::uint64_t>(_maxPlayers < 0 ? 0 : _maxPlayers)) return false;
    Korvi::SceneManagement::SceneServices::LogScreen("SERVER_FULL");
    return true;
}

void FullServerController::ShowWarningPanel() {
    if (engine::GameObject* panel = _warningPanel.Get()) panel->SetActive(true);
}

void FullServerController::HideWarningPanel() {
    if (engine::GameObject* panel = _warningPanel.Get()) panel->SetActive(false);
}

bool LobbyIsFull() {
    const FullServerController* full = FullServerController::Instance();
    return full && full->IsFullServer();
}

bool RefuseWhenLobbyFull() {
    FullServerController* full = FullServerController::Instance();
    if (!full || !full->IsFullServer()) return false;
    full->ShowWarningPanel();
    return true;
}

}  // namespace game
