#pragma once
// AiFire: when the AI pulls the trigger. While it wants to fire at a target, it requests a shot
// from the Motor each time the gun is ready and the line of fire from the muzzle to the aim point
// is clear (nothing but the target's colliders on it), in bursts of settings.burstLength shots
// with settings.burstPause seconds between bursts. It sits next to the Motor.

#include "platform/aikit/character/CharacterTunables.h"
#include "platform/engine/core/Component.h"
#include "platform/engine/core/Ref.h"
#include "platform/engine/math/Vector3.h"

namespace engine {
class GameObject;
}

namespace aikit {

class Motor;

class AiFire : public engine::Component {
public:
    AiFireTunables settings;

    // The point aimed at and the object it belongs to (its colliders do not block the line of
    // fire; may be null).
    void SetTarget(const engine::Vector3& aimPoint, engine::GameObject* target);
    void SetWantsToFire(bool wants);
    bool WantsToFire() const { return wants_; }

    // Whether a shot from the muzzle would reach the aim point (or the target) first.
    bool LineOfFireClear() const;
    bool IsPausing() const;
    // Shots requested since this component was created.
    int ShotsRequested() const { return shotsRequested_; }

    void Awake() override;
    void Update() override;

private:
    engine::Ref<Motor> motor_;
    engine::Ref<engine::GameObject> target_;
    engine::Vector3 aimPoint_;
    bool wants_ = false;
    int shotsInBurst_ = 0;
    int shotsRequested_ = 0;
    double pauseUntil_ = 0.0;
    double nextRequest_ = 0.0;
};

}  // namespace aikit
