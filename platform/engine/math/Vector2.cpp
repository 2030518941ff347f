/*
 * Computes bounded steps, length limits, angles and smoothing for 2D vectors without keeping
 * state: Angle is the absolute value of SignedAngle, and SmoothDamp passes its arguments, the
 * caller's velocity included, to a detail helper.
 */
#include "platform/engine/math/Vector2.h"

#include <algorithm>

#include "platform/engine/math/VectorSmoothDamp.h"

namespace engine {

namespace {
constexpr float kMinLength = 1e-5f;
}  // namespace

Vector2 Vector2::MoveTowards(const Vector2& current, const Vector2& target, float maxDistanceDelta) {
    const Vector2 delta = target - current;
    const float distance = delta.Magnitude();
    // A negative delta steps away from target; when current is already there, the zero test
    // returns before the division by distance.
    if (distance <= maxDistanceDelta || distance == 0.f) return target;
    return current + delta * (maxDistanceDelta / distance);
}

Vector2 Vector2::ClampMagnitude(const Vector2& v, float maxLength) {
    maxLength = std::max(0.f, maxLength);
    const float sqr = v.SqrMagnitude();
    if (sqr <= maxLength * maxLength) return v;
    return v * (maxLength / std::sqrt(sqr));
}

float Vector2::Angle(const Vector2& from, const Vector2& to) {
    return std::fabs(SignedAngle(from, to));
}

float Vector2::SignedAngle(const Vector2& from, const Vector2& to) {
    if (from.SqrMagnitude() < kMinLength * kMinLength || to.SqrMagnitude() < kMinLength * kMinLength)
        return 0.f;
    const float cross = from.x * to.y - from.y * to.x;
    // Both arguments scale with the two lengths, so neither vector needs normalising: (2, 0) to
    // (0, 3) gives atan2(6, 0), or 90 degrees.
    return std::atan2(cross, Dot(from, to)) * Mathf::Rad2Deg;
}

Vector2 Vector2::SmoothDamp(const Vector2& current, const Vector2& target, Vector2& velocity,
                            float smoothTime, float maxSpeed, float deltaTime) {
    return detail::SmoothDampVector(current, target, velocity, smoothTime, maxSpeed, deltaTime);
}

}  // namespace engine
