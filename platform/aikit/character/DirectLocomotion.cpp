/*
 * Stores a destination and, on each Update, moves the transform towards it by at most one frame's
 * travel. Distances are measured on the ground plane, so a difference in height never prevents
 * arrival.
 */
#include "platform/aikit/character/DirectLocomotion.h"

#include <cmath>

#include "platform/engine/core/Time.h"
#include "platform/engine/core/Transform.h"

namespace aikit {
namespace {

engine::Vector3 Flat(const engine::Vector3& v) {
    return {v.x, 0.f, v.z};
}

}  // namespace

void DirectLocomotion::SetDestination(const engine::Vector3& destination) {
    if (!destination.IsFinite()) return;
    destination_ = destination;
    hasDestination_ = true;
}

void DirectLocomotion::SetSpeed(float metresPerSecond) {
    if (std::isfinite(metresPerSecond) && metresPerSecond >= 0.f) speed_ = metresPerSecond;
}

void DirectLocomotion::SetStoppingDistance(float metres) {
    if (std::isfinite(metres) && metres >= 0.f) stoppingDistance_ = metres;
}

float DirectLocomotion::RemainingDistance() const {
    if (!hasDestination_) return 0.f;
    return Flat(destination_ - transform().Position()).Magnitude();
}

// Having no destination counts as arrived, so this also holds after Stop.
bool DirectLocomotion::HasArrived() const {
    return !hasDestination_ || RemainingDistance() <= stoppingDistance_;
}

void DirectLocomotion::Update() {
    if (!hasDestination_) return;
    const engine::Vector3 position = transform().Position();
    const engine::Vector3 toGo = Flat(destination_ - position);
    const float remaining = toGo.Magnitude();
    // The destination is kept after arrival, so an object pushed out of range walks back. As the
    // stopping distance is never negative, this also rules out a division by zero below.
    if (remaining <= stoppingDistance_) return;
    // At 3.5 metres per second a 0.1 second frame allows 0.35 metres; with 0.3 left, the step is
    // 0.3 and does not overshoot.
    const float step = std::fmin(speed_ * engine::Time::DeltaTime(), remaining);
    transform().SetPosition(position + toGo * (step / remaining));
}

}  // namespace aikit
