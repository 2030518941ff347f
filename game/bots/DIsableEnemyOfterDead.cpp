/*
 * Freezes the bot's body when its health raises Died. Awake fills the references left empty, and
 * it has to run before OnEnable, which needs _health to subscribe DisableEntity.
 */
#include "game/bots/DIsableEnemyOfterDead.h"

#include "game/bots/BotHealth.h"
#include "platform/engine/core/GameObject.h"
#include "platform/engine/physics/Collider.h"
#include "platform/engine/physics/Rigidbody.h"

namespace game::bots {

void DIsableEnemyOfterDead::Awake() {
    if (!_myCollider) _myCollider = GetComponent<engine::Collider>();
    if (!_myRigidbody) _myRigidbody = GetComponent<engine::Rigidbody>();
    if (!_health) _health = GetComponent<BotHealth>();
}

void DIsableEnemyOfterDead::OnEnable() {
    // Without a health component subscribed_ stays false, so OnDisable has nothing to undo and a
    // later enable tries again.
    if (subscribed_ || !_health) return;
    _health->Died += engine::Delegate<>::Bind<&DIsableEnemyOfterDead::DisableEntity>(this);
    subscribed_ = true;
}

void DIsableEnemyOfterDead::OnDisable() {
    if (!subscribed_) return;
    subscribed_ = false;
    if (_health) _health->Died -= engine::Delegate<>::Bind<&DIsableEnemyOfterDead::DisableEntity>(this);
}

void DIsableEnemyOfterDead::DisableEntity() {
    if (_myRigidbody) _myRigidbody->SetIsKinematic(true);
    if (_myCollider) _myCollider->SetEnabled(false);
}

}  // namespace game::bots
