/*
 * Builds the default keyboard and mouse table, which InputState installs through SetMapping when
 * it is constructed.
 */
#include "platform/engine/input/InputMapping.h"

namespace engine {

InputMapping InputMapping::Desktop() {
    InputMapping m;
    // Source, rates and snap keep the struct's defaults, so this is a smoothed key axis; A and the
    // left arrow both pull towards -1.
    AxisBinding horizontal;
    horizontal.axis = "Horizontal";
    horizontal.negative = {KeyCode::A, KeyCode::LeftArrow};
    horizontal.positive = {KeyCode::D, KeyCode::RightArrow};
    m.axes.push_back(horizontal);

    AxisBinding vertical;
    vertical.axis = "Vertical";
    vertical.negative = {KeyCode::S, KeyCode::DownArrow};
    vertical.positive = {KeyCode::W, KeyCode::UpArrow};
    m.axes.push_back(vertical);

    AxisBinding mouseX;
    mouseX.axis = "Mouse X";
    mouseX.source = AxisSource::MouseX;
    mouseX.sensitivity = kMouseAxisSensitivity;
    m.axes.push_back(mouseX);

    // Copying mouseX carries over the sensitivity, so both mouse axes start with the same units
    // per pixel; only name and source differ.
    AxisBinding mouseY = mouseX;
    mouseY.axis = "Mouse Y";
    mouseY.source = AxisSource::MouseY;
    m.axes.push_back(mouseY);

    // A key may serve several buttons: F holds both Rotate and Vehicle.
    m.buttons = {
        {"Fire", {KeyCode::Mouse0}},
        {"Aim", {KeyCode::Mouse1}},
        {"Jump", {KeyCode::Space}},
        {"Sit", {KeyCode::C}},
        {"Run", {KeyCode::LeftShift}},
        {"Reload", {KeyCode::R}},
        {"NextWeapon", {KeyCode::Q}},
        {"Remove", {KeyCode::E}},
        {"Score", {KeyCode::Tab}},
        {"Pause", {KeyCode::Escape}},
        {"Rotate", {KeyCode::F}},
        {"Freeze", {KeyCode::G}},
        {"Plus", {KeyCode::Plus, KeyCode::Equals, KeyCode::KeypadPlus}},
        {"Minus", {KeyCode::Minus, KeyCode::KeypadMinus}},
        {"Music", {KeyCode::M}},
        {"Vehicle", {KeyCode::F}},
        {"Interact", {KeyCode::X}},
    };
    return m;
}

}  // namespace engine
