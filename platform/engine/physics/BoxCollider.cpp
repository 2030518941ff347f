/*
 * Keeps a box's centre and size in local units and turns them into a Bullet box for a given scale.
 * The setters keep the old value on non-finite input, ignore unchanged values and otherwise call
 * ShapeChanged, which leads to a later BuildShape.
 */
#include "platform/engine/physics/BoxCollider.h"

#include "platform/engine/physics/BulletBridge.h"
#include "platform/engine/physics/ShapeMath.h"

namespace engine {

void BoxCollider::SetCenter(const Vector3& center) {
    if (!detail::FiniteVector(center)) {
        detail::RefuseValue(*this, "BoxCollider", "a non-finite centre");
        return;
    }
    if (center == center_) return;
    center_ = center;
    ShapeChanged();
}

void BoxCollider::SetSize(const Vector3& size) {
    if (!detail::FiniteVector(size)) {
        detail::RefuseValue(*this, "BoxCollider", "a non-finite size");
        return;
    }
    const Vector3 positive = detail::AbsScale(size);
    // Compared after the signs are dropped, so setting (-1, 1, 1) on a unit box causes no rebuild.
    if (positive == size_) return;
    size_ = positive;
    ShapeChanged();
}

void BoxCollider::BuildShape(const Vector3& scale, bool /*convexOnly*/, detail::ShapeBuild& out) const {
    const Vector3 s = detail::AbsScale(scale);
    // Bullet takes half extents: size 2 at scale 3 gives 3.
    const btVector3 half(detail::AtLeastMin(size_.x * s.x * 0.5f), detail::AtLeastMin(size_.y * s.y * 0.5f),
                         detail::AtLeastMin(size_.z * s.z * 0.5f));
    auto box = std::make_unique<btBoxShape>(half);
    box->setMargin(std::min(box->getMargin(), PhysicsTunables::kBoxMargin));
    out.shape = std::move(box);
    // The centre uses the signed scale, so a mirrored object carries its box to the other side.
    out.offset = btTransform(btQuaternion::getIdentity(), detail::ToBt(Vector3::Scale(center_, scale)));
    out.volume = 8.f * half.x() * half.y() * half.z();
}

}  // namespace engine
