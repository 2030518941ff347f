#pragma once
// Unit quaternion (x, y, z, w) for rotations.
//
// Conventions: left-handed axes (X right, Y up, Z forward); positive angles follow the left-hand
// rule (clockwise seen from the tip of the axis), so AngleAxis(90, Up) * Forward == Right,
// AngleAxis(90, Right) * Up == Forward and AngleAxis(90, Forward) * Right == Up. Euler angles (degrees) apply
// Z first, then X, then Y: Euler(x, y, z) == AngleAxis(y, Up) * AngleAxis(x, Right) * AngleAxis(z, Forward).
// With that, x is pitch (positive looks down), y is yaw (positive turns right) and z is roll.

#include <cmath>

#include "platform/engine/math/Mathf.h"
#include "platform/engine/math/Vector3.h"

namespace engine {

struct Quaternion {
    // Default is the identity rotation: a zero quaternion is no rotation at all and would turn every
    // vector it touches into zero.
    float x = 0.f;
    float y = 0.f;
    float z = 0.f;
    float w = 1.f;

    constexpr Quaternion() = default;
    constexpr Quaternion(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}

    static constexpr Quaternion Identity() { return {0.f, 0.f, 0.f, 1.f}; }

    // Rotation from Euler angles in degrees, applied Z, then X, then Y.
    static Quaternion Euler(float x, float y, float z);
    static Quaternion Euler(const Vector3& degrees) { return Euler(degrees.x, degrees.y, degrees.z); }
    // The Euler angles (degrees, each in [0, 360)) that Euler() turns back into this rotation. At
    // pitch +-90 only the sum or difference of yaw and roll is defined; roll is then reported as 0.
    Vector3 EulerAngles() const;

    // Rotation by degrees about axis (need not be unit). Identity for a zero axis.
    static Quaternion AngleAxis(float degrees, const Vector3& axis);
    // Angle in degrees [0, 360] and unit axis of this rotation; Right and 0 for the identity.
    void ToAngleAxis(float& degrees, Vector3& axis) const;

    // Rotation whose Forward is forward and whose Up is as close to up as possible. Identity for a
    // zero forward. When forward is parallel to up (or up is zero) it is the smallest rotation
    // that takes Forward to forward, so LookRotation(Up) pitches up by 90 degrees.
    static Quaternion LookRotation(const Vector3& forward, const Vector3& up = Vector3::Up());
    // Smallest rotation taking the direction from to the direction to. Opposite directions turn 180
    // degrees about Vector3::AnyPerpendicular(from) (about Up for horizontal directions). Identity
    // when either is zero.
    static Quaternion FromToRotation(const Vector3& from, const Vector3& to);

    // Inverse rotation (conjugate over squared norm). Identity for a zero quaternion.
    static Quaternion Inverse(const Quaternion& q);
    static constexpr float Dot(const Quaternion& a, const Quaternion& b) {
        return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
    }
    // Angle in degrees [0, 180] needed to turn a into b.
    static float Angle(const Quaternion& a, const Quaternion& b);

    // Spherical interpolation the shortest way round, t clamped to [0, 1].
    static Quaternion Slerp(const Quaternion& a, const Quaternion& b, float t);
    static Quaternion SlerpUnclamped(const Quaternion& a, const Quaternion& b, float t);
    // Normalised linear interpolation the shortest way round, t clamped; cheaper than Slerp, not
    // constant speed.
    static Quaternion Lerp(const Quaternion& a, const Quaternion& b, float t);
    static Quaternion LerpUnclamped(const Quaternion& a, const Quaternion& b, float t);
    // Turns from towards to by at most maxDegreesDelta; a negative delta turns away, no further
    // than the opposite rotation.
    static Quaternion RotateTowards(const Quaternion& from, const Quaternion& to, float maxDegreesDelta);

    // Unit length; Identity when the length is (nearly) zero.
    Quaternion Normalized() const;
    void Normalize() { *this = Normalized(); }
    static Quaternion Normalize(const Quaternion& q) { return q.Normalized(); }
    bool IsFinite() const {
        return std::isfinite(x) && std::isfinite(y) && std::isfinite(z) && std::isfinite(w);
    }
    static bool IsFinite(const Quaternion& q) { return q.IsFinite(); }
};

// Composition: (a * b) * v == a * (b * v), i.e. b is applied first.
constexpr Quaternion operator*(const Quaternion& a, const Quaternion& b) {
    return {a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y, a.w * b.y + a.y * b.w + a.z * b.x - a.x * b.z,
            a.w * b.z + a.z * b.w + a.x * b.y - a.y * b.x, a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z};
}

// v rotated by the unit quaternion q.
constexpr Vector3 operator*(const Quaternion& q, const Vector3& v) {
    // v + 2w(u x v) + 2u x (u x v), written with t = 2(u x v).
    const Vector3 u{q.x, q.y, q.z};
    const Vector3 t = Vector3::Cross(u, v) * 2.f;
    return v + t * q.w + Vector3::Cross(u, t);
}

// Same rotation: q and -q both count, since they turn every vector the same way. Meant for unit
// quaternions; the tolerance (|dot| > 1 - 1e-6) is an angle of about 0.16 degrees.
bool operator==(const Quaternion& a, const Quaternion& b);
inline bool operator!=(const Quaternion& a, const Quaternion& b) {
    return !(a == b);
}

}  // namespace engine
