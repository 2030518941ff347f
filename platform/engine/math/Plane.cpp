/*
 * Builds planes from a normal or three points and intersects them with rays; a derived distance
 * reads the already normalised member, so normal must stay declared before distance.
 */
#include "platform/engine/math/Plane.h"

#include <cmath>

namespace engine {

Plane::Plane(const Vector3& inNormal, const Vector3& point)
    : normal(inNormal.Normalized()), distance(-Vector3::Dot(normal, point)) {}

Plane::Plane(const Vector3& inNormal, float d) : normal(inNormal.Normalized()), distance(d) {}

Plane::Plane(const Vector3& a, const Vector3& b, const Vector3& c)
    : normal(Vector3::Cross(b - a, c - a).Normalized()), distance(-Vector3::Dot(normal, a)) {}

Plane Plane::Flipped() const {
    // Negating both terms keeps the same points on the plane.
    Plane p;
    p.normal = -normal;
    p.distance = -distance;
    return p;
}

bool Plane::Raycast(const Ray& ray, float& enter) const {
    const float along = Vector3::Dot(ray.direction, normal);
    const float height = GetDistanceToPoint(ray.origin);
    if (std::fabs(along) < 1e-7f) {
        enter = 0.f;
        return false;
    }
    // Solves height + enter * along = 0: height 3 with along -0.5 gives 6.
    enter = -height / along;
    return enter >= 0.f;
}

}  // namespace engine
