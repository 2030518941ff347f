#pragma once
// RotateObjectOnTouch: turns a preview about its up axis while the pointer is held inside the
// touch area (TouchArea / NotTouchArea are bound to the area's pointer enter and exit).

#include "platform/engine/core/Component.h"

namespace game {

class RotateObjectOnTouch : public engine::Component {
public:
    static constexpr float kDegreesPerAxisUnit = -15.f;

    bool InTouchArea = false;

    void TouchArea() { InTouchArea = true; }
    void NotTouchArea() { InTouchArea = false; }

    void Update() override;
};

}  // namespace game
