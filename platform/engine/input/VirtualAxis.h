#pragma once
// A named axis fed by an on-screen control (joystick, look pad). Created or reused by
// Input::Axis(name); the input system owns it. It stays at the same address for the world's
// lifetime, also after Input::Unregister, so a control may keep the reference while its world
// runs. Main thread only.

#include <string>

namespace engine {

class VirtualAxis {
public:
    explicit VirtualAxis(std::string name) : name_(std::move(name)) {}
    VirtualAxis(const VirtualAxis&) = delete;
    VirtualAxis& operator=(const VirtualAxis&) = delete;

    const std::string& Name() const { return name_; }
    // False after Input::Unregister until Input::Axis(name) registers it again.
    bool Registered() const { return registered_; }

    // Sets the control's value (any finite number; a joystick gives -1..1, a look pad pixels
    // times its sensitivity). Takes effect at the next frame and holds until changed. A value
    // of 0 hands the axis back to the keyboard and mouse. Ignored (with an error line) when not
    // finite or while unregistered.
    void Update(float value);
    // This frame's value of the control.
    float GetValue() const { return value_; }

private:
    friend struct InputState;

    std::string name_;
    bool registered_ = true;
    float pending_ = 0.f;
    float value_ = 0.f;
};

}  // namespace engine
