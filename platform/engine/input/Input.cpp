/*
 * Answers game code's input questions from the current world's InputState and passes settings on
 * to it. The readers look the state up with a call that may return null and then give a neutral
 * answer (false, zero or empty). They read values that BeginFrame latched, so it has to run before
 * them in each frame for the answers to be fresh. A new mapping or an unregistered control shows
 * in axis and button reads once the next BeginFrame has recomputed them.
 */
#include "platform/engine/input/Input.h"

#include <cmath>
#include <utility>

#include "platform/engine/input/InputState.h"
#include "platform/engine/system/Log.h"

namespace engine {

namespace {

// The pointer leads into the button map, which ComputeButtons replaces each frame, so use it at
// once and don't keep it. Null covers both a missing state and a name that no source has.
const InputState::ButtonFrame* FindButtonFrame(std::string_view name) {
    const InputState* s = FindInputState();
    if (!s) return nullptr;
    auto it = s->buttons.find(name);
    return it == s->buttons.end() ? nullptr : &it->second;
}

// IsValidKey guards the array index; an invalid code gives null, which the key readers turn into
// false.
const ButtonTrack* FindKey(KeyCode key) {
    const InputState* s = FindInputState();
    return s && IsValidKey(key) ? &s->keys[static_cast<std::size_t>(key)] : nullptr;
}

// The on-screen value wins whenever it is not exactly 0, and it is the same for raw and smoothed
// reads. With a control at 0.2 and a key axis at 1 the result is 0.2; once the control is back at
// 0, the key's 1 shows again.
float ReadAxis(std::string_view name, bool raw) {
    const InputState* s = FindInputState();
    if (!s) return 0.f;
    if (const VirtualAxis* axis = s->FindAxis(name); axis && axis->GetValue() != 0.f) return axis->GetValue();
    auto it = s->axes.find(name);
    if (it == s->axes.end()) return 0.f;
    return raw ? it->second.raw : it->second.value;
}

}  // namespace

void Input::BeginFrame(float unscaledDeltaSeconds) {
    CurrentInputState().BeginFrame(unscaledDeltaSeconds);
}

// Goes through the feed accessor, so a call without a world logs an error and does nothing.
void Input::Reset() {
    if (InputState* s = InputStateForFeed("Input::Reset")) s->Reset();
}

VirtualAxis& Input::Axis(std::string_view name) {
    return CurrentInputState().Axis(name);
}

VirtualButton& Input::Button(std::string_view name) {
    return CurrentInputState().Button(name);
}

bool Input::AxisExists(std::string_view name) {
    const InputState* s = FindInputState();
    const VirtualAxis* axis = s ? s->FindAxis(name) : nullptr;
    return axis && axis->Registered();
}

bool Input::ButtonExists(std::string_view name) {
    const InputState* s = FindInputState();
    const VirtualButton* button = s ? s->FindButton(name) : nullptr;
    return button && button->Registered();
}

void Input::UnregisterAxis(std::string_view name) {
    if (InputState* s = FindInputState()) s->UnregisterAxis(name);
}

void Input::UnregisterButton(std::string_view name) {
    if (InputState* s = FindInputState()) s->UnregisterButton(name);
}

void Input::Unregister(std::string_view name) {
    UnregisterAxis(name);
    UnregisterButton(name);
}

void Input::ForceRelease(std::string_view name) {
    InputState* s = FindInputState();
    if (VirtualButton* button = s ? s->FindButton(name) : nullptr) button->ForceRelease();
}

const InputMapping& Input::Mapping() {
    return CurrentInputState().mapping;
}

void Input::SetMapping(InputMapping mapping) {
    CurrentInputState().SetMapping(std::move(mapping));
}

void Input::ClearMapping() {
    CurrentInputState().SetMapping(InputMapping{});
}

void Input::SetMouseSensitivity(float unitsPerPixel) {
    if (!std::isfinite(unitsPerPixel)) {
        Log::Error("Input: mouse sensitivity is not finite; ignored");
        return;
    }
    // The edit is made in place and leaves the number and order of bindings alone, so the smoothed
    // values still match their bindings and keyboard axes keep their progress. A later SetMapping
    // brings its own sensitivities and replaces these.
    for (AxisBinding& b : CurrentInputState().mapping.axes) {
        if (b.source != AxisSource::Keys) b.sensitivity = unitsPerPixel;
    }
}

void Input::SetUiPressTest(UiPressTest test) {
    CurrentInputState().uiPressTest = std::move(test);
}

bool Input::IsMouseButtonTakenByUi(int button) {
    const InputState* s = FindInputState();
    return s && button >= 0 && button < kMouseButtonCount &&
           s->mouseTakenByUi[static_cast<std::size_t>(button)];
}

float Input::GetAxis(std::string_view name) {
    return ReadAxis(name, false);
}

float Input::GetAxisRaw(std::string_view name) {
    return ReadAxis(name, true);
}

bool Input::GetButton(std::string_view name) {
    const InputState::ButtonFrame* f = FindButtonFrame(name);
    return f && f->held;
}

bool Input::GetButtonDown(std::string_view name) {
    const InputState::ButtonFrame* f = FindButtonFrame(name);
    return f && f->down;
}

bool Input::GetButtonUp(std::string_view name) {
    const InputState::ButtonFrame* f = FindButtonFrame(name);
    return f && f->up;
}

bool Input::GetKey(KeyCode key) {
    const ButtonTrack* k = FindKey(key);
    return k && k->Held();
}

bool Input::GetKeyDown(KeyCode key) {
    const ButtonTrack* k = FindKey(key);
    return k && k->Down();
}

bool Input::GetKeyUp(KeyCode key) {
    const ButtonTrack* k = FindKey(key);
    return k && k->Up();
}

// Mouse buttons live in the key array under their own key codes, so these three readers share
// FindKey's check, and a claim by the UI has no effect on them.
bool Input::GetMouseButton(int button) {
    return GetKey(MouseButtonKey(button));
}

bool Input::GetMouseButtonDown(int button) {
    return GetKeyDown(MouseButtonKey(button));
}

bool Input::GetMouseButtonUp(int button) {
    return GetKeyUp(MouseButtonKey(button));
}

bool Input::AnyKey() {
    const InputState* s = FindInputState();
    if (!s) return false;
    for (const ButtonTrack& k : s->keys) {
        if (k.Held()) return true;
    }
    return false;
}

bool Input::AnyKeyDown() {
    const InputState* s = FindInputState();
    if (!s) return false;
    for (const ButtonTrack& k : s->keys) {
        if (k.Down()) return true;
    }
    return false;
}

Vector2 Input::MousePosition() {
    const InputState* s = FindInputState();
    return s ? s->mousePosition : Vector2{0.f, 0.f};
}

Vector2 Input::MouseDelta() {
    const InputState* s = FindInputState();
    return s ? s->mouseDelta : Vector2{0.f, 0.f};
}

Vector2 Input::MouseScrollDelta() {
    const InputState* s = FindInputState();
    return s ? s->scroll : Vector2{0.f, 0.f};
}

const std::string& Input::InputString() {
    // Gives the returned reference something lasting to point to when there is no state; a
    // temporary would dangle.
    static const std::string kEmpty;
    const InputState* s = FindInputState();
    return s ? s->text : kEmpty;
}

int Input::TouchCount() {
    const InputState* s = FindInputState();
    return s ? static_cast<int>(s->frameTouches.size()) : 0;
}

Touch Input::GetTouch(int index) {
    const InputState* s = FindInputState();
    if (!s || index < 0 || index >= static_cast<int>(s->frameTouches.size())) {
        Log::Error("Input: GetTouch(" + std::to_string(index) + ") with " + std::to_string(TouchCount()) +
                   " touches; empty touch returned");
        return Touch{};
    }
    return s->frameTouches[static_cast<std::size_t>(index)];
}

}  // namespace engine
