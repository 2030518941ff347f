#pragma once
// ParticleSubEmitter: emits `count` particles from the ParticleSystem on its object each time the
// `leader` system starts a cycle (every Play), so that one effect can bring others along without
// its caller knowing them: a gun's muzzle flash throws out a spent case.

#include "platform/engine/core/Component.h"
#include "platform/engine/core/Ref.h"

namespace engine {

class ParticleSystem;

class ParticleSubEmitter final : public Component {
public:
    Ref<ParticleSystem> leader;
    int count = 1;

    // Runs after the leader's Update of the same frame has advanced its cycle.
    void LateUpdate() override;

private:
    bool wasPlaying_ = false;
    float lastCycle_ = 0.f;
};

}  // namespace engine
