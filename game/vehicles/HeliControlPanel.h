#pragma once
// ControlPanel: the helicopter's on-screen panel under the HUD object "Heli Controls". Its six
// buttons set a flag while held (press sets, release clears); the flight reads the flags every
// physics step. The flags belong to the world, like every "static" of the game.

#include "platform/engine/core/Component.h"

namespace game {

class ControlPanel : public engine::Component {
public:
    struct Flags {
        bool up = false;
        bool down = false;
        bool forward = false;
        bool back = false;
        bool left = false;
        bool right = false;
    };
    // The current world's flags.
    static Flags& Held();
    // Every flag released (a button hidden while held never reports its release).
    static void ReleaseAll();

    // Bound to the press and release of the panel's buttons.
    void UpTrue() { Held().up = true; }
    void UpFalse() { Held().up = false; }
    void DownTrue() { Held().down = true; }
    void DownFalse() { Held().down = false; }
    void ForwardTrue() { Held().forward = true; }
    void ForwardFalse() { Held().forward = false; }
    void BackTrue() { Held().back = true; }
    void BackFalse() { Held().back = false; }
    void RightTrue() { Held().right = true; }
    void RightFalse() { Held().right = false; }
    void LeftTrue() { Held().left = true; }
    void LeftFalse() { Held().left = false; }
};

}  // namespace game
