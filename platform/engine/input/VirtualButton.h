#pragma once
// A named button fed by an on-screen control (fire button, jump button, ...). Created or reused
// by Input::Button(name); the input system owns it. It stays at the same address for the
// world's lifetime, also after Input::Unregister, so a control may keep the reference while its
// world runs. Main thread only.

#include <string>

#include "platform/engine/input/ButtonTrack.h"

namespace engine {

class VirtualButton {
public:
    explicit VirtualButton(std::string name) : name_(std::move(name)) {}
    VirtualButton(const VirtualButton&) = delete;
    VirtualButton& operator=(const VirtualButton&) = delete;

    const std::string& Name() const { return name_; }
    // False after Input::Unregister until Input::Button(name) registers it again.
    bool Registered() const { return registered_; }

    // The control went down / up. Takes effect at the next frame; a press and a release
    // between two frames read as pressed on the first frame and released on the next.
    // Ignored (with an error line) while unregistered.
    void Pressed();
    void Released();
    // Releases this control's hold at the next frame and forgets presses not yet seen (the
    // control was hidden). Other sources of the same button name (keys) keep holding it.
    void ForceRelease() { track_.ReleaseAll(); }

    // This frame's state of the on-screen source alone (Input::GetButton combines sources).
    bool Held() const { return track_.Held(); }

private:
    friend struct InputState;

    std::string name_;
    bool registered_ = true;
    ButtonTrack track_;
};

}  // namespace engine
