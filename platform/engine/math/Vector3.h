#pragma once
// Three-component vector: positions (metres), directions, scales, Euler angles (degrees).
// Left-handed axes: X right, Y up, Z forward. Cross uses the usual formula, so
// Cross(Right, Up) == Forward. Positive angles about an axis follow the left-hand rule: seen from
// above, a positive turn about Up is clockwise (Forward turns towards Right).

#include <cassert>
#include <cmath>

#include "platform/engine/math/Mathf.h"
#include "platform/engine/math/Vector2.h"

namespace engine {

struct Vector3 {
    float x = 0.f;
    float y = 0.f;
    float z = 0.f;

    constexpr Vector3() = default;
    constexpr Vector3(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}

    static constexpr Vector3 Zero() { return {0.f, 0.f, 0.f}; }
    static constexpr Vector3 One() { return {1.f, 1.f, 1.f}; }
    static constexpr Vector3 Up() { return {0.f, 1.f, 0.f}; }
    static constexpr Vector3 Down() { return {0.f, -1.f, 0.f}; }
    static constexpr Vector3 Left() { return {-1.f, 0.f, 0.f}; }
    static constexpr Vector3 Right() { return {1.f, 0.f, 0.f}; }
    static constexpr Vector3 Forward() { return {0.f, 0.f, 1.f}; }
    static constexpr Vector3 Back() { return {0.f, 0.f, -1.f}; }

    // (v.x, v.y, z): a screen or UI position lifted into 3D.
    static constexpr Vector3 FromXY(const Vector2& v, float z = 0.f) { return {v.x, v.y, z}; }
    constexpr Vector2 XY() const { return {x, y}; }

    // Component by index: 0 x, 1 y, 2 z. Other indices are a programming error.
    constexpr float& operator[](int i) {
        assert(i >= 0 && i < 3);
        return i == 0 ? x : (i == 1 ? y : z);
    }
    constexpr float operator[](int i) const {
        assert(i >= 0 && i < 3);
        return i == 0 ? x : (i == 1 ? y : z);
    }

    float Magnitude() const { return std::sqrt(x * x + y * y + z * z); }
    constexpr float SqrMagnitude() const { return x * x + y * y + z * z; }
    // Unit vector in the same direction; Zero when the magnitude is below 1e-5.
    Vector3 Normalized() const {
        const float m = Magnitude();
        return m > 1e-5f ? Vector3{x / m, y / m, z / m} : Zero();
    }
    void Normalize() { *this = Normalized(); }
    static Vector3 Normalize(const Vector3& v) { return v.Normalized(); }
    bool IsFinite() const { return std::isfinite(x) && std::isfinite(y) && std::isfinite(z); }
    static bool IsFinite(const Vector3& v) { return v.IsFinite(); }

    constexpr Vector3& operator+=(const Vector3& o) {
        x += o.x;
        y += o.y;
        z += o.z;
        return *this;
    }
    constexpr Vector3& operator-=(const Vector3& o) {
        x -= o.x;
        y -= o.y;
        z -= o.z;
        return *this;
    }
    constexpr Vector3& operator*=(float s) {
        x *= s;
        y *= s;
        z *= s;
        return *this;
    }
    constexpr Vector3& operator/=(float s) {
        x /= s;
        y /= s;
        z /= s;
        return *this;
    }

    static constexpr float Dot(const Vector3& a, const Vector3& b) {
        return a.x * b.x + a.y * b.y + a.z * b.z;
    }
    static constexpr Vector3 Cross(const Vector3& a, const Vector3& b) {
        return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
    }
    static float Distance(const Vector3& a, const Vector3& b) {
        return Vector3{a.x - b.x, a.y - b.y, a.z - b.z}.Magnitude();
    }
    static constexpr Vector3 Lerp(const Vector3& a, const Vector3& b, float t) {
        return LerpUnclamped(a, b, Mathf::Clamp01(t));
    }
    static constexpr Vector3 LerpUnclamped(const Vector3& a, const Vector3& b, float t) {
        return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t};
    }
    // Component-wise product.
    static constexpr Vector3 Scale(const Vector3& a, const Vector3& b) {
        return {a.x * b.x, a.y * b.y, a.z * b.z};
    }
    static constexpr Vector3 Min(const Vector3& a, const Vector3& b) {
        return {Mathf::Min(a.x, b.x), Mathf::Min(a.y, b.y), Mathf::Min(a.z, b.z)};
    }
    static constexpr Vector3 Max(const Vector3& a, const Vector3& b) {
        return {Mathf::Max(a.x, b.x), Mathf::Max(a.y, b.y), Mathf::Max(a.z, b.z)};
    }
    // Mirror of direction about the plane whose unit normal is normal.
    static constexpr Vector3 Reflect(const Vector3& direction, const Vector3& normal) {
        const float k = -2.f * Dot(normal, direction);
        return {direction.x + k * normal.x, direction.y + k * normal.y, direction.z + k * normal.z};
    }

