/*
 * Each LateUpdate turns this object to face Target, measured from its own position, and leaves the
 * rotation alone when there is no target or no distance to it.
 */
#include "game/sandbox/LookAtTargetController.h"

#include "platform/engine/core/Time.h"
#include "platform/engine/core/Transform.h"
#include "platform/engine/math/Quaternion.h"

namespace game {

void LookAtTargetController::LateUpdate() {
    engine::Transform* target = Target.Get();
    if (!target) return;
    engine::Transform& self = transform();
    const engine::Vector3 towards = target->Position() - self.Position();
    // Standing on the target there is no direction to look in.
    if (towards.SqrMagnitude() < 1e-8f) return;
    const engine::Quaternion look = engine::Quaternion::LookRotation(towards);
    // The factor is frame time times damping: at 0.02 s a frame and the default 6 it is 0.12, so
    // about an eighth of the remaining turn is made.
    if (smooth)
        self.SetRotation(
            engine::Quaternion::Slerp(self.Rotation(), look, engine::Time::DeltaTime() * damping));
    else
        self.SetRotation(look);
}

}  // namespace game
