/*
 * Switches a weapon model between two stored local poses, setting position and rotation at once
 * without any blending.
 */
#include "game/combat/RotationWeapon.h"

#include "platform/engine/core/Transform.h"

namespace game {

void RotationWeapon::SetShootState() {
    transform().SetLocalPosition(_shootPosition);
    transform().SetLocalEulerAngles(_shootRotation);
}

void RotationWeapon::SetDefaultState() {
    transform().SetLocalPosition(_defaultPosition);
    transform().SetLocalEulerAngles(_defautlRotation);
}

}  // namespace game
