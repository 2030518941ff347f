/*
 * Raises the ground flag for a solid collider outside the character's own hierarchy; lowering it
 * is left to SetJumpState.
 */
#include "game/player/GroundCheaker.h"

#include "platform/engine/core/GameObject.h"
#include "platform/engine/core/Transform.h"
#include "platform/engine/physics/Collider.h"

namespace game {

void GroundCheaker::Touch(engine::Collider& other) {
    if (other.IsTrigger()) return;
    engine::Transform& self = transform().Root();
    if (&other.transform() == &self || other.transform().IsChildOf(self)) return;
    _isGround = true;
}

}  // namespace game
