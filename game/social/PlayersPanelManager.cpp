/*
 * Turns room arrivals and departures into rows of the HUD's player list. Awake connects the room
 * events and OnDestroy disconnects them. Arrivals, whether from the room event or a remote call,
 * go through AddLater, which waits and then checks the room again. Removals go straight to the
 * list. The list is looked up through the HUD port at each use, and without one the step is
 * skipped.
 */
#include "game/social/PlayersPanelManager.h"

#include "game/social/PlayerListPanel.h"
#include "game/social/SocialHudPort.h"
#include "platform/engine/system/WorldLocal.h"
#include "platform/net/view/NetworkClient.h"

namespace game {
namespace {

struct PanelLocals {
    engine::Ref<PlayersPanelManager> instance;
};
engine::WorldLocal<PanelLocals> g_panels;

using PlayerDelegate = engine::Delegate<const net::Player&>;

const net::Player* InRoom(std::int32_t actor) {
    net::NetworkClient& net = net::NetworkClient::Current();
    // Null means either that this peer is in no room or that the actor is not in it; callers treat
    // both alike.
    return net.InRoom() ? net.Client().FindPlayer(actor) : nullptr;
}

}  // namespace

PlayersPanelManager* PlayersPanelManager::Instance() {
    return g_panels.Get().instance.Get();
}

void PlayersPanelManager::RegisterRemoteCalls() {
    // The names are what peers send, so they must match on both sides.
    net::RemoteCalls::Register<PlayersPanelManager>(names::kCreatedNewPanel,
                                                    &PlayersPanelManager::CreatedNewPanel);
    net::RemoteCalls::Register<PlayersPanelManager>(names::kRemovePanel, &PlayersPanelManager::RemovePanel);
}

PlayerListPanel* PlayersPanelManager::List() {
    SocialHud* hud = SocialHudPort::Current();
    return hud ? hud->StatisticPanel() : nullptr;
}

void PlayersPanelManager::Awake() {
    g_panels.Get().instance = this;
    net::NetworkClient& net = net::NetworkClient::Current();
    net.playerEntered += PlayerDelegate::Bind<&PlayersPanelManager::OnPlayerEntered>(this);
    net.playerLeft += PlayerDelegate::Bind<&PlayersPanelManager::OnPlayerLeft>(this);
}

void PlayersPanelManager::OnDestroy() {
    net::NetworkClient& net = net::NetworkClient::Current();
    net.playerEntered -= PlayerDelegate::Bind<&PlayersPanelManager::OnPlayerEntered>(this);
    net.playerLeft -= PlayerDelegate::Bind<&PlayersPanelManager::OnPlayerLeft>(this);
    // Clears the entry only if it is still ours, as a newer manager may have replaced it.
    if (g_panels.Get().instance.Get() == this) g_panels.Get().instance = nullptr;
}

void PlayersPanelManager::CreatedStartPanels() {
    net::NetworkClient& net = net::NetworkClient::Current();
    PlayerListPanel* list = List();
    if (!list || !net.InRoom()) return;
    // CreateStartPanel skips actors that have a row, so a player added earlier is not doubled.
    list->CreateStartPanel(net.Client().Players());
}

// Takes the actor number, not the player, because the player record may be gone when the wait
// ends; it is looked up afresh afterwards.
engine::Routine PlayersPanelManager::AddLater(std::int32_t actor) {
    co_yield engine::Wait::Realtime(kAddDelaySeconds);
    // Gone again within the delay: no row.
    const net::Player* player = InRoom(actor);
    PlayerListPanel* list = List();
    if (player && list) list->AddPanel(*player);
}

void PlayersPanelManager::OnPlayerEntered(const net::Player& player) {
    StartRoutine(AddLater(player.actor));
}

void PlayersPanelManager::OnPlayerLeft(const net::Player& player) {
    if (PlayerListPanel* list = List()) list->RemovePanel(player.actor);
}

void PlayersPanelManager::CreatedNewPanel(net::PlayerRef player, const net::RpcInfo&) {
    // The room event may have started AddLater for the same player. With starts at 0 and 0.03 s,
    // the first adds the row at about 0.1 s and the second finds it there and adds nothing.
    if (InRoom(player.actorNumber)) StartRoutine(AddLater(player.actorNumber));
}

void PlayersPanelManager::RemovePanel(net::PlayerRef player, const net::RpcInfo&) {
    // Actor 0 is refused. If the call arrives while the player is still in the room it is ignored,
    // and OnPlayerLeft removes the row later.
    if (player.actorNumber == 0 || InRoom(player.actorNumber)) return;
    if (PlayerListPanel* list = List()) list->RemovePanel(player.actorNumber);
}

}  // namespace game
