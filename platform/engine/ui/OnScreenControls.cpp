/*
 * Feeds pointer events on screen controls into the named buttons and axes of Input. The button and
 * joystick write as events arrive, while the touch pad collects drag movement and writes it once
 * per LateUpdate. Each control remembers what it last reported, so that disabling it mid-touch can
 * return the input to rest.
 */
#include "platform/engine/ui/OnScreenControls.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/input/Input.h"
#include "platform/engine/ui/RectTransform.h"

namespace engine {

void OnScreenButton::OnPointerDown(PointerEventData& data) {
    // The held_ flag pairs each press with one release, so a repeated down or a stray up changes
    // nothing.
    if (data.button != PointerButton::Left || held_) return;
    held_ = true;
    Input::Button(buttonName).Pressed();
}

void OnScreenButton::OnPointerUp(PointerEventData& data) {
    if (data.button != PointerButton::Left || !held_) return;
    held_ = false;
    Input::Button(buttonName).Released();
}

void OnScreenButton::OnDisable() {
    if (!held_) return;
    held_ = false;
    Input::ForceRelease(buttonName);
}

void OnScreenJoystick::OnPointerDown(PointerEventData& data) {
    if (data.button == PointerButton::Left) Follow(data);
}

void OnScreenJoystick::OnDrag(PointerEventData& data) {
    if (data.button == PointerButton::Left) Follow(data);
}

void OnScreenJoystick::OnInitializePotentialDrag(PointerEventData& data) {
    // Without the threshold, small movements of the stick count from the first pixel.
    data.useDragThreshold = false;
}

void OnScreenJoystick::OnPointerUp(PointerEventData& data) {
    if (data.button == PointerButton::Left) Publish(Vector2{}, Vector2{});
}

void OnScreenJoystick::OnDisable() {
    if (value_ != Vector2{}) Publish(Vector2{}, Vector2{});
}

void OnScreenJoystick::Follow(const PointerEventData& data) {
    RectTransform& rect = rectTransform();
    Vector2 local;
    if (!rect.ScreenPointToLocal(data.position, local)) return;
    const Rect r = rect.GetRect();
    const float range = movementRange > 0.f ? movementRange : 1.f;
    // The offset is measured from the rectangle's centre, wherever its pivot lies.
    Vector2 offset = local - Vector2(r.x + r.width / 2.f, r.y + r.height / 2.f);
    offset = Vector2::ClampMagnitude(offset, range);
    const Vector2 raw = offset / range;
    const float magnitude = raw.Magnitude();
    const float dz = std::clamp(deadZone, 0.f, 0.99f);
    Vector2 value;
    // Rescales so that output rises from 0 at the dead zone's edge to 1 at full range: with dead
    // zone 0.2, a magnitude of 0.6 becomes 0.5. The test also prevents division by a zero
    // magnitude, and capping dz at 0.99 keeps 1 - dz above zero.
    if (magnitude > dz) value = raw * ((magnitude - dz) / (1.f - dz) / magnitude);
    Publish(value, offset);
}

void OnScreenJoystick::Publish(Vector2 value, Vector2 handleOffset) {
    value_ = value;
    if (RectTransform* h = handle.Get()) h->SetAnchoredPosition(handleOffset);
    Input::Axis(horizontalAxis).Update(value.x);
    Input::Axis(verticalAxis).Update(value.y);
}

void OnScreenTouchPad::OnPointerDown(PointerEventData& data) {
    if (data.button == PointerButton::Left) touched_ = true;
}

void OnScreenTouchPad::OnPointerUp(PointerEventData& data) {
    if (data.button == PointerButton::Left) touched_ = false;
}

void OnScreenTouchPad::OnDrag(PointerEventData& data) {
    // Several drag events may arrive before LateUpdate, so their deltas are summed.
    if (data.button == PointerButton::Left) moved_ += data.delta;
}

void OnScreenTouchPad::OnInitializePotentialDrag(PointerEventData& data) {
    data.useDragThreshold = false;
}

void OnScreenTouchPad::LateUpdate() {
    // Publishing zero only after motion leaves the axes to the mouse while the pad is idle.
    if (moved_ == Vector2{} && !publishedMotion_) return;
    Input::Axis(horizontalAxis).Update(moved_.x * sensitivity);
    Input::Axis(verticalAxis).Update(moved_.y * sensitivity);
    // Remembering motion makes the next idle frame publish a single zero, which stops the axes
    // from keeping the last delta.
    publishedMotion_ = moved_ != Vector2{};
    moved_ = Vector2{};
}

void OnScreenTouchPad::OnDisable() {
    touched_ = false;
    moved_ = Vector2{};
    if (publishedMotion_) {
        Input::Axis(horizontalAxis).Update(0.f);
        Input::Axis(verticalAxis).Update(0.f);
        publishedMotion_ = false;
    }
}

}  // namespace engine
