#pragma once
// The HUD's jump control: a click holds the virtual button for 0.7 s of real time, during which
// the control is not interactable.

#include <string>

#include "platform/engine/core/Component.h"
#include "platform/engine/routine/Routine.h"

namespace game {

class JumpButton : public engine::Component {
public:
    std::string buttonName = "Jump";
    static constexpr double kHoldSeconds = 0.7;  // real time

    void Awake() override;
    void OnDestroy() override;
    // Bound to the Button's onClick.
    void OnClick();

private:
    engine::Routine Hold();

    bool held_ = false;
};

}  // namespace game
