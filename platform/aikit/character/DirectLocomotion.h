#pragma once
// DirectLocomotion: moves its object's transform in a straight line over the ground plane
// (x and z; height is kept) towards the destination, ignoring obstacles. For tests and open
// ground; maps use a navigation agent behind the same interface.

#include "platform/aikit/character/Locomotion.h"
#include "platform/engine/core/Component.h"

namespace aikit {

class DirectLocomotion : public engine::Component, public Locomotion {
public:
    void SetDestination(const engine::Vector3& destination) override;
    void Stop() override { hasDestination_ = false; }
    float Speed() const override { return speed_; }
    // Negative and non-finite speeds are refused.
    void SetSpeed(float metresPerSecond) override;
    float StoppingDistance() const override { return stoppingDistance_; }
    void SetStoppingDistance(float metres) override;
    float RemainingDistance() const override;
    bool HasArrived() const override;

    bool HasDestination() const { return hasDestination_; }
    const engine::Vector3& Destination() const { return destination_; }

    void Update() override;

private:
    engine::Vector3 destination_;
    bool hasDestination_ = false;
    float speed_ = 3.5f;
    float stoppingDistance_ = 0.25f;
};

}  // namespace aikit
