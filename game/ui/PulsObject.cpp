/*
 * Repeats a scale tween from a routine that has no end of its own, so StopAction is what ends it,
 * also on destruction. Awake must record the resting scale first, because every throb starts from
 * it and every stop restores it.
 */
#include "game/ui/PulsObject.h"

#include "platform/engine/anim/Tweens.h"
#include "platform/engine/core/Transform.h"

namespace game::Custom {

void PulsObject::Awake() {
    _startScale = transform().LocalScale();
}

void PulsObject::OnDestroy() {
    StopAction();
}

void PulsObject::StartPuls() {
    // Stopping first keeps a second call from running two routines on one transform.
    StopAction();
    routine_ = StartRoutine(Throb());
}

void PulsObject::StopAction() {
    transform().SetLocalScale(_startScale);
    if (routine_) StopRoutine(routine_);
    routine_ = {};
    tween_.Kill(false);
}

engine::Routine PulsObject::Throb() {
    while (true) {
        tween_.Kill(false);
        transform().SetLocalScale(_startScale);
        // Four swings of 0.2 s take 0.8 s, leaving 1.2 s of rest in each 2 s period. The even
        // number of yoyo swings ends the throb back at the starting scale.
        tween_ = engine::Tweens::Scale(transform(), _scaleFactor, kSwingSeconds)
                     .SetEase(engine::Ease::Linear)
                     .SetLoops(kSwings, engine::LoopType::Yoyo)
                     .SetUnscaledTime();
        co_yield engine::Wait::Realtime(kPeriodSeconds);
    }
}

}  // namespace game::Custom
