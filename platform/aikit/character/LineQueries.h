#pragma once
// Segment queries the perception and weapons share: a character's own colliders never block its
// view or its shots, and a target's colliders do not hide the target itself. Triggers are ignored.

#include <cstdint>

#include "platform/engine/math/Vector3.h"
#include "platform/engine/physics/RaycastHit.h"

namespace engine {
class Collider;
class Transform;
}  // namespace engine

namespace aikit {

// Whether the collider is on `root` or below it. False for a null root.
bool BelongsTo(const engine::Collider& collider, const engine::Transform* root);

// The nearest collider on the ray (origin, unit or not direction, maxDistance metres) that is not
// part of `ignoreRoot`'s hierarchy. False when there is none.
bool FirstHitIgnoring(const engine::Vector3& origin, const engine::Vector3& direction, float maxDistance,
                      const engine::Transform* ignoreRoot, std::uint32_t layerMask, engine::RaycastHit& hit);

// True when nothing but `targetRoot`'s own colliders lies on the segment from `from` to `to`
// (colliders of `ignoreRoot` skipped).
bool LineClear(const engine::Vector3& from, const engine::Vector3& to, const engine::Transform* ignoreRoot,
               const engine::Transform* targetRoot, std::uint32_t layerMask);

}  // namespace aikit
