#include "platform/engine/math/Bounds.h"

#include <algorithm>
#include <cmath>

namespace engine {

bool Bounds::IntersectRay(const Ray& ray, float& distance) const {
    // Slab test: the ray is inside the box over the overlap of its three per-axis intervals.
    const Vector3 lo = min(), hi = max();
    float enter = 0.f;
    float exit = Mathf::Infinity;
    for (int axis = 0; axis < 3; ++axis) {
        const float o = ray.origin[axis];
        const float d = ray.direction[axis];
        if (std::fabs(d) < 1e-12f) {
            // Parallel to this slab: either always within it or never.
            if (o < lo[axis] || o > hi[axis]) {
                distance = 0.f;
                return false;
            }
            continue;
        }
        float t0 = (lo[axis] - o) / d;
        float t1 = (hi[axis] - o) / d;
        if (t0 > t1) std::swap(t0, t1);
        enter = std::max(enter, t0);
        exit = std::min(exit, t1);
        if (enter > exit) {
            distance = 0.f;
            return false;
        }
    }
    distance = enter;
    return true;
}

}  // namespace engine
