/*
 * Turns pointer drags into values on two virtual axes. The handlers store a movement and push it
 * out through WriteAxes, and Update repeats the write while a drag lasts, zeroing the movement
 * once it is stale.
 */
#include "game/player/TouchPad.h"

#include "platform/engine/core/Time.h"
#include "platform/engine/input/Input.h"
#include "platform/engine/input/VirtualAxis.h"
#include "platform/engine/ui/EventData.h"

namespace game {

void TouchPad::OnEnable() {
    // Creates the axes, or reuses registered ones of the same names.
    engine::Input::Axis(horizontalAxisName);
    engine::Input::Axis(verticalAxisName);
}

// Zeroing here keeps readers of the axes from seeing the last movement after the pad is disabled
// mid-drag.
void TouchPad::OnDisable() {
    drag = false;
    input = {0.f, 0.f};
    WriteAxes();
}

void TouchPad::WriteAxes() {
    engine::Input::Axis(horizontalAxisName).Update(input.x * sens);
    engine::Input::Axis(verticalAxisName).Update(input.y * sens);
}

void TouchPad::OnPointerDown(engine::PointerEventData&) {
    drag = true;
    input = {0.f, 0.f};
    WriteAxes();
}

void TouchPad::OnDrag(engine::PointerEventData& data) {
    drag = true;
    lastDragFrameNumber = engine::Time::FrameCount();
    input = data.delta;
    WriteAxes();
}

void TouchPad::Update() {
    if (!drag) return;
    // After a drag event in frame 100, frame 102 still keeps the movement and frame 103 clears it.
    if (lastDragFrameNumber < engine::Time::FrameCount() - 2) input = {0.f, 0.f};
    WriteAxes();
}

void TouchPad::OnPointerUp(engine::PointerEventData&) {
    drag = false;
    input = {0.f, 0.f};
    WriteAxes();
}

}  // namespace game
