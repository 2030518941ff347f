#pragma once
// The HUD's look area: while dragged, the pointer's movement of each drag event (pixels) times
// `sens` is written to two virtual axes. A drag that stops moving without a pointer-up reads
// zero three rendered frames after its last drag event.

#include <string>

#include "platform/engine/math/Vector2.h"
#include "platform/engine/ui/EventHandlers.h"
#include "platform/engine/ui/UIBehaviour.h"

namespace game {

class TouchPad : public engine::UIBehaviour,
                 public engine::IPointerDownHandler,
                 public engine::IPointerUpHandler,
                 public engine::IDragHandler {
public:
    // Set before the pad is enabled; the HUD template points them at the axes the controller
    // and the camera rig read.
    std::string horizontalAxisName = "X Mouse";
    std::string verticalAxisName = "Y Mouse";
    float sens = 0.5f;  // axis units per pixel
    engine::Vector2 input;
    bool drag = false;
    int lastDragFrameNumber = 0;

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    void OnPointerDown(engine::PointerEventData& data) override;
    void OnPointerUp(engine::PointerEventData& data) override;
    void OnDrag(engine::PointerEventData& data) override;

private:
    void WriteAxes();
};

}  // namespace game
