#pragma once
// TweenPuls: draws the eye to a control by pulsing its scale — 3 s of pulsing (0.4 s out, 0.4 s
// back, linear), 2 s of rest, again. Runs in unscaled time so that it works in a paused game.

#include "platform/engine/anim/Tween.h"
#include "platform/engine/core/Component.h"
#include "platform/engine/math/Vector3.h"
#include "platform/engine/routine/Routine.h"

namespace game {

class TweenPuls : public engine::Component {
public:
    static constexpr float kHalfPulseSeconds = 0.4f;
    static constexpr float kPulseSeconds = 3.f;
    static constexpr float kRestSeconds = 2.f;

    bool _isAutoPlay = false;
    float _scaleValueAutoStart = 1.1f;  // times the start scale
    engine::Vector3 _startScale{1.f, 1.f, 1.f};

    // Restarts the pulse toward a uniform scale of `scaleValue`.
    void StartPuls(float scaleValue);
    // Stops pulsing and puts the start scale back.
    void StopPuls();

    void Start() override;
    void OnDestroy() override;

private:
    engine::Routine Pulse(float scaleValue);
    void Remember();

    engine::TweenHandle tween_;
    engine::RoutineHandle routine_;
    bool remembered_ = false;
};

}  // namespace game
