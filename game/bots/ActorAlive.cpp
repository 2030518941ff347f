/*
 * Passes a character's death on to its kit actor and to the other peers. The player's OnDead marks
 * the local actor dead, while the actor's own Died makes the owning copy send the call. The
 * receiving handler checks local health and the sender before it marks its actor.
 */
#include "game/bots/ActorAlive.h"

#include "game/bots/BotCalls.h"
#include "game/bots/BotNames.h"
#include "game/combat/PlayerManager.h"
#include "platform/aikit/character/Actor.h"
#include "platform/aikit/character/CharacterHealth.h"

namespace game::bots {

void ActorAlive::Awake() {
    if (!_actor) _actor = GetComponent<aikit::Actor>();
    if (!_player) _player = GetComponent<PlayerManager>();
}

void ActorAlive::OnEnable() {
    if (subscribed_) return;
    if (_actor) _actor->Died += engine::Delegate<>::Bind<&ActorAlive::OnActorDied>(this);
    if (_player) _player->OnDead += engine::Delegate<>::Bind<&ActorAlive::OnPlayerDead>(this);
    subscribed_ = true;
}

void ActorAlive::OnDisable() {
    if (!subscribed_) return;
    subscribed_ = false;
    if (_actor) _actor->Died -= engine::Delegate<>::Bind<&ActorAlive::OnActorDied>(this);
    if (_player) _player->OnDead -= engine::Delegate<>::Bind<&ActorAlive::OnPlayerDead>(this);
}

// PlayerManager decides alone when present; kit health is asked only without one, and a character
// with neither counts as not dead.
bool ActorAlive::DeadHere() const {
    if (_player) return _player->IsDead();
    const auto* health = GetComponent<aikit::CharacterHealth>();
    return health && health->IsDead();
}

void ActorAlive::OnPlayerDead() {
    if (_actor) _actor->SetAlive(false);
}

void ActorAlive::OnActorDied() {
    net::NetworkView* view = GetComponent<net::NetworkView>();
    // sent_ is set only when the call goes out, so a Died raised outside a room does not use it
    // up.
    if (sent_ || !view || !net::NetworkClient::Current().InRoom() || !view->IsMine()) return;
    sent_ = true;
    SendToAll(*view, names::kSetAlive, net::msg::RpcTarget::AllBuffered);
}

void ActorAlive::RpcSetAlive(const net::RpcInfo& info) {
    if (!_actor) return;
    const net::NetworkView* view = GetComponent<net::NetworkView>();
    const std::int32_t master = MasterActor();
    // Once this copy is dead the sender no longer matters. Master 0 means no room, so it must not
    // match a sender of 0.
    const bool trusted = DeadHere() || FromSelf(info) || (view && info.sender == view->Controller()) ||
                         (master != 0 && info.sender == master);
    if (trusted) _actor->SetAlive(false);
}

}  // namespace game::bots
