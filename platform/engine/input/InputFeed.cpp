/*
 * Takes raw input from the platform layer and on-screen controls and stores it in the current
 * world's InputState, to be applied by the next Input::BeginFrame. Each call gets the state from
 * InputStateForFeed, passing its own name, and does nothing when that returns null. Keys, text,
 * touches and virtual controls are handed to the state's own methods, while pointer values are
 * written straight into its pending fields.
 */
#include "platform/engine/input/InputFeed.h"

#include <cmath>

#include "platform/engine/input/InputState.h"
#include "platform/engine/system/Log.h"

namespace engine {

namespace {

bool Finite(Vector2 v) {
    return std::isfinite(v.x) && std::isfinite(v.y);
}

// Shared gate of the pointer calls: null means the value must be dropped. One bad component
// rejects the whole vector.
InputState* FeedVector(const char* what, Vector2 v) {
    InputState* s = InputStateForFeed(what);
    if (s && !Finite(v)) {
        Log::Error(std::string("Input: ") + what + " given a non-finite value; ignored");
        return nullptr;
    }
    return s;
}

}  // namespace

void InputFeed::KeyDown(KeyCode key) {
    if (InputState* s = InputStateForFeed("InputFeed::KeyDown")) s->FeedKey(key, true);
}

void InputFeed::KeyUp(KeyCode key) {
    if (InputState* s = InputStateForFeed("InputFeed::KeyUp")) s->FeedKey(key, false);
}

void InputFeed::MouseButtonDown(int button) {
    // Checked here so that the message can give the button number, which is lost once it has
    // become KeyCode::None.
    if (MouseButtonKey(button) == KeyCode::None) {
        Log::Error("Input: mouse button " + std::to_string(button) + " is out of range; ignored");
        return;
    }
    KeyDown(MouseButtonKey(button));
}

void InputFeed::MouseButtonUp(int button) {
    if (MouseButtonKey(button) == KeyCode::None) {
        Log::Error("Input: mouse button " + std::to_string(button) + " is out of range; ignored");
        return;
    }
    KeyUp(MouseButtonKey(button));
}

void InputFeed::SetMousePosition(Vector2 pixels) {
    // A position is absolute, so the last one fed before the frame wins.
    if (InputState* s = FeedVector("InputFeed::SetMousePosition", pixels)) s->pendingMousePosition = pixels;
}

void InputFeed::AddMouseDelta(Vector2 pixels) {
    if (InputState* s = FeedVector("InputFeed::AddMouseDelta", pixels)) {
        // Deltas add up, since several events can arrive between two frames: (3, 0) then (2, -1)
        // leaves (5, -1). A single NaN would spoil the whole sum, hence the gate.
        s->pendingMouseDelta = Vector2{s->pendingMouseDelta.x + pixels.x, s->pendingMouseDelta.y + pixels.y};
    }
}

void InputFeed::AddScroll(Vector2 steps) {
    if (InputState* s = FeedVector("InputFeed::AddScroll", steps)) {
        s->pendingScroll = Vector2{s->pendingScroll.x + steps.x, s->pendingScroll.y + steps.y};
    }
}

void InputFeed::AddText(std::string_view utf8) {
    if (InputState* s = InputStateForFeed("InputFeed::AddText")) s->FeedText(utf8);
}

void InputFeed::SetTouch(int fingerId, Vector2 position, TouchPhase phase) {
    if (InputState* s = InputStateForFeed("InputFeed::SetTouch")) s->FeedTouch(fingerId, position, phase);
}

void InputFeed::SetButtonDown(std::string_view name) {
    // Button creates or re-registers the control, so feeding a name needs no earlier setup.
    if (InputState* s = InputStateForFeed("InputFeed::SetButtonDown")) s->Button(name).Pressed();
}

void InputFeed::SetButtonUp(std::string_view name) {
    if (InputState* s = InputStateForFeed("InputFeed::SetButtonUp")) s->Button(name).Released();
}

void InputFeed::SetAxis(std::string_view name, float value) {
    if (InputState* s = InputStateForFeed("InputFeed::SetAxis")) s->Axis(name).Update(value);
}

void InputFeed::SetAxisZero(std::string_view name) {
    SetAxis(name, 0.f);
}

}  // namespace engine
