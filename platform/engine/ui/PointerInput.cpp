/*
 * Turns the engine's polled touch or mouse state into one list of pointers, so that later code can
 * treat fingers and the mouse alike.
 */
#include "platform/engine/ui/PointerInput.h"

#include "platform/engine/input/Input.h"

namespace engine {

PointerFrame ReadPointerFrame() {
    PointerFrame frame;
    const int touches = Input::TouchCount();
    if (touches > 0) {
        for (int i = 0; i < touches; ++i) {
            const Touch t = Input::GetTouch(i);
            PointerState p;
            p.id = t.fingerId;
            p.position = Vector2(t.position.x, t.position.y);
            p.pressed = t.phase == TouchPhase::Began;
            // Ended and Canceled both count as released, which makes held false and gone true;
            // canceled alone tells the two apart.
            p.released = t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled;
            p.canceled = t.phase == TouchPhase::Canceled;
            p.held = !p.released;
            p.gone = p.released;
            frame.pointers.push_back(p);
        }
        return frame;
    }
    // The mouse keeps the default id -1, and gone stays false because it remains after a release.
    PointerState mouse;
    const Vector2 at = Input::MousePosition();
    mouse.position = Vector2(at.x, at.y);
    mouse.held = Input::GetMouseButton(0);
    mouse.pressed = Input::GetMouseButtonDown(0);
    mouse.released = Input::GetMouseButtonUp(0);
    const Vector2 scroll = Input::MouseScrollDelta();
    mouse.scroll = Vector2(scroll.x, scroll.y);
    frame.pointers.push_back(mouse);
    return frame;
}

}  // namespace engine
