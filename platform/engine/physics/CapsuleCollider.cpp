/*
 * Turns a centre, radius, height and axis into one of Bullet's three capsule shapes for a given
 * scale. Each setter refuses bad input, ignores an unchanged value and otherwise stores it and
 * calls ShapeChanged; BuildShape later reads all four fields together, so they may be set in any
 * order.
 */
#include "platform/engine/physics/CapsuleCollider.h"

#include <numbers>

#include "platform/engine/physics/BulletBridge.h"
#include "platform/engine/physics/ShapeMath.h"

namespace engine {

void CapsuleCollider::SetCenter(const Vector3& center) {
    if (!detail::FiniteVector(center)) {
        detail::RefuseValue(*this, "CapsuleCollider", "a non-finite centre");
        return;
    }
    if (center == center_) return;
    center_ = center;
    ShapeChanged();
}

void CapsuleCollider::SetRadius(float radius) {
    // The negated comparison also catches NaN, which fails every ordering test; isfinite then
    // stops positive infinity.
    if (!(radius >= 0.f) || !std::isfinite(radius)) {
        detail::RefuseValue(*this, "CapsuleCollider", "a negative or non-finite radius");
        return;
    }
    if (radius == radius_) return;
    radius_ = radius;
    ShapeChanged();
}

void CapsuleCollider::SetHeight(float height) {
    if (!(height >= 0.f) || !std::isfinite(height)) {
        detail::RefuseValue(*this, "CapsuleCollider", "a negative or non-finite height");
        return;
    }
    if (height == height_) return;
    height_ = height;
    ShapeChanged();
}

void CapsuleCollider::SetDirection(int axis) {
    if (axis < X || axis > Z) {
        detail::RefuseValue(*this, "CapsuleCollider", "an axis other than 0, 1 or 2");
        return;
    }
    if (axis == direction_) return;
    direction_ = axis;
    ShapeChanged();
}

void CapsuleCollider::BuildShape(const Vector3& scale, bool /*convexOnly*/, detail::ShapeBuild& out) const {
    const Vector3 s = detail::AbsScale(scale);
    const float along = s[direction_];
    // The cross-section must stay round, so the larger of the two sideways scales is used. For
    // direction 2 the remainders pick axes 0 and 1; scales 1 and 3 there triple the radius.
    const float across = std::max(s[(direction_ + 1) % 3], s[(direction_ + 2) % 3]);
    // Settled before the length below, which is what the height leaves after both caps: height 2
    // with radius 0.5 leaves 1, while height 0.5 leaves 0, a sphere.
    const float r = detail::AtLeastMin(radius_ * across);
    // Bullet's capsule height is the distance between the two cap centres.
    const float between = std::max(0.f, height_ * along - 2.f * r);
    switch (direction_) {
        case X:
            out.shape = std::make_unique<btCapsuleShapeX>(r, between);
            break;
        case Z:
            out.shape = std::make_unique<btCapsuleShapeZ>(r, between);
            break;
        // Covers Y, the axis of Bullet's unsuffixed capsule.
        default:
            out.shape = std::make_unique<btCapsuleShape>(r, between);
            break;
    }
    out.offset = btTransform(btQuaternion::getIdentity(), detail::ToBt(Vector3::Scale(center_, scale)));
    const float pi = std::numbers::pi_v<float>;
    // Cylinder plus the two caps as one sphere: r = 0.5 and between = 1 give about 0.785 + 0.524 =
    // 1.309.
    out.volume = pi * r * r * between + 4.f / 3.f * pi * r * r * r;
}

}  // namespace engine
