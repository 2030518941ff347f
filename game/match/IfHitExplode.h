#pragma once
// IfHitExplode: a scene hazard that wrecks vehicles. When a "Vehicle" hits it, the peer that owns
// the vehicle creates the networked "Explosion1" at the contact, then after a delay destroys the
// vehicle, restores the on-foot HUD and puts a new character at a spawn point.

#include "platform/engine/core/Component.h"
#include "platform/engine/core/Ref.h"
#include "platform/engine/math/Quaternion.h"

namespace engine {
class GameObject;
}

namespace game {

class IfHitExplode : public engine::Component {
public:
    // Seconds from the explosion to the wreck's removal.
    static constexpr float kWreckDelay = 2.5f;

    bool doOnce = true;

    // A rotation usable for creation: the zero quaternion (and any non-finite or degenerate one)
    // means no rotation, the rest are normalised.
    static engine::Quaternion UsableRotation(const engine::Quaternion& rotation);

    void OnCollisionEnter(const engine::Collision& collision) override;

private:
    void Wreck(engine::Ref<engine::GameObject> vehicle);
};

}  // namespace game
