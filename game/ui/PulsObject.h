#pragma once
// PulsObject: a short throb every 2 s — four linear swings of 0.2 s toward _scaleFactor and back.
// Runs in unscaled time.

#include "platform/engine/anim/Tween.h"
#include "platform/engine/core/Component.h"
#include "platform/engine/math/Vector3.h"
#include "platform/engine/routine/Routine.h"

namespace game::Custom {

class PulsObject : public engine::Component {
public:
    static constexpr float kSwingSeconds = 0.2f;
    static constexpr int kSwings = 4;
    static constexpr float kPeriodSeconds = 2.f;

    float _scaleFactor = 1.2f;  // uniform scale at the top of a swing
    engine::Vector3 _startScale{1.f, 1.f, 1.f};

    void StartPuls();
    // Puts the remembered scale back and stops.
    void StopAction();

    void Awake() override;
    void OnDestroy() override;

private:
    engine::Routine Throb();

    engine::TweenHandle tween_;
    engine::RoutineHandle routine_;
};

}  // namespace game::Custom
