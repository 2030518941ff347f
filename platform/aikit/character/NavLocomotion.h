#pragma once
// NavLocomotion: the Locomotion of a character that walks on a navigation mesh. It drives the
// NavAgent on its object (added next to it; one is added when missing) and answers the motor's
// questions from the agent's path. A destination the mesh cannot reach leaves the body standing
// and counts as arrived, so that a brain picks another one instead of waiting.

#include "platform/aikit/character/Locomotion.h"
#include "platform/engine/core/Component.h"
#include "platform/engine/core/Ref.h"

namespace aikit {

class NavAgent;

class NavLocomotion : public engine::Component, public Locomotion {
public:
    void SetDestination(const engine::Vector3& destination) override;
    void Stop() override;
    float Speed() const override;
    void SetSpeed(float metresPerSecond) override;
    float StoppingDistance() const override;
    void SetStoppingDistance(float metres) override;
    float RemainingDistance() const override;
    bool HasArrived() const override;

    // The agent driven; null once it is destroyed.
    NavAgent* Agent() const { return agent_.Get(); }

    void Awake() override;

private:
    engine::Ref<NavAgent> agent_;
};

}  // namespace aikit
