#pragma once
// The reading side of the input system and its frame hook. All state belongs to the current
// world. The world calls BeginFrame once at the start of each frame; it applies everything fed
// through InputFeed since the previous frame, so every reader in a frame sees the same answers.
// Main thread only.
//
// Reads outside a world, or before the first frame, report nothing held and zero axes.

#include <functional>
#include <string>
#include <string_view>

#include "platform/engine/input/InputMapping.h"
#include "platform/engine/input/InputVector.h"
#include "platform/engine/input/KeyCode.h"
#include "platform/engine/input/Touch.h"
#include "platform/engine/input/VirtualAxis.h"
#include "platform/engine/input/VirtualButton.h"

namespace engine {

class Input {
public:
    // Latches this frame's state. `unscaledDeltaSeconds` drives keyboard axis smoothing
    // (negative or non-finite counts as 0).
    static void BeginFrame(float unscaledDeltaSeconds);
    // Releases everything at the next frame (focus loss): held keys and buttons read released
    // once, axes and smoothing return to 0, touches are cancelled, unread deltas and text are
    // dropped. Input fed after the call is kept.
    static void Reset();

    // Virtual axes and buttons for on-screen controls, created or re-registered by name. The
    // reference stays valid for the world's lifetime (aborts outside a world).
    static VirtualAxis& Axis(std::string_view name);
    static VirtualButton& Button(std::string_view name);
    static bool AxisExists(std::string_view name);
    static bool ButtonExists(std::string_view name);
    // Unregistering releases the control's hold or zeroes its value at the next frame; the
    // object lives on and Axis / Button registers it again.
    static void UnregisterAxis(std::string_view name);
    static void UnregisterButton(std::string_view name);
    // Both of the above.
    static void Unregister(std::string_view name);
    // Releases the on-screen hold of a virtual button (see VirtualButton::ForceRelease);
    // nothing when there is no such button.
    static void ForceRelease(std::string_view name);

    // The key and mouse mapping (Desktop() until replaced). Changes apply from the next frame
    // and restart keyboard axis smoothing.
    static const InputMapping& Mapping();
    static void SetMapping(InputMapping mapping);
    static void ClearMapping();
    // Sets the axis units per pixel of every mouse motion binding of the current mapping.
    static void SetMouseSensitivity(float unitsPerPixel);

    // Whether the UI takes a pointer press that begins at `position` (pixels, origin
    // bottom-left). The UI's event system installs it; empty, every press is game input.
    using UiPressTest = std::function<bool(Vector2 position)>;
    // BeginFrame asks the test once when a mouse button goes down or a finger touches, before any
    // reader sees the frame. A press it takes is the UI's from its first frame to its release
    // frame: the mapping's buttons and axes ignore that mouse button, and mouse motion while it
    // is held, and the touch reads takenByUi. Where the press moves later changes nothing. Raw
    // reads (GetMouseButton, GetTouch) still report it: the UI itself reads them.
    static void SetUiPressTest(UiPressTest test);
    // Whether the current press of mouse button `button` is the UI's (see SetUiPressTest), from
    // its press frame to its release frame; false for numbers outside 0 - 6.
    static bool IsMouseButtonTakenByUi(int button);

    // An axis: the on-screen value when its virtual axis holds a non-zero value, otherwise the
    // mapping's value (keyboard smoothed, mouse motion times sensitivity). 0 for unknown names.
    static float GetAxis(std::string_view name);
    // As GetAxis, with keyboard axes unsmoothed (-1, 0 or 1).
    static float GetAxisRaw(std::string_view name);
    // A button is held while any source holds it: a mapped key or its on-screen control. A mouse
    // button held for the UI is no source (SetUiPressTest).
    static bool GetButton(std::string_view name);
    // Pressed / released this frame (of all sources together).
    static bool GetButtonDown(std::string_view name);
    static bool GetButtonUp(std::string_view name);

    static bool GetKey(KeyCode key);
    static bool GetKeyDown(KeyCode key);
    static bool GetKeyUp(KeyCode key);
    // Mouse button 0 left, 1 right, 2 middle, up to 6; false for other numbers.
    static bool GetMouseButton(int button);
    static bool GetMouseButtonDown(int button);
    static bool GetMouseButtonUp(int button);
    // Any key or mouse button held / pressed this frame.
    static bool AnyKey();
    static bool AnyKeyDown();

    // Pixels, origin bottom-left of the window.
    static Vector2 MousePosition();
    // Pixels moved since the previous frame (y up).
    static Vector2 MouseDelta();
    // Scroll since the previous frame, in wheel steps (y positive away from the user).
    static Vector2 MouseScrollDelta();
    // UTF-8 text typed since the previous frame; '\b' for each backspace and '\n' for each
    // return, for input fields. Valid until the next BeginFrame.
    static const std::string& InputString();

    static int TouchCount();
    // Touch `index` (0 .. TouchCount() - 1) in the order the fingers went down; an empty touch
    // (finger -1) with an error line otherwise.
    static Touch GetTouch(int index);
};

}  // namespace engine
