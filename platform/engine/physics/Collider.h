#pragma once
// Collider: the shape of an object for the physics scene. A collider moves with the nearest
// enabled Rigidbody on its object or above it (several colliders, on child objects too, form one
// body); without one it is static. Triggers report overlaps (OnTriggerEnter/Stay/Exit) instead
// of being pushed.
//
// Events go to every enabled component of the collider's object and, for a collider on a child
// of its body, of the body's object as well. Colliders of one body never touch or trigger each
// other; two static colliders never produce events; contact (non-trigger) events need at least
// one non-kinematic body. Disabling a collider or deactivating its object delivers the matching
// exit events at once; destroying it delivers them by the end of the frame (or at the next step,
// whichever comes first). A destroyed collider takes no part in steps and queries from then on.
//
// Timing: an enter event is delivered for the step whose end poses first overlap (or touch, for
// contacts), moving bodies included: a dynamic body's candidate pairs are tested again at the
// poses the step ended with. Contact events of that first step carry the contact points found
// then and no impulse yet (the solver meets the contact in the next step); stay events carry the
// impulses. Stay and exit events follow the poses a step began with, so an exit arrives one
// step after the step that separated the two. A body faster than its own size per step needs
// continuous collision detection (Rigidbody::SetCollisionDetection) not to cross thin colliders.
//
// A body's solid colliders collide as one, with the layer of the body's object; queries filter
// every collider by its own object's layer.

#include <memory>

#include "platform/engine/core/Component.h"
#include "platform/engine/math/Bounds.h"
#include "platform/engine/math/Ray.h"
#include "platform/engine/math/Vector3.h"
#include "platform/engine/physics/PhysicMaterial.h"
#include "platform/engine/physics/RaycastHit.h"

namespace engine {

class Rigidbody;

namespace detail {
class PhysicsWorld;
struct ColliderRecord;
struct ShapeBuild;
}  // namespace detail

class Collider : public Component {
public:
    ~Collider() override;

    bool IsTrigger() const { return trigger_; }
    void SetIsTrigger(bool trigger);

    // Friction and bounciness. A body with several solid colliders uses its first one's.
    const PhysicMaterial& Material() const { return material_; }
    void SetMaterial(const PhysicMaterial& material);

    // The body this collider moves with; null when static or not in the physics scene.
    Rigidbody* AttachedRigidbody() const;
    // Whether the collider is in the physics scene (enabled on an active object).
    bool IsRegistered() const { return record_ != nullptr; }

    // World-space box around the shape as it stands now; empty (at the object's position) when
    // the collider is not in the physics scene.
    Bounds GetBounds() const;

    // A ray against this collider alone (same rules as Physics::Raycast).
    bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance) const;

    void OnEnable() override;
    void OnDisable() override;

protected:
    Collider() = default;
    // Subclasses call this when a property that shapes the collider changed; the shape is rebuilt
    // before the next step or query.
    void ShapeChanged();

private:
    friend class detail::PhysicsWorld;

    // Builds the Bullet shape for the given lossy scale of the object. `convexOnly` is set when
    // the collider is part of a dynamic or multi-collider body: concave shapes must fall back to
    // a convex one then.
    virtual void BuildShape(const Vector3& scale, bool convexOnly, detail::ShapeBuild& out) const = 0;

    bool trigger_ = false;
    PhysicMaterial material_;
    detail::ColliderRecord* record_ = nullptr;
};

}  // namespace engine
