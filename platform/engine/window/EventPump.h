#pragma once
// EventPump: turns SDL events into the current world's input feed and platform events:
// keys (F11 asks for a fullscreen toggle), mouse buttons, motion and wheel, typed text, touches,
// window focus (application focus; losing it releases every held input), minimising
// (application pause) and quitting. Pointer positions become pixels of the drawable with the
// origin at the bottom-left.

#include <SDL.h>

#include "platform/engine/math/Vector2.h"

namespace engine {

// Sizes of the window, in SDL's window coordinates and in drawable pixels (they differ on high
// density displays).
struct WindowMetrics {
    int windowWidth = 1;
    int windowHeight = 1;
    int drawableWidth = 1;
    int drawableHeight = 1;
};

// What the window must do after the events of a pump.
struct PumpRequests {
    bool toggleFullscreen = false;
    bool resized = false;
    bool quit = false;
};

class EventPump {
public:
    // Feeds one event to the current world (main thread, inside a world).
    void Translate(const SDL_Event& event, const WindowMetrics& metrics, PumpRequests& requests);

    // A pointer position in window coordinates as drawable pixels, origin bottom-left: the top
    // row of an H pixel tall drawable is H - 1.
    static Vector2 PointerToPixels(float x, float y, const WindowMetrics& metrics);

    bool Minimised() const { return minimised_; }

private:
    bool minimised_ = false;
};

}  // namespace engine
