#pragma once
// What contact callbacks receive: Component::OnCollisionEnter / Stay / Exit(const Collision&).
// Everything is seen from the receiving side: `collider` is the other collider, normals point
// from the other collider towards the receiver. Pointers are valid during the callback only;
// keep a Ref<T> to hold on to anything.

#include <array>
#include <span>

#include "platform/engine/math/Vector3.h"
#include "platform/engine/physics/PhysicsTunables.h"

namespace engine {

class Collider;
class Rigidbody;
class GameObject;
class Transform;

struct ContactPoint {
    Vector3 point;           // world position, midway between the two surfaces
    Vector3 normal;          // unit, from the other collider towards this one
    float separation = 0.f;  // metres; negative while the shapes overlap
    float impulse = 0.f;     // N*s the solver applied along the normal at this point this step
    Collider* thisCollider = nullptr;
    Collider* otherCollider = nullptr;
};

struct Collision {
    Collider* collider = nullptr;      // the other collider
    Rigidbody* rigidbody = nullptr;    // the body the other collider moves with; null when static
    Collider* thisCollider = nullptr;  // the receiver's collider in this contact
    // Velocity of the other body minus the receiver's body (linear velocities, m/s), taken
    // before the step resolved the contact: a ball falling at 5 m/s onto the ground sees (0, 5, 0).
    Vector3 relativeVelocity;
    // Total impulse the contact applied to the receiver this step (N*s).
    Vector3 impulse;
    int contactCount = 0;  // 0 for exit events
    std::array<ContactPoint, PhysicsTunables::kMaxContactsPerCollision> contacts{};

    std::span<const ContactPoint> Contacts() const {
        return {contacts.data(), static_cast<std::size_t>(contactCount)};
    }
    // Null-safe accessor: index out of range gives a default point.
    const ContactPoint& GetContact(int index) const;

    // The other collider's object and transform.
    GameObject& gameObject() const;
    Transform& transform() const;
};

}  // namespace engine
