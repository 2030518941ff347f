/*
 * Checks and stores a sphere's centre and radius, and builds the matching Bullet sphere for the
 * object's scale. A setter stores a value just when it is valid and different, then calls
 * ShapeChanged.
 */
#include "platform/engine/physics/SphereCollider.h"

#include <numbers>

#include "platform/engine/physics/BulletBridge.h"
#include "platform/engine/physics/ShapeMath.h"

namespace engine {

void SphereCollider::SetCenter(const Vector3& center) {
    if (!detail::FiniteVector(center)) {
        detail::RefuseValue(*this, "SphereCollider", "a non-finite centre");
        return;
    }
    if (center == center_) return;
    center_ = center;
    ShapeChanged();
}

void SphereCollider::SetRadius(float radius) {
    if (!(radius >= 0.f) || !std::isfinite(radius)) {
        detail::RefuseValue(*this, "SphereCollider", "a negative or non-finite radius");
        return;
    }
    if (radius == radius_) return;
    radius_ = radius;
    ShapeChanged();
}

void SphereCollider::BuildShape(const Vector3& scale, bool /*convexOnly*/, detail::ShapeBuild& out) const {
    // Takes the largest absolute axis: radius 0.5 at scale (1, -3, 2) gives 1.5, and a zero radius
    // or scale ends at the minimum size.
    const float r = detail::AtLeastMin(radius_ * detail::MaxAxis(scale));
    out.shape = std::make_unique<btSphereShape>(r);
    out.offset = btTransform(btQuaternion::getIdentity(), detail::ToBt(Vector3::Scale(center_, scale)));
    out.volume = 4.f / 3.f * std::numbers::pi_v<float> * r * r * r;
}

}  // namespace engine
