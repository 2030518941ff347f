/*
 * Merges keyboard and on-screen controls into one set of plane commands for the frame. Keys and
 * buttons give whole steps of -1, 0 or 1, sticks give fractions, and their sum is clamped so that
 * using both is no stronger than using one.
 */
#include "game/vehicles/PlaneInput.h"

#include <algorithm>

#include "game/social/GameInputChat.h"
#include "platform/engine/input/Input.h"

namespace game {

namespace {

using engine::Input;
using engine::KeyCode;

// Opposite directions held together cancel to 0, while two keys for the same direction still count
// as 1. A control with a single key passes it twice.
float Keys(KeyCode negative, KeyCode negative2, KeyCode positive, KeyCode positive2) {
    float v = 0.f;
    if (Input::GetKey(negative) || Input::GetKey(negative2)) v -= 1.f;
    if (Input::GetKey(positive) || Input::GetKey(positive2)) v += 1.f;
    return v;
}

float Buttons(const char* negative, const char* positive) {
    float v = 0.f;
    if (Input::GetButton(negative)) v -= 1.f;
    if (Input::GetButton(positive)) v += 1.f;
    return v;
}

float Clamp1(float v) {
    return std::clamp(v, -1.f, 1.f);
}

}  // namespace

PlaneControlInput ReadPlaneControls() {
    PlaneControlInput in;
    // While a text field has the keyboard (the chat), letters are text: only the on-screen
    // controls fly the plane.
    if (GameInputChat::AnyFieldTyping()) {
        in.roll = Clamp1(Input::GetAxis(kPlaneRollAxis));
        // The stick reports +1 for nose down and the result wants +1 for nose up, hence the minus
        // sign here and below.
        in.pitch = Clamp1(-Input::GetAxis(kPlanePitchAxis));
        in.yaw = Buttons(kPlaneYawLeft, kPlaneYawRight);
        in.throttle = Buttons(kPlaneThrottleDown, kPlaneThrottleUp);
        return in;
    }
    in.roll = Clamp1(Keys(KeyCode::A, KeyCode::LeftArrow, KeyCode::D, KeyCode::RightArrow) +
                     Input::GetAxis(kPlaneRollAxis));
    in.pitch = Clamp1(Keys(KeyCode::W, KeyCode::UpArrow, KeyCode::S, KeyCode::DownArrow) -
                      Input::GetAxis(kPlanePitchAxis));
    in.yaw =
        Clamp1(Keys(KeyCode::Q, KeyCode::Q, KeyCode::E, KeyCode::E) + Buttons(kPlaneYawLeft, kPlaneYawRight));
    in.throttle =
        Clamp1(Keys(KeyCode::LeftControl, KeyCode::LeftControl, KeyCode::LeftShift, KeyCode::LeftShift) +
               Buttons(kPlaneThrottleDown, kPlaneThrottleUp));
    // True only in the frame of the press, so holding the key switches once.
    in.engineSwitch = Input::GetKeyDown(KeyCode::G);
    in.airBrakeSwitch = Input::GetKeyDown(KeyCode::B);
    return in;
}

}  // namespace game
