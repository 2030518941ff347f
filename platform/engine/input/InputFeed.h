#pragma once
// The feeding side of the input system: the window code (or a test, or an on-screen control)
// reports what happened, at any time during a frame. Nothing is visible to readers before the
// world's next Input::BeginFrame. Main thread only; calls outside a world are ignored with an
// error line.

#include <string_view>

#include "platform/engine/input/InputVector.h"
#include "platform/engine/input/KeyCode.h"
#include "platform/engine/input/Touch.h"

namespace engine {

class InputFeed {
public:
    // Key repeats may be passed through: a repeated KeyDown changes no state but adds another
    // '\b' or '\n' to the typed text for Backspace, Return and KeypadEnter.
    static void KeyDown(KeyCode key);
    static void KeyUp(KeyCode key);
    // Mouse button 0 left, 1 right, 2 middle, up to 6.
    static void MouseButtonDown(int button);
    static void MouseButtonUp(int button);
    // Pixels, origin bottom-left of the window.
    static void SetMousePosition(Vector2 pixels);
    // Relative motion in pixels (y up); sums until the next frame.
    static void AddMouseDelta(Vector2 pixels);
    // Wheel steps (y positive away from the user); sums until the next frame.
    static void AddScroll(Vector2 steps);
    // Typed text in UTF-8. Malformed sequences and control characters are dropped; at most
    // kMaxTextBytesPerFrame bytes are kept per frame.
    static void AddText(std::string_view utf8);
    // A finger went down (Began), moved (Moved / Stationary), or left (Ended / Canceled).
    // Position in pixels, origin bottom-left.
    static void SetTouch(int fingerId, Vector2 position, TouchPhase phase);

    // On-screen controls by name (create the virtual button or axis when needed).
    static void SetButtonDown(std::string_view name);
    static void SetButtonUp(std::string_view name);
    static void SetAxis(std::string_view name, float value);
    static void SetAxisZero(std::string_view name);
};

}  // namespace engine
