#pragma once
// DIsableEnemyOfterDead: once the bot's removal begins (BotHealth::Died), its body stops colliding
// and falling while it waits to be destroyed.

#include "platform/engine/core/Component.h"
#include "platform/engine/core/Ref.h"

namespace engine {
class Collider;
class Rigidbody;
}  // namespace engine

namespace game::bots {

class BotHealth;

class DIsableEnemyOfterDead : public engine::Component {
public:
    engine::Ref<engine::Collider> _myCollider;
    engine::Ref<engine::Rigidbody> _myRigidbody;
    engine::Ref<BotHealth> _health;

    // Makes the body kinematic and switches the collider off.
    void DisableEntity();

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    bool subscribed_ = false;
};

}  // namespace game::bots
