#include "platform/engine/render/ParticleSubEmitter.h"

#include "platform/engine/core/GameObject.h"
#include "platform/engine/core/Time.h"
#include "platform/engine/render/ParticleSystem.h"

namespace engine {

void ParticleSubEmitter::LateUpdate() {
    const ParticleSystem* lead = leader.Get();
    if (!lead) return;
    const bool playing = lead->IsPlaying();
    const float cycle = lead->CycleTime();
    // A new cycle: the leader started playing, or its cycle time did not move on by this frame's
    // step (it was restarted, or wrapped round); half a step of slack for rounding.
    const float step = Time::DeltaTime();
    if (playing && (!wasPlaying_ || (step > 0.f && cycle < lastCycle_ + step * 0.5f)))
        if (auto* own = GetComponent<ParticleSystem>()) own->Emit(count);
    wasPlaying_ = playing;
    lastCycle_ = cycle;
}

}  // namespace engine
