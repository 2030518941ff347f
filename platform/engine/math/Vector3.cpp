/*
 * Computes bounded steps, projections, angles and rotations of 3D vectors, with no state kept
 * between calls. RotateTowards and SlerpUnclamped share a pattern: split both vectors into length
 * and direction, measure the angle with atan2, turn about the normalised cross product through
 * RotateAbout, then apply the new length. When the directions are parallel and a turn is still
 * needed, AnyPerpendicular, itself built on ProjectOnPlane, supplies the axis.
 */
#include "platform/engine/math/Vector3.h"

#include <algorithm>

#include "platform/engine/math/VectorSmoothDamp.h"

namespace engine {

namespace {

// Below this length a vector has no usable direction.
constexpr float kMinLength = 1e-5f;

// v turned by radians about the unit axis (Rodrigues' formula).
Vector3 RotateAbout(const Vector3& v, const Vector3& axis, float radians) {
    const float c = std::cos(radians);
    const float s = std::sin(radians);
    return v * c + Vector3::Cross(axis, v) * s + axis * (Vector3::Dot(axis, v) * (1.f - c));
}

}  // namespace

Vector3 Vector3::MoveTowards(const Vector3& current, const Vector3& target, float maxDistanceDelta) {
    const Vector3 delta = target - current;
    const float distance = delta.Magnitude();
    if (distance <= maxDistanceDelta || distance == 0.f) return target;
    return current + delta * (maxDistanceDelta / distance);
}

Vector3 Vector3::ClampMagnitude(const Vector3& v, float maxLength) {
    maxLength = std::max(0.f, maxLength);
    const float sqr = v.SqrMagnitude();
    if (sqr <= maxLength * maxLength) return v;
    return v * (maxLength / std::sqrt(sqr));
}

Vector3 Vector3::Project(const Vector3& v, const Vector3& onNormal) {
    const float sqr = onNormal.SqrMagnitude();
    if (sqr < kMinLength * kMinLength) return Zero();
    // Dividing by the squared length cancels the scale of onNormal: (3, 4, 0) onto (0, 2, 0) gives
    // a factor of 8 / 4 and the result (0, 4, 0).
    return onNormal * (Dot(v, onNormal) / sqr);
}

Vector3 Vector3::ProjectOnPlane(const Vector3& v, const Vector3& planeNormal) {
    return v - Project(v, planeNormal);
}

float Vector3::Angle(const Vector3& from, const Vector3& to) {
    if (from.SqrMagnitude() < kMinLength * kMinLength || to.SqrMagnitude() < kMinLength * kMinLength)
        return 0.f;
    // atan2 of |cross| and dot stays accurate near 0 and 180 where acos of the dot does not.
    return std::atan2(Cross(from, to).Magnitude(), Dot(from, to)) * Mathf::Rad2Deg;
}

float Vector3::SignedAngle(const Vector3& from, const Vector3& to, const Vector3& axis) {
    // axis only chooses the sign; the size is the full angle between the vectors, not the angle
    // seen along axis.
    return Angle(from, to) * Mathf::Sign(Dot(axis, Cross(from, to)));
}

Vector3 Vector3::SmoothDamp(const Vector3& current, const Vector3& target, Vector3& velocity,
                            float smoothTime, float maxSpeed, float deltaTime) {
    return detail::SmoothDampVector(current, target, velocity, smoothTime, maxSpeed, deltaTime);
}

Vector3 Vector3::AnyPerpendicular(const Vector3& v) {
    const Vector3 dir = v.Normalized();
    if (dir == Zero()) return Up();
    Vector3 p = ProjectOnPlane(Up(), dir);
    // Within about 0.06 degrees of vertical, projecting Up leaves almost nothing to normalise,
    // while Right is then nearly perpendicular to dir already.
    if (p.SqrMagnitude() < 1e-6f) p = ProjectOnPlane(Right(), dir);
    return p.Normalized();
}

Vector3 Vector3::RotateTowards(const Vector3& current, const Vector3& target, float maxRadiansDelta,
                               float maxMagnitudeDelta) {
    const float currentLength = current.Magnitude();
    const float targetLength = target.Magnitude();
    if (currentLength < kMinLength || targetLength < kMinLength) {
        return MoveTowards(current, target, maxMagnitudeDelta);
    }
    const Vector3 from = current / currentLength;
    const Vector3 to = target / targetLength;
    const float angle = std::atan2(Cross(from, to).Magnitude(), Dot(from, to));
    const float length = Mathf::MoveTowards(currentLength, targetLength, maxMagnitudeDelta);

    // angle lies in [0, PI], so the lower bound is zero or negative: with the target 90 degrees
    // away, a request of -180 stops at -90, directly opposite target.
    const float step = std::max(std::min(maxRadiansDelta, angle), angle - Mathf::PI);
    // Returning to itself lands exactly on the target direction, and covers equal directions with
    // a non-negative delta before an axis is needed.
    if (step >= angle) return to * length;

    Vector3 axis = Cross(from, to);
    if (axis.SqrMagnitude() < 1e-12f) {
        // Parallel: turning towards (or away from) needs an axis the two do not define.
        if (step == 0.f) return from * length;
        axis = AnyPerpendicular(from);
    } else {
        axis = axis.Normalized();
    }
    return RotateAbout(from, axis, step).Normalized() * length;
}

Vector3 Vector3::Slerp(const Vector3& a, const Vector3& b, float t) {
    return SlerpUnclamped(a, b, Mathf::Clamp01(t));
}

Vector3 Vector3::SlerpUnclamped(const Vector3& a, const Vector3& b, float t) {
    const float lengthA = a.Magnitude();
    const float lengthB = b.Magnitude();
    if (lengthA < kMinLength || lengthB < kMinLength) return LerpUnclamped(a, b, t);
    const Vector3 from = a / lengthA;
    const Vector3 to = b / lengthB;
    const float length = Mathf::LerpUnclamped(lengthA, lengthB, t);

    Vector3 axis = Cross(from, to);
    const float angle = std::atan2(axis.Magnitude(), Dot(from, to));
    if (axis.SqrMagnitude() < 1e-12f) {
        // Matching directions need only the new length; opposite ones have an angle near PI and
        // still need an axis.
        if (Dot(from, to) > 0.f) return from * length;
        axis = AnyPerpendicular(from);
    } else {
        axis = axis.Normalized();
    }
    // Normalising first keeps rounding in the rotation out of the length: (1, 0, 0) to (0, 0, 3)
    // at t = 0.5 turns 45 degrees and has length 2.
    return RotateAbout(from, axis, angle * t).Normalized() * length;
}

}  // namespace engine
