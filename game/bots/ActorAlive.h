#pragma once
// ActorAlive: keeps a character's kit actor (what bots take as a threat) dead on every peer once
// the character died. On players it follows the death sequence (PlayerManager::OnDead, which runs
// on every copy); on bots the kit marks the actor dead when the motor dies. The copy that owns the
// character then sends "SetAlive" to all, buffered, so that peers joining later know it too.
//
// "SetAlive" counts only when this copy already saw the death, or from the character's owner or
// the master client.

#include "platform/engine/core/Component.h"
#include "platform/engine/core/Ref.h"

namespace aikit {
class Actor;
}
namespace net {
struct RpcInfo;
}

namespace game {

class PlayerManager;

namespace bots {

class ActorAlive : public engine::Component {
public:
    engine::Ref<aikit::Actor> _actor;
    // Set on players; null on bots.
    engine::Ref<PlayerManager> _player;

    // Whether the character's own health says it is dead on this copy.
    bool DeadHere() const;

    void RpcSetAlive(const net::RpcInfo& info);

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    void OnActorDied();
    void OnPlayerDead();
    bool subscribed_ = false;
    bool sent_ = false;
};

}  // namespace bots
}  // namespace game
