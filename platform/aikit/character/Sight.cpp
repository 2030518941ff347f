/*
 * Tests a point by the cheapest check first: range, then angle, and only then a cast through
 * LineClear.
 */
#include "platform/aikit/character/Sight.h"

#include "platform/aikit/character/LineQueries.h"
#include "platform/engine/core/GameObject.h"
#include "platform/engine/core/Transform.h"

namespace aikit {

engine::Vector3 Sight::EyePosition() const {
    return transform().Position() + engine::Vector3::Up() * settings.eyeHeight;
}

bool Sight::InViewCone(const engine::Vector3& point) const {
    const engine::Vector3 toPoint = point - EyePosition();
    const float distance = toPoint.Magnitude();
    if (distance > settings.range) return false;
    if (distance < 1e-4f) return true;
    // viewAngle is the full width of the cone: 120 allows 60 degrees either side of forward.
    return engine::Vector3::Angle(transform().Forward(), toPoint) <= settings.viewAngle * 0.5f;
}

bool Sight::CanSee(const engine::Vector3& point, const engine::GameObject* target) const {
    if (!point.IsFinite() || !InViewCone(point)) return false;
    // Root() rather than this object, so colliders anywhere on the character are skipped.
    return LineClear(EyePosition(), point, &transform().Root(), target ? &target->transform() : nullptr,
                     settings.occlusionMask);
}

}  // namespace aikit
