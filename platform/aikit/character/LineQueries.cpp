/*
 * Casts along a ray or segment and judges the first hit outside the asker's own hierarchy. Both
 * queries collect every hit with RaycastAll, because a single-hit cast could end at the asker's
 * own body. They skip what lies under ignoreRoot and stop at the first hit left, so they rely on
 * hits arriving nearest first.
 */
#include "platform/aikit/character/LineQueries.h"

#include <vector>

#include "platform/engine/core/Transform.h"
#include "platform/engine/math/Ray.h"
#include "platform/engine/physics/Collider.h"
#include "platform/engine/physics/Physics.h"

namespace aikit {

bool BelongsTo(const engine::Collider& collider, const engine::Transform* root) {
    return root && collider.transform().IsChildOf(*root);
}

bool FirstHitIgnoring(const engine::Vector3& origin, const engine::Vector3& direction, float maxDistance,
                      const engine::Transform* ignoreRoot, std::uint32_t layerMask, engine::RaycastHit& hit) {
    if (maxDistance <= 0.f || direction.Normalized() == engine::Vector3::Zero()) return false;
    const std::vector<engine::RaycastHit> hits = engine::Physics::RaycastAll(
        origin, direction, maxDistance, layerMask, engine::QueryTriggerInteraction::Ignore);
    for (const engine::RaycastHit& h : hits) {
        if (!h.collider || BelongsTo(*h.collider, ignoreRoot)) continue;
        hit = h;
        return true;
    }
    return false;
}

bool LineClear(const engine::Vector3& from, const engine::Vector3& to, const engine::Transform* ignoreRoot,
               const engine::Transform* targetRoot, std::uint32_t layerMask) {
    const engine::Vector3 delta = to - from;
    const float length = delta.Magnitude();
    // Under 0.1 mm the segment has no usable direction, so it counts as clear without a cast.
    if (length < 1e-4f) return true;
    const std::vector<engine::RaycastHit> hits =
        engine::Physics::RaycastAll(from, delta, length, layerMask, engine::QueryTriggerInteraction::Ignore);
    for (const engine::RaycastHit& h : hits) {
        if (!h.collider || BelongsTo(*h.collider, ignoreRoot)) continue;
        // The first foreign hit decides: the target's own collider means clear, even with a wall
        // behind it. With a null targetRoot, such a hit always blocks.
        return BelongsTo(*h.collider, targetRoot);
    }
    return true;
}

}  // namespace aikit
