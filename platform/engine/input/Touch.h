#pragma once
// One finger on a touch screen, as read during a frame.

#include <cstdint>

#include "platform/engine/input/InputVector.h"

namespace engine {

enum class TouchPhase : std::uint8_t {
    Began,       // the finger touched the screen this frame
    Moved,       // the finger moved this frame
    Stationary,  // the finger is down and did not move this frame
    Ended,       // the finger left the screen this frame (last frame it is reported)
    Canceled,    // the system took the touch away (focus loss, too many fingers)
};

struct Touch {
    int fingerId = -1;                // stable while the finger stays down
    Vector2 position{0.f, 0.f};       // pixels, origin bottom-left
    Vector2 deltaPosition{0.f, 0.f};  // pixels moved since the previous frame
    TouchPhase phase = TouchPhase::Canceled;
    // The touch began on UI that takes it (Input::SetUiPressTest): it is the UI's until it
    // ends, and game code reading touches directly leaves it alone.
    bool takenByUi = false;
};

}  // namespace engine
