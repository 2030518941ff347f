#pragma once
// The table that turns keys, mouse buttons and mouse motion into named axes and buttons. A
// desktop build installs Desktop(); a touch-only build clears it and relies on on-screen
// controls alone.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/engine/input/InputTunables.h"
#include "platform/engine/input/KeyCode.h"

namespace engine {

enum class AxisSource : std::uint8_t {
    Keys,    // negative and positive keys, smoothed
    MouseX,  // horizontal mouse motion of the frame, right positive
    MouseY,  // vertical mouse motion of the frame, up positive
};

struct AxisBinding {
    std::string axis;
    AxisSource source = AxisSource::Keys;
    // Keys sources: any held key of a list counts; a negative and a positive key held together
    // cancel out.
    std::vector<KeyCode> negative;
    std::vector<KeyCode> positive;
    // Keys: axis units per second towards the target (0 or less: jump to it at once).
    // Mouse: axis units per pixel.
    float sensitivity = kKeyAxisSensitivity;
    // Keys: axis units per second back to 0 when no key is held (0 or less: at once).
    float gravity = kKeyAxisGravity;
    // Keys: restart from 0 when the direction reverses instead of sliding through it.
    bool snap = true;
    bool invert = false;
};

struct ButtonBinding {
    std::string button;
    std::vector<KeyCode> keys;  // held while any of them is held
};

struct InputMapping {
    // Several bindings may share an axis name; the one of largest magnitude wins each frame.
    std::vector<AxisBinding> axes;
    std::vector<ButtonBinding> buttons;

    // The keyboard and mouse layout of desktop builds: W/S and Up/Down "Vertical", A/D and
    // Left/Right "Horizontal", mouse motion "Mouse X"/"Mouse Y", and the game's buttons.
    static InputMapping Desktop();
};

}  // namespace engine
