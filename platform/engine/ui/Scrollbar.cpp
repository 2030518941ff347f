/*
 * Turns a value and a size, both 0 to 1, into the handle's anchors, and pointer positions back
 * into a value. Pointer input goes through FollowPointer to Set, which limits and rounds the
 * value, redraws the handle and notifies listeners if asked. SetSize redraws without raising an
 * event.
 */
#include "platform/engine/ui/Scrollbar.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/ui/RectTransform.h"

namespace engine {

int Scrollbar::Axis() const {
    return direction == Direction::LeftToRight || direction == Direction::RightToLeft ? 0 : 1;
}
// True when value 0 belongs at the right or top end, against the direction of the coordinates.
bool Scrollbar::Reversed() const {
    return direction == Direction::RightToLeft || direction == Direction::TopToBottom;
}

void Scrollbar::SetSize(float size) {
    if (!std::isfinite(size)) return;
    size_ = std::clamp(size, 0.f, 1.f);
    UpdateVisuals();
}

void Scrollbar::Set(float v, bool notify) {
    if (!std::isfinite(v)) return;
    float next = std::clamp(v, 0.f, 1.f);
    if (numberOfSteps > 1) {
        const float steps = static_cast<float>(numberOfSteps - 1);
        // With 5 positions there are 4 intervals, so 0.3 becomes round(1.2) / 4 = 0.25.
        next = std::round(next * steps) / steps;
    }
    if (next == value_) return;
    value_ = next;
    UpdateVisuals();
    if (notify) onValueChanged.Invoke(value_);
}

void Scrollbar::UpdateVisuals() {
    RectTransform* handle = handleRect.Get();
    if (!handle) return;
    const int axis = Axis();
    const float travel = 1.f - size_;
    // Size 0.4 and value 0.25 leave a travel of 0.6 and place the handle from 0.15 to 0.55, or
    // from 0.45 to 0.85 when reversed.
    const float start = (Reversed() ? 1.f - value_ : value_) * travel;
    Vector2 lo = handle->AnchorMin(), hi = handle->AnchorMax();
    lo[axis] = start;
    hi[axis] = start + size_;
    handle->SetAnchors(lo, hi);
}

void Scrollbar::FollowPointer(const PointerEventData& data) {
    RectTransform* handle = handleRect.Get();
    RectTransform* track = handle ? handle->ParentRect() : nullptr;
    if (!track) return;
    Vector2 local;
    if (!track->ScreenPointToLocal(data.position, local)) return;
    const Rect r = track->GetRect();
    const int axis = Axis();
    const float length = axis == 0 ? r.width : r.height;
    const float handleLength = length * size_;
    const float travel = length - handleLength;
    // A handle as long as its track has nowhere to go, and the division below would be by zero.
    if (travel <= 0.f) return;
    // The handle's centre follows the pointer.
    const float along = (axis == 0 ? local.x - r.x : local.y - r.y) - handleLength / 2.f;
    // On a track of 200 with size 0.4 the handle is 80 long and travels 120; a pointer at 100
    // gives 60 / 120 = 0.5.
    float v = std::clamp(along / travel, 0.f, 1.f);
    if (Reversed()) v = 1.f - v;
    SetValue(v);
}

// A press anywhere that reaches the bar moves the handle at once, without waiting for a drag.
void Scrollbar::OnPointerDown(PointerEventData& data) {
    Selectable::OnPointerDown(data);
    if (data.button == PointerButton::Left && IsInteractable()) FollowPointer(data);
}

void Scrollbar::OnDrag(PointerEventData& data) {
    if (data.button == PointerButton::Left && IsInteractable()) FollowPointer(data);
}

void Scrollbar::OnInitializePotentialDrag(PointerEventData& data) {
    data.useDragThreshold = false;
}

void Scrollbar::OnEnable() {
    Selectable::OnEnable();
    UpdateVisuals();
}

}  // namespace engine
