#pragma once
// What event handlers receive.

#include <cstdint>
#include <vector>

#include "platform/engine/core/GameObject.h"
#include "platform/engine/core/Ref.h"
#include "platform/engine/math/Vector2.h"
#include "platform/engine/ui/UiSystem.h"

namespace engine {

class EventSystem;
class GameObject;

struct BaseEventData {
    EventSystem* eventSystem = nullptr;  // valid during the call
    bool used = false;
    void Use() { used = true; }
};

enum class PointerButton : std::uint8_t { Left, Right, Middle };

// One pointer (the mouse, or one finger) as the event system tracks it. Positions in screen
// pixels, origin bottom-left.
struct PointerEventData : BaseEventData {
    int pointerId = -1;  // -1 the mouse, otherwise the finger id
    PointerButton button = PointerButton::Left;
    Vector2 position;
    Vector2 delta;                         // moved since the previous event of this pointer
    Vector2 pressPosition;                 // where the current press began
    Vector2 scrollDelta;                   // wheel steps this frame
    RaycastResult pointerCurrentRaycast;   // the hit under the pointer now
    RaycastResult pointerPressRaycast;     // the hit when the press began
    Ref<GameObject> pointerEnter;          // the deepest object the pointer is over
    Ref<GameObject> pointerPress;          // the object that took the press (down or click handler)
    Ref<GameObject> rawPointerPress;       // the object hit when the press began
    Ref<GameObject> pointerDrag;           // the object receiving drag events
    std::vector<Ref<GameObject>> hovered;  // pointerEnter and its ancestors, deepest first
    bool eligibleForClick = false;
    bool dragging = false;
    bool useDragThreshold = true;  // a drag handler may clear it to drag from the first movement
    int clickCount = 0;
    double clickTime = 0.0;  // unscaled seconds of the last click
};

}  // namespace engine
