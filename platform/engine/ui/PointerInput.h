#pragma once
// The pointers the event system works on in one frame. ReadPointerFrame is the adapter to the
// engine input; tests and tools may build frames by hand instead.

#include <vector>

#include "platform/engine/math/Vector2.h"

namespace engine {

struct PointerState {
    int id = -1;            // -1 the mouse, otherwise a finger id
    Vector2 position;       // screen pixels, origin bottom-left
    bool held = false;      // the primary button (or the finger) is down
    bool pressed = false;   // went down this frame
    bool released = false;  // went up this frame
    bool canceled = false;  // the system took the pointer away: released without a click
    bool gone = false;      // the pointer leaves after this frame (a lifted or cancelled finger)
    Vector2 scroll;         // wheel steps this frame
};

struct PointerFrame {
    std::vector<PointerState> pointers;
};

// This frame's pointers from Input: the touches when there are any, otherwise the mouse with its
// primary button.
PointerFrame ReadPointerFrame();

}  // namespace engine
