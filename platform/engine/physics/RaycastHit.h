#pragma once
// The result of a ray or sphere cast. Pointers are valid for the current frame at most (like
// GetComponent's); keep a Ref<T> to hold on to the collider or body.

#include "platform/engine/math/Vector3.h"

namespace engine {

class Collider;
class Rigidbody;
class Transform;

struct RaycastHit {
    Vector3 point;         // world position of the hit on the collider's surface
    Vector3 normal;        // unit surface normal at the hit, facing the caster
    float distance = 0.f;  // metres from the origin along the direction (sphere casts: travel)
    Collider* collider = nullptr;
    Rigidbody* rigidbody = nullptr;  // the body the collider moves with; null for static colliders
    int triangleIndex = -1;          // triangle of a mesh or terrain collider, else -1

    // The body's transform when the collider moves with a body, else the collider's.
    Transform* transform() const;
};

}  // namespace engine
