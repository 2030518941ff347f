/*
 * Sets the camera's world pose from its parent plane in LateUpdate, after the frame's Update
 * calls, replacing the pose it would inherit as a child.
 */
#include "game/vehicles/PlaneCamera.h"

#include "platform/engine/core/GameObject.h"
#include "platform/engine/core/Transform.h"
#include "platform/engine/math/Quaternion.h"
#include "platform/engine/math/Vector3.h"

namespace game {

void PlaneCamera::LateUpdate() {
    engine::Transform* plane = transform().Parent();
    if (!plane) return;
    const engine::Vector3 at = plane->Position();
    const engine::Vector3 forward = plane->Forward();
    const engine::Vector3 eye = at - forward * distance + engine::Vector3::Up() * height;
    // With the default 0.35, a 60 degree bank tilts the view by about 21 degrees.
    const engine::Vector3 up = engine::Vector3::Slerp(engine::Vector3::Up(), plane->Up(), bankShare);
    const engine::Vector3 look = at + forward * lookAhead - eye;
    // A near-zero look vector has no direction to build a rotation from.
    if (look.SqrMagnitude() < 1e-6f) return;
    transform().SetPositionAndRotation(eye, engine::Quaternion::LookRotation(look, up));
}

}  // namespace game
