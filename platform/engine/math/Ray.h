#pragma once
// Half-line from origin along a unit direction, in metres.

#include "platform/engine/math/Vector3.h"

namespace engine {

struct Ray {
    Vector3 origin{};
    Vector3 direction = Vector3::Forward();

    constexpr Ray() = default;
    // direction is normalised; a zero direction stays zero (the ray then hits nothing).
    Ray(const Vector3& origin_, const Vector3& direction_)
        : origin(origin_), direction(direction_.Normalized()) {}

    // The point distance metres along the ray.
    constexpr Vector3 GetPoint(float distance) const { return origin + direction * distance; }
};

}  // namespace engine
