/*
 * Hands over the master-client role and the bots when the local player's character dies or goes
 * away. The two steps are TransferHost and ChangeOwner, run on the character's OnDead event and
 * again from OnDestroy, while Update runs only the first when focus is lost. Awake must find the
 * PlayerManager before OnEnable, which subscribes nothing without it.
 */
#include "game/match/PlayerConnected.h"

#include "game/combat/PlayerManager.h"
#include "game/match/BotOwnership.h"
#include "platform/engine/core/GameObject.h"
#include "platform/engine/core/World.h"
#include "platform/net/view/NetworkClient.h"
#include "platform/net/view/NetworkView.h"

namespace game {

// Requires a non-zero view id as well as ownership, so a character that has no network identity
// never acts.
bool PlayerConnected::LocalCharacter() const {
    const net::NetworkView* view = GetComponent<net::NetworkView>();
    return view && view->ViewId() != 0 && view->IsMine() && net::NetworkClient::Current().InRoom();
}

void PlayerConnected::TransferHost() {
    if (!LocalCharacter()) return;
    net::NetworkClient& client = net::NetworkClient::Current();
    if (!client.IsMasterClient()) return;
    for (const net::Player& p : client.Client().Players()) {
        // With actors 1, 2 and 3 listed in that order and 1 local, the role is offered to 2.
        if (p.actor == client.LocalActor()) continue;
        client.Client().SetMasterClient(p.actor);
        return;
    }
}

void PlayerConnected::ChangeOwner() {
    if (!LocalCharacter()) return;
    GiveBotsTo(net::NetworkClient::Current().Client().MasterActor());
}

void PlayerConnected::Awake() {
    if (!_player) _player = GetComponent<PlayerManager>();
    if (_player) _player->_playerConnected = this;
}

void PlayerConnected::OnEnable() {
    if (!_player) return;
    _player->OnDead += engine::Delegate<>::Bind<&PlayerConnected::TransferHost>(this);
    _player->OnDead += engine::Delegate<>::Bind<&PlayerConnected::ChangeOwner>(this);
}

void PlayerConnected::OnDisable() {
    if (!_player) return;
    _player->OnDead -= engine::Delegate<>::Bind<&PlayerConnected::TransferHost>(this);
    _player->OnDead -= engine::Delegate<>::Bind<&PlayerConnected::ChangeOwner>(this);
}

void PlayerConnected::Update() {
    const engine::World* world = engine::World::Current();
    // Runs each frame while unfocused, but stops asking once the local peer is no longer master.
    if (!world || world->Focused()) return;
    if (LocalCharacter() && net::NetworkClient::Current().IsMasterClient()) TransferHost();
}

void PlayerConnected::OnDestroy() {
    if (!LocalCharacter() || !net::NetworkClient::Current().IsMasterClient()) return;
    TransferHost();
    ChangeOwner();
}

}  // namespace game
