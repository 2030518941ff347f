/*
 * Runs a looping routine that alternates a scale tween with a rest at the remembered scale.
 * Starting and stopping share the routine and tween handles, and a restart tears down the earlier
 * pair before making a new one.
 */
#include "game/ui/TweenPuls.h"

#include "platform/engine/anim/Tweens.h"
#include "platform/engine/core/Transform.h"

namespace game {

void TweenPuls::Remember() {
    if (remembered_) return;
    remembered_ = true;
    _startScale = transform().LocalScale();
}

void TweenPuls::Start() {
    Remember();
    if (_isAutoPlay) StartPuls(_scaleValueAutoStart);
}

void TweenPuls::OnDestroy() {
    StopPuls();
}

void TweenPuls::StartPuls(float scaleValue) {
    Remember();
    StopPuls();
    routine_ = StartRoutine(Pulse(scaleValue));
}

void TweenPuls::StopPuls() {
    if (routine_) StopRoutine(routine_);
    routine_ = {};
    tween_.Kill(false);
    // Before Remember has run, _startScale is only its default of 1 and must not overwrite the
    // object's scale.
    if (remembered_) transform().SetLocalScale(_startScale);
}

engine::Routine TweenPuls::Pulse(float scaleValue) {
    while (true) {
        tween_ = engine::Tweens::Scale(transform(), engine::Vector3{scaleValue, scaleValue, scaleValue},
                                       kHalfPulseSeconds)
                     .SetEase(engine::Ease::Linear)
                     .SetLoops(-1, engine::LoopType::Yoyo)
                     .SetUnscaledTime();
        // 3 s is 7.5 strokes of 0.4 s, so the endless tween is cut in mid-stroke and the scale
        // must be reset by hand.
        co_yield engine::Wait::Realtime(kPulseSeconds);
        tween_.Kill(false);
        transform().SetLocalScale(_startScale);
        co_yield engine::Wait::Realtime(kRestSeconds);
    }
}

}  // namespace game
