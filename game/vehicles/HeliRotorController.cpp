/*
 * Advances an angle by the set speed each frame and writes it over one axis of the Euler angles
 * saved in Awake; while canDrive is false the rotor keeps its pose.
 */
#include "game/vehicles/HeliRotorController.h"

#include <cmath>

#include "game/vehicles/HeliFlight.h"
#include "platform/engine/core/Time.h"
#include "platform/engine/core/Transform.h"
#include "platform/engine/math/Mathf.h"

namespace game {

void HeliRotorController::SetRotarSpeed(float degreesPerSecond) {
    // A NaN could otherwise pass into rotateDegree and stay there.
    _rotarSpeed = engine::Mathf::IsFinite(degreesPerSecond)
                      ? engine::Mathf::Clamp(degreesPerSecond, 0.f, kMaxRotorSpeed)
                      : 0.f;
}

void HeliRotorController::Awake() {
    OriginalRotate = transform().LocalEulerAngles();
}

void HeliRotorController::Update() {
    if (!canDrive) return;
    // 3000 degrees per second over 0.02 s adds 60 degrees.
    rotateDegree = std::fmod(rotateDegree + _rotarSpeed * engine::Time::DeltaTime(), 360.f);
    engine::Vector3 euler = OriginalRotate;
    switch (RotateAxis) {
        case Axis::X:
            euler.x = rotateDegree;
            break;
        case Axis::Y:
            euler.y = rotateDegree;
            break;
        case Axis::Z:
            euler.z = rotateDegree;
            break;
    }
    transform().SetLocalEulerAngles(euler);
}

}  // namespace game
