#pragma once
// The critically damped spring of Mathf::SmoothDamp for any vector type with the usual operators,
// Dot and ClampMagnitude. Shared by Vector2 and Vector3; not part of the public interface.

#include <algorithm>

#include "platform/engine/math/Mathf.h"

namespace engine::detail {

template <typename V>
V SmoothDampVector(const V& current, V target, V& velocity, float smoothTime, float maxSpeed,
                   float deltaTime) {
    smoothTime = std::max(0.0001f, smoothTime);
    deltaTime = std::max(0.f, deltaTime);
    const float omega = 2.f / smoothTime;
    const float x = omega * deltaTime;
    const float decay = 1.f / (1.f + x + 0.48f * x * x + 0.235f * x * x * x);

    const V goal = target;
    const V change = V::ClampMagnitude(current - target, std::max(0.f, maxSpeed) * smoothTime);
    target = current - change;

    const V temp = (velocity + change * omega) * deltaTime;
    velocity = (velocity - temp * omega) * decay;
    V output = target + (change + temp) * decay;

    // Past the goal (the step and the remaining gap point opposite ways): land on it and stop.
    if (V::Dot(goal - current, output - goal) > 0.f || output == goal) {
        output = goal;
        velocity = V{};
    }
    return output;
}

}  // namespace engine::detail
