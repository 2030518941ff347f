#pragma once
// The trigger at the character's feet: IsGround reads whether a solid collider of something else
// stayed inside it during the last physics step. The controller clears it before each step.

#include "platform/engine/core/Component.h"

namespace game {

class GroundCheaker : public engine::Component {
public:
    bool IsGround() const { return _isGround; }
    // Called by the controller every physics step, before the simulation.
    void SetJumpState() { _isGround = false; }

    void OnTriggerEnter(engine::Collider& other) override { Touch(other); }
    void OnTriggerStay(engine::Collider& other) override { Touch(other); }

private:
    // Other triggers (spawn points, pick-ups, another character's feet) and the character's own
    // colliders are not ground.
    void Touch(engine::Collider& other);

    bool _isGround = false;
};

}  // namespace game
