/*
 * The stream operators let GoogleTest print math values in its messages, where it would otherwise
 * fall back to raw bytes. The comparison functions return an AssertionResult, so a test wraps them
 * in EXPECT_TRUE and still sees the operands on failure.
 */
#pragma once
// Comparison helpers for the math tests: component-wise closeness with a readable failure message.

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>

#include "platform/engine/math/Math.h"

namespace engine {

// These operators sit in the same namespace as the types they print, because argument-dependent
// lookup has to find them from inside GoogleTest.
inline std::ostream& operator<<(std::ostream& os, const Vector2& v) {
    return os << "(" << v.x << ", " << v.y << ")";
}
inline std::ostream& operator<<(std::ostream& os, const Vector3& v) {
    return os << "(" << v.x << ", " << v.y << ", " << v.z << ")";
}
inline std::ostream& operator<<(std::ostream& os, const Vector4& v) {
    return os << "(" << v.x << ", " << v.y << ", " << v.z << ", " << v.w << ")";
}
inline std::ostream& operator<<(std::ostream& os, const Quaternion& q) {
    return os << "(" << q.x << ", " << q.y << ", " << q.z << ", " << q.w << ")";
}
inline std::ostream& operator<<(std::ostream& os, const Color& c) {
    return os << "(" << c.r << ", " << c.g << ", " << c.b << ", " << c.a << ")";
}
// Prints position, then size: a 3 by 4 rectangle at (1, 2) shows as [1, 2, 3 x 4].
inline std::ostream& operator<<(std::ostream& os, const Rect& r) {
    return os << "[" << r.x << ", " << r.y << ", " << r.width << " x " << r.height << "]";
}

namespace test {

inline ::testing::AssertionResult Near(const Vector3& a, const Vector3& b, float tolerance = 1e-5f) {
    // The test asks for closeness instead of rejecting distance, so a NaN component fails: a
    // comparison with NaN is false. The limit itself is accepted, which makes a tolerance of 0
    // usable.
    if (std::fabs(a.x - b.x) <= tolerance && std::fabs(a.y - b.y) <= tolerance &&
        std::fabs(a.z - b.z) <= tolerance) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << a << " is not within " << tolerance << " of " << b;
}

// Overload for two components, with the same rules as the Vector3 one.
inline ::testing::AssertionResult Near(const Vector2& a, const Vector2& b, float tolerance = 1e-5f) {
    if (std::fabs(a.x - b.x) <= tolerance && std::fabs(a.y - b.y) <= tolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << a << " is not within " << tolerance << " of " << b;
}

// Same rotation (q and -q alike), within degrees.
inline ::testing::AssertionResult SameRotation(const Quaternion& a, const Quaternion& b,
                                               float degrees = 1e-3f) {
    const float angle = Quaternion::Angle(a, b);
    // A NaN angle also lands in the failure branch.
    if (angle <= degrees) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << a << " and " << b << " differ by " << angle << " degrees";
}

// Angles equal modulo 360.
inline ::testing::AssertionResult SameAngle(float a, float b, float tolerance = 1e-3f) {
    // The signed difference is wrapped first, so 350 and -10 differ by 0 and pass.
    if (std::fabs(Mathf::DeltaAngle(a, b)) <= tolerance) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << a << " and " << b << " are not the same angle";
}

}  // namespace test
}  // namespace engine