    // Moves current towards target by at most maxDistanceDelta (metres); never passes target.
    static Vector3 MoveTowards(const Vector3& current, const Vector3& target, float maxDistanceDelta);
    // v shortened to maxLength when longer (negative maxLength counts as 0).
    static Vector3 ClampMagnitude(const Vector3& v, float maxLength);
    // Part of v along onNormal (need not be unit); Zero for a zero normal.
    static Vector3 Project(const Vector3& v, const Vector3& onNormal);
    // v with its part along planeNormal removed.
    static Vector3 ProjectOnPlane(const Vector3& v, const Vector3& planeNormal);
    // Unsigned angle in degrees [0, 180]; 0 when either vector is zero.
    static float Angle(const Vector3& from, const Vector3& to);
    // Angle in degrees [-180, 180], positive when from -> to is a positive turn about axis (left-hand
    // rule), so SignedAngle(Forward, Right, Up) == 90.
    static float SignedAngle(const Vector3& from, const Vector3& to, const Vector3& axis);
    // Vector form of Mathf::SmoothDamp: velocity in units per second is carried by the caller;
    // maxSpeed caps the length of the step; never passes the target.
    static Vector3 SmoothDamp(const Vector3& current, const Vector3& target, Vector3& velocity,
                              float smoothTime, float maxSpeed = Mathf::Infinity, float deltaTime = 0.02f);
    // Turns current's direction towards target's by at most maxRadiansDelta and changes its length
    // by at most maxMagnitudeDelta. A negative angle turns away, no further than the opposite
    // direction. With a zero vector on either side the direction is undefined and it moves like
    // MoveTowards with maxMagnitudeDelta.
    static Vector3 RotateTowards(const Vector3& current, const Vector3& target, float maxRadiansDelta,
                                 float maxMagnitudeDelta);
    // Spherical interpolation: the direction turns at constant rate and the length is interpolated
    // linearly. t clamped to [0, 1]. Opposite directions turn about AnyPerpendicular(a).
    static Vector3 Slerp(const Vector3& a, const Vector3& b, float t);
    static Vector3 SlerpUnclamped(const Vector3& a, const Vector3& b, float t);
    // The unit vector perpendicular to v closest to Up, or closest to Right when v is vertical:
    // turning about it keeps a horizontal v horizontal. Up for a zero v.
    static Vector3 AnyPerpendicular(const Vector3& v);
};

constexpr Vector3 operator+(const Vector3& a, const Vector3& b) {
    return {a.x + b.x, a.y + b.y, a.z + b.z};
}
constexpr Vector3 operator-(const Vector3& a, const Vector3& b) {
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}
constexpr Vector3 operator-(const Vector3& v) {
    return {-v.x, -v.y, -v.z};
}
constexpr Vector3 operator*(const Vector3& v, float s) {
    return {v.x * s, v.y * s, v.z * s};
}
constexpr Vector3 operator*(float s, const Vector3& v) {
    return {v.x * s, v.y * s, v.z * s};
}
constexpr Vector3 operator/(const Vector3& v, float s) {
    return {v.x / s, v.y / s, v.z / s};
}
constexpr bool operator==(const Vector3& a, const Vector3& b) {
    return a.x == b.x && a.y == b.y && a.z == b.z;
}
constexpr bool operator!=(const Vector3& a, const Vector3& b) {
    return !(a == b);
}

}  // namespace engine
