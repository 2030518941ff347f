/*
 * Keeps a number inside a range and shows it through the anchors of a fill and a handle rectangle.
 * A left press or drag becomes a fraction of the travel area, then a value, and ends in Set as
 * direct assignments do. Set clamps, ignores an unchanged value, moves the visuals and then
 * notifies.
 */
#include "platform/engine/ui/Slider.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/ui/RectTransform.h"

namespace engine {

int Slider::Axis() const {
    return direction == Direction::LeftToRight || direction == Direction::RightToLeft ? 0 : 1;
}
bool Slider::Reversed() const {
    return direction == Direction::RightToLeft || direction == Direction::TopToBottom;
}

float Slider::Clamp(float v) const {
    if (!std::isfinite(v)) v = min_;
    // The ends are sorted because std::clamp needs low <= high, and min_ may lie above max_.
    float c = std::clamp(v, std::min(min_, max_), std::max(min_, max_));
    if (wholeNumbers_) c = std::round(c);
    return c;
}

void Slider::SetMinValue(float v) {
    if (!std::isfinite(v)) return;
    min_ = v;
    Set(value_, true);
    // Set returns early when the value stays the same, yet its place in the range moves: 0.5 goes
    // from 0.5 to 0.25 of the way when max_ changes from 1 to 2.
    UpdateVisuals();
}
void Slider::SetMaxValue(float v) {
    if (!std::isfinite(v)) return;
    max_ = v;
    Set(value_, true);
    UpdateVisuals();
}
void Slider::SetWholeNumbers(bool whole) {
    wholeNumbers_ = whole;
    Set(value_, true);
    UpdateVisuals();
}

float Slider::NormalizedValue() const {
    if (max_ == min_) return 0.f;
    // An inverted range works too: min 10, max 0, value 4 gives -6 / -10 = 0.6.
    return std::clamp((value_ - min_) / (max_ - min_), 0.f, 1.f);
}

void Slider::SetNormalizedValue(float t) {
    if (!std::isfinite(t)) return;
    SetValue(min_ + (max_ - min_) * std::clamp(t, 0.f, 1.f));
}

void Slider::Set(float v, bool notify) {
    const float next = Clamp(v);
    if (next == value_) return;
    value_ = next;
    UpdateVisuals();
    if (notify) onValueChanged.Invoke(value_);
}

void Slider::UpdateVisuals() {
    const int axis = Axis();
    const float n = NormalizedValue();
    if (RectTransform* fill = fillRect.Get()) {
        Vector2 lo = fill->AnchorMin(), hi = fill->AnchorMax();
        // Reversed, n = 0.25 fills from 0.75 to 1. The other axis keeps its anchors.
        lo[axis] = Reversed() ? 1.f - n : 0.f;
        hi[axis] = Reversed() ? 1.f : n;
        fill->SetAnchors(lo, hi);
    }
    if (RectTransform* handle = handleRect.Get()) {
        Vector2 lo = handle->AnchorMin(), hi = handle->AnchorMax();
        lo[axis] = hi[axis] = Reversed() ? 1.f - n : n;
        handle->SetAnchors(lo, hi);
    }
}

void Slider::FollowPointer(const PointerEventData& data) {
    // The area the handle or fill travels in: their parent, or the slider itself.
    RectTransform* area = nullptr;
    for (RectTransform* moving : {handleRect.Get(), fillRect.Get()}) {
        if (moving && moving->ParentRect()) {
            area = moving->ParentRect();
            break;
        }
    }
    if (!area) area = &rectTransform();
    Vector2 local;
    if (!area->ScreenPointToLocal(data.position, local)) return;
    const Rect r = area->GetRect();
    const int axis = Axis();
    const float length = axis == 0 ? r.width : r.height;
    if (length <= 0.f) return;
    // With r.x = -50, width 200 and local.x = 0, t is 0.25, or 0.75 when reversed.
    float t = ((axis == 0 ? local.x - r.x : local.y - r.y)) / length;
    if (Reversed()) t = 1.f - t;
    SetNormalizedValue(t);
}

void Slider::OnPointerDown(PointerEventData& data) {
    Selectable::OnPointerDown(data);
    if (data.button == PointerButton::Left && IsInteractable()) FollowPointer(data);
}

void Slider::OnDrag(PointerEventData& data) {
    if (data.button == PointerButton::Left && IsInteractable()) FollowPointer(data);
}

void Slider::OnInitializePotentialDrag(PointerEventData& data) {
    data.useDragThreshold = false;
}

void Slider::OnEnable() {
    Selectable::OnEnable();
    // Assigned directly rather than through Set, so enabling never raises onValueChanged.
    value_ = Clamp(value_);
    UpdateVisuals();
}

}  // namespace engine
