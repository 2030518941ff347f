#pragma once
// RotationWeapon: the two poses of a weapon's model, the one it is carried in and the one it is
// fired in. Template values; rotations are Euler angles in degrees.

#include "platform/engine/core/Component.h"
#include "platform/engine/math/Vector3.h"

namespace game {

class RotationWeapon : public engine::Component {
public:
    engine::Vector3 _defaultPosition;
    engine::Vector3 _defautlRotation;
    engine::Vector3 _shootPosition;
    engine::Vector3 _shootRotation;

    // Local position and rotation of this object to the shooting pose.
    void SetShootState();
    // Local position and rotation of this object to the carrying pose.
    void SetDefaultState();
};

}  // namespace game
