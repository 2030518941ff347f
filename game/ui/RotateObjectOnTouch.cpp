/*
 * Turns the object by the pointer's horizontal movement while button 0 is held: an axis value of 2
 * gives -30 degrees.
 */
#include "game/ui/RotateObjectOnTouch.h"

#include "platform/engine/core/Transform.h"
#include "platform/engine/input/Input.h"

namespace game {

void RotateObjectOnTouch::Update() {
    if (!InTouchArea || !engine::Input::GetMouseButton(0)) return;
    transform().Rotate({0.f, kDegreesPerAxisUnit * engine::Input::GetAxis("Mouse X"), 0.f});
}

}  // namespace game
