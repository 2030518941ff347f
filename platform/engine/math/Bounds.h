#pragma once
// Axis-aligned box in world space (metres): a center and the half-size along each axis.

#include "platform/engine/math/Ray.h"
#include "platform/engine/math/Vector3.h"

namespace engine {

struct Bounds {
    Vector3 center{};
    // Half the size on each axis; meant to be non-negative.
    Vector3 extents{};

    static constexpr Bounds FromCenterSize(const Vector3& center, const Vector3& size) {
        return {center, size * 0.5f};
    }
    static constexpr Bounds FromMinMax(const Vector3& min, const Vector3& max) {
        return {(min + max) * 0.5f, (max - min) * 0.5f};
    }

    constexpr Vector3 size() const { return extents * 2.f; }
    constexpr Vector3 min() const { return center - extents; }
    constexpr Vector3 max() const { return center + extents; }
    void SetMinMax(const Vector3& min, const Vector3& max) { *this = FromMinMax(min, max); }

    // Closed box: points on the faces are inside.
    constexpr bool Contains(const Vector3& p) const {
        const Vector3 lo = min(), hi = max();
        return p.x >= lo.x && p.x <= hi.x && p.y >= lo.y && p.y <= hi.y && p.z >= lo.z && p.z <= hi.z;
    }
    // True when the boxes share at least one point (touching faces count).
    constexpr bool Intersects(const Bounds& o) const {
        const Vector3 a0 = min(), a1 = max(), b0 = o.min(), b1 = o.max();
        return a0.x <= b1.x && a1.x >= b0.x && a0.y <= b1.y && a1.y >= b0.y && a0.z <= b1.z && a1.z >= b0.z;
    }
    // Grows the box to include point / the other box.
    void Encapsulate(const Vector3& point) {
        SetMinMax(Vector3::Min(min(), point), Vector3::Max(max(), point));
    }
    void Encapsulate(const Bounds& o) {
        SetMinMax(Vector3::Min(min(), o.min()), Vector3::Max(max(), o.max()));
    }
    // Grows the size by amount on every axis (extents by half of it).
    void Expand(float amount) { extents += Vector3::One() * (amount * 0.5f); }

    // The point of the box nearest to point (point itself when inside).
    constexpr Vector3 ClosestPoint(const Vector3& point) const {
        return Vector3::Max(min(), Vector3::Min(max(), point));
    }
    // Squared distance in square metres from point to the box; 0 inside.
    constexpr float SqrDistance(const Vector3& point) const {
        return (ClosestPoint(point) - point).SqrMagnitude();
    }

    // Where the ray first meets the box, in metres along it: 0 when the origin is inside. False
    // (distance 0) when it misses or the box lies behind the origin.
    bool IntersectRay(const Ray& ray, float& distance) const;
};

constexpr bool operator==(const Bounds& a, const Bounds& b) {
    return a.center == b.center && a.extents == b.extents;
}
constexpr bool operator!=(const Bounds& a, const Bounds& b) {
    return !(a == b);
}

}  // namespace engine
