/*
 * Does per-component float arithmetic on four values, with w counted like x, y and z in lengths,
 * dot products and comparisons. The compound operators, Normalize and the mutable index operator
 * change the vector in place; the other operations return new values. Normalized, Distance and
 * MoveTowards rest on Magnitude, which is the root of SqrMagnitude, and Lerp hands over to
 * LerpUnclamped once t has been limited.
 */
#pragma once
// Four-component vector: homogeneous points (w = 1) and directions (w = 0), matrix rows and columns,
// shader parameters.

#include <cassert>
#include <cmath>

#include "platform/engine/math/Mathf.h"
#include "platform/engine/math/Vector3.h"

namespace engine {

// A default vector has w = 0, so it reads as a direction, not as a point at the origin.
struct Vector4 {
    float x = 0.f;
    float y = 0.f;
    float z = 0.f;
    float w = 0.f;

    constexpr Vector4() = default;
    constexpr Vector4(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}
    // A Vector3 extended with w: 1 for a point, 0 for a direction.
    constexpr Vector4(const Vector3& v, float w_) : x(v.x), y(v.y), z(v.z), w(w_) {}

    static constexpr Vector4 Zero() { return {0.f, 0.f, 0.f, 0.f}; }
    static constexpr Vector4 One() { return {1.f, 1.f, 1.f, 1.f}; }

    // Drops w without dividing by it: (2, 4, 6, 2) gives (2, 4, 6), not (1, 2, 3).
    constexpr Vector3 XYZ() const { return {x, y, z}; }

    // Component by index: 0 x, 1 y, 2 z, 3 w. Other indices are a programming error.
    constexpr float& operator[](int i) {
        // The last branch below takes w without testing the index, so the range rests on this
        // assert alone, and NDEBUG removes it.
        assert(i >= 0 && i < 4);
        return i == 0 ? x : (i == 1 ? y : (i == 2 ? z : w));
    }
    constexpr float operator[](int i) const {
        assert(i >= 0 && i < 4);
        return i == 0 ? x : (i == 1 ? y : (i == 2 ? z : w));
    }

    // w adds to the length: the point (3, 4, 0, 1) measures sqrt(26), not 5. Use XYZ() first for a
    // spatial length.
    float Magnitude() const { return std::sqrt(SqrMagnitude()); }
    constexpr float SqrMagnitude() const { return x * x + y * y + z * z + w * w; }
    // Unit vector in the same direction; Zero when the magnitude is below 1e-5.
    Vector4 Normalized() const {
        const float m = Magnitude();
        // A NaN magnitude fails this comparison as well and gives Zero, so the division runs only
        // with a magnitude above the limit.
        return m > 1e-5f ? Vector4{x / m, y / m, z / m, w / m} : Zero();
    }
    // A vector too short to normalize is overwritten with Zero, so its old components are lost.
    void Normalize() { *this = Normalized(); }
    bool IsFinite() const {
        return std::isfinite(x) && std::isfinite(y) && std::isfinite(z) && std::isfinite(w);
    }

    constexpr Vector4& operator+=(const Vector4& o) {
        x += o.x;
        y += o.y;
        z += o.z;
        w += o.w;
        return *this;
    }
    constexpr Vector4& operator-=(const Vector4& o) {
        x -= o.x;
        y -= o.y;
        z -= o.z;
        w -= o.w;
        return *this;
    }
    // The factor is taken by value, so v *= v.x scales all four components by the old x even
    // though x changes first.
    constexpr Vector4& operator*=(float s) {
        x *= s;
        y *= s;
        z *= s;
        w *= s;
        return *this;
    }
    // There is no test for s = 0: by IEEE rules non-zero components become infinite and zero ones
    // NaN.
    constexpr Vector4& operator/=(float s) {
        x /= s;
        y /= s;
        z /= s;
        w /= s;
        return *this;
    }

