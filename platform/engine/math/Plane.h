#pragma once
// Infinite plane: the points p with Dot(normal, p) + distance == 0. The normal is unit and points to
// the plane's positive side.

#include "platform/engine/math/Ray.h"
#include "platform/engine/math/Vector3.h"

namespace engine {

struct Plane {
    Vector3 normal = Vector3::Up();
    float distance = 0.f;

    constexpr Plane() = default;
    // Plane through point with the given normal (normalised here).
    Plane(const Vector3& inNormal, const Vector3& point);
    // Plane with the given normal (normalised here) at signed distance d: Dot(n, p) + d == 0.
    Plane(const Vector3& inNormal, float d);
    // Plane through three points; the normal follows Cross(b - a, c - a).
    Plane(const Vector3& a, const Vector3& b, const Vector3& c);

    // Signed distance in metres, positive on the side the normal points to.
    float GetDistanceToPoint(const Vector3& point) const { return Vector3::Dot(normal, point) + distance; }
    // True on the positive side (strictly).
    bool GetSide(const Vector3& point) const { return GetDistanceToPoint(point) > 0.f; }
    bool SameSide(const Vector3& a, const Vector3& b) const { return GetSide(a) == GetSide(b); }
    Vector3 ClosestPointOnPlane(const Vector3& point) const {
        return point - normal * GetDistanceToPoint(point);
    }
    // The same plane facing the other way.
    Plane Flipped() const;

    // Distance along the ray to the plane. True when the ray hits it ahead of its origin (enter >=
    // 0). A ray parallel to the plane returns false with enter 0; a plane behind the ray returns
    // false with the negative distance in enter.
    bool Raycast(const Ray& ray, float& enter) const;
};

}  // namespace engine