    static constexpr float Dot(const Vector4& a, const Vector4& b) {
        return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
    }
    static float Distance(const Vector4& a, const Vector4& b) {
        return Vector4{a.x - b.x, a.y - b.y, a.z - b.z, a.w - b.w}.Magnitude();
    }
    static constexpr Vector4 Lerp(const Vector4& a, const Vector4& b, float t) {
        return LerpUnclamped(a, b, Mathf::Clamp01(t));
    }
    // Any t is accepted and extrapolates outside 0..1: from 2 to 6, t = 1.5 gives 8 and t = -0.5
    // gives 0. At t = 1 rounding can leave the result slightly off b.
    static constexpr Vector4 LerpUnclamped(const Vector4& a, const Vector4& b, float t) {
        return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t, a.w + (b.w - a.w) * t};
    }
    static constexpr Vector4 Scale(const Vector4& a, const Vector4& b) {
        return {a.x * b.x, a.y * b.y, a.z * b.z, a.w * b.w};
    }
    // Each component is chosen on its own, so the result may equal neither input: x and y of (1,
    // 5) and (3, 2) give (1, 2).
    static constexpr Vector4 Min(const Vector4& a, const Vector4& b) {
        return {Mathf::Min(a.x, b.x), Mathf::Min(a.y, b.y), Mathf::Min(a.z, b.z), Mathf::Min(a.w, b.w)};
    }
    static constexpr Vector4 Max(const Vector4& a, const Vector4& b) {
        return {Mathf::Max(a.x, b.x), Mathf::Max(a.y, b.y), Mathf::Max(a.z, b.z), Mathf::Max(a.w, b.w)};
    }
    // Moves current towards target by at most maxDistanceDelta; never passes target.
    static Vector4 MoveTowards(const Vector4& current, const Vector4& target, float maxDistanceDelta) {
        const Vector4 delta{target.x - current.x, target.y - current.y, target.z - current.z,
                            target.w - current.w};
        const float distance = delta.Magnitude();
        // Returning target itself makes arrival exact, free of rounding. The separate zero test
        // matters for a negative step, where 0 <= maxDistanceDelta fails and the division below
        // would be by zero.
        if (distance <= maxDistanceDelta || distance == 0.f) return target;
        // Fraction of the gap to cover: a distance of 10 with a step of 4 gives 0.4. A negative
        // step gives a negative fraction and moves away from target.
        const float k = maxDistanceDelta / distance;
        return {current.x + delta.x * k, current.y + delta.y * k, current.z + delta.z * k,
                current.w + delta.w * k};
    }
    static bool IsFinite(const Vector4& v) { return v.IsFinite(); }
};

constexpr Vector4 operator+(const Vector4& a, const Vector4& b) {
    return {a.x + b.x, a.y + b.y, a.z + b.z, a.w + b.w};
}
constexpr Vector4 operator-(const Vector4& a, const Vector4& b) {
    return {a.x - b.x, a.y - b.y, a.z - b.z, a.w - b.w};
}
constexpr Vector4 operator-(const Vector4& v) {
    return {-v.x, -v.y, -v.z, -v.w};
}
constexpr Vector4 operator*(const Vector4& v, float s) {
    return {v.x * s, v.y * s, v.z * s, v.w * s};
}
constexpr Vector4 operator*(float s, const Vector4& v) {
    return {v.x * s, v.y * s, v.z * s, v.w * s};
}
constexpr Vector4 operator/(const Vector4& v, float s) {
    return {v.x / s, v.y / s, v.z / s, v.w / s};
}
// Exact comparison with no tolerance. A vector holding NaN is unequal even to itself, and 0 equals
// -0.
constexpr bool operator==(const Vector4& a, const Vector4& b) {
    return a.x == b.x && a.y == b.y && a.z == b.z && a.w == b.w;
}
constexpr bool operator!=(const Vector4& a, const Vector4& b) {
    return !(a == b);
}

}  // namespace engine
