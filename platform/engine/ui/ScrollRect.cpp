/*
 * Slides a content rectangle behind a viewport in answer to drags, the wheel, scrollbars and
 * elapsed time. The input handlers work out a wanted anchored position, CalculateOffset says how
 * far that breaks the bounds, and SetContentPosition writes the result on the axes that may
 * scroll. LateUpdate then applies springing and inertia when no drag is on, or measures the drag's
 * speed when one is, refreshes the scrollbars and raises onValueChanged. Scrollbar events come
 * back through OnScrollbarMoved into the normalized setters.
 */
#include "platform/engine/ui/ScrollRect.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/core/GameObject.h"
#include "platform/engine/core/Time.h"
#include "platform/engine/math/Mathf.h"
#include "platform/engine/ui/RectTransform.h"
#include "platform/engine/ui/Scrollbar.h"
#include "platform/engine/ui/UiInternal.h"

namespace engine {

namespace {
// How far past an edge the content shows when dragged `over` units past it in a view of `view`
// units: almost all of a small pull, never more than the view's size.
float Resist(float over, float view) {
    const float a = std::fabs(over);
    // An empty view with no pull would otherwise divide zero by zero.
    if (view <= 0.f) return 0.f;
    // In a view of 400, a pull of 100 shows as 80 and a pull of 400 as 200.
    return a * view / (view + a);
}
}  // namespace

RectTransform& ScrollRect::Viewport() {
    if (RectTransform* v = viewport.Get()) return *v;
    return rectTransform();
}

Rect ScrollRect::ViewBounds() {
    return Viewport().GetRect();
}

// Maps the content's rectangle to the screen and back through the viewport's inverse. Without
// content, or when the viewport's transform cannot be inverted, the view itself is returned, so
// callers see content that fits exactly and has nothing to correct.
Rect ScrollRect::ContentBounds() {
    RectTransform* c = content.Get();
    if (!c) return ViewBounds();
    Affine2 inverse;
    if (!Viewport().LocalToScreen().Invert(inverse)) return ViewBounds();
    return ui_detail::BoundsOf(inverse * c->LocalToScreen(), c->GetRect());
}

// Callers pass a difference of anchored positions, which is added directly to bounds in viewport
// space. With a view from 0 to 400 and content from 0 to 1000, a delta of 50 leaves a gap at the
// left and gives -50; a delta of -650 puts the right edge at 350 and gives 50. An axis that may
// not scroll keeps a zero offset.
Vector2 ScrollRect::CalculateOffset(Vector2 delta) {
    Vector2 offset;
    if (movementType == MovementType::Unrestricted) return offset;
    const Rect view = ViewBounds();
    Rect c = ContentBounds();
    c.x += delta.x;
    c.y += delta.y;
    if (horizontal) {
        if (c.width <= view.width) {
            offset.x = view.x - c.x;  // short content sticks to the left edge
        } else if (c.x > view.x) {
            offset.x = view.x - c.x;
        } else if (c.x + c.width < view.x + view.width) {
            offset.x = view.x + view.width - (c.x + c.width);
        }
    }
    if (vertical) {
        // Y grows upwards, so the top edge is y plus height.
        const float top = view.y + view.height, cTop = c.y + c.height;
        if (c.height <= view.height) {
            offset.y = top - cTop;  // short content sticks to the top
        } else if (cTop < top) {
            offset.y = top - cTop;
        } else if (c.y > view.y) {
            offset.y = view.y - c.y;
        }
    }
    return offset;
}

// Axes that may not scroll keep their present coordinate, whatever the caller computed for them.
void ScrollRect::SetContentPosition(Vector2 position) {
    RectTransform* c = content.Get();
    if (!c) return;
    const Vector2 now = c->AnchoredPosition();
    if (!horizontal) position.x = now.x;
    if (!vertical) position.y = now.y;
    if (position != now) c->SetAnchoredPosition(position);
}

// Kills leftover inertia before a drag has begun. Elastic content past an edge still springs back
// meanwhile, because dragging_ is not set yet.
void ScrollRect::OnInitializePotentialDrag(PointerEventData& data) {
    if (data.button == PointerButton::Left) velocity = Vector2{};
}

void ScrollRect::OnBeginDrag(PointerEventData& data) {
    RectTransform* c = content.Get();
    if (data.button != PointerButton::Left || !c) return;
    // From where the press began, so that the content follows the pointer exactly (the drag
    // threshold's distance is not lost).
    if (!Viewport().ScreenPointToLocal(data.pressPosition, pointerStart_)) return;
    contentStart_ = c->AnchoredPosition();
    // Set only once both starting points are known, since OnDrag relies on them.
    dragging_ = true;
}

// Computes the target from the drag's starting points rather than from the last event, so rounding
// and edge corrections do not add up. Elastic movement first brings the target to the edge, then
// gives back the resisted part of the pull: in a view 400 wide, dragging 100 past the left edge
// yields an offset of -100 and leaves the content 80 past it.
void ScrollRect::OnDrag(PointerEventData& data) {
    RectTransform* c = content.Get();
    if (!dragging_ || data.button != PointerButton::Left || !c) return;
    Vector2 local;
    if (!Viewport().ScreenPointToLocal(data.position, local)) return;
    Vector2 target = contentStart_ + (local - pointerStart_);
    // The bounds are measured where the content is now, so the delta is taken from there and not
    // from contentStart_.
    const Vector2 offset = CalculateOffset(target - c->AnchoredPosition());
    target += offset;
    if (movementType == MovementType::Elastic) {
        const Rect view = ViewBounds();
        if (offset.x != 0.f) target.x -= Mathf::Sign(offset.x) * Resist(offset.x, view.width);
        if (offset.y != 0.f) target.y -= Mathf::Sign(offset.y) * Resist(offset.y, view.height);
    }
    SetContentPosition(target);
}

// Leaves velocity alone: LateUpdate carries the last measured speed on as inertia.
void ScrollRect::OnEndDrag(PointerEventData& data) {
    if (data.button == PointerButton::Left) dragging_ = false;
}

void ScrollRect::OnScroll(PointerEventData& data) {
    RectTransform* c = content.Get();
    if (!c) return;
    Vector2 delta = data.scrollDelta;
    // A wheel moves the one axis there is.
    if (vertical && !horizontal && delta.y == 0.f) delta.y = delta.x;
    // The sign matches the vertical case, where a positive y step lowers position.y: here it
    // lowers position.x.
    if (horizontal && !vertical && delta.x == 0.f) delta.x = -delta.y;
    Vector2 position = c->AnchoredPosition();
    position.x += delta.x * scrollSensitivity;
    position.y -= delta.y * scrollSensitivity;
    // The wheel stops hard at the edges even in Elastic mode; only drags and inertia may go past
    // them.
    if (movementType != MovementType::Unrestricted)
        position += CalculateOffset(position - c->AnchoredPosition());
    SetContentPosition(position);
}

Vector2 ScrollRect::NormalizedPosition() const {
    auto* self = const_cast<ScrollRect*>(this);
    const Rect view = self->ViewBounds();
    const Rect c = self->ContentBounds();
    Vector2 n;
    // With content 1000 wide in a view of 400, a left edge 150 before the view's gives 150 / 600 =
    // 0.25. An axis on which the content fits stays at 0.
    if (c.width > view.width) n.x = std::clamp((view.x - c.x) / (c.width - view.width), 0.f, 1.f);
    if (c.height > view.height) n.y = std::clamp((view.y - c.y) / (c.height - view.height), 0.f, 1.f);
    return n;
}

void ScrollRect::SetNormalizedPosition(Vector2 position) {
    SetHorizontalNormalizedPosition(position.x);
    SetVerticalNormalizedPosition(position.y);
}

// Inverts NormalizedPosition: for 0.25 with 600 units of overflow, the content's left edge goes
// 150 before the view's. It writes the position directly, so it also works while `horizontal` is
// off. NaN is refused because clamping would let it through.
void ScrollRect::SetHorizontalNormalizedPosition(float x) {
    RectTransform* c = content.Get();
    if (!c || !std::isfinite(x)) return;
    const Rect view = ViewBounds();
    const Rect bounds = ContentBounds();
    const float wanted = view.x - std::clamp(x, 0.f, 1.f) * std::max(bounds.width - view.width, 0.f);
    Vector2 p = c->AnchoredPosition();
    p.x += wanted - bounds.x;
    c->SetAnchoredPosition(p);
    // Remaining inertia would carry the content away from the position just set.
    velocity.x = 0.f;
}

void ScrollRect::SetVerticalNormalizedPosition(float y) {
    RectTransform* c = content.Get();
    if (!c || !std::isfinite(y)) return;
    const Rect view = ViewBounds();
    const Rect bounds = ContentBounds();
    const float wanted = view.y - std::clamp(y, 0.f, 1.f) * std::max(bounds.height - view.height, 0.f);
    Vector2 p = c->AnchoredPosition();
    p.y += wanted - bounds.y;
    c->SetAnchoredPosition(p);
    velocity.y = 0.f;
}

// Runs on enable and again each LateUpdate that has content, so a bar replaced at run time is
// picked up; an unchanged bar costs one comparison.
void ScrollRect::ConnectScrollbars() {
    for (int axis = 0; axis < 2; ++axis) {
        const Ref<Scrollbar>& wanted = axis == 0 ? horizontalScrollbar : verticalScrollbar;
        if (connected_[axis] == wanted) continue;
        // Both axes register with the same object, so the address of a per-axis member tells their
        // listeners apart.
        const void* tag = axis == 0 ? &horizontal : &vertical;  // identity of this axis's listener
        if (Scrollbar* old = connected_[axis].Get())
            old->onValueChanged.Remove(Delegate<float>::Keyed(this, nullptr, nullptr, tag));
        connected_[axis] = wanted;
        if (Scrollbar* bar = wanted.Get()) {
            bar->onValueChanged.AddUnique(Delegate<float>::Keyed(
                this, [this, axis](float v) { OnScrollbarMoved(axis, v); }, this, tag));
        }
    }
}

void ScrollRect::DisconnectScrollbars() {
    for (int axis = 0; axis < 2; ++axis) {
        if (Scrollbar* bar = connected_[axis].Get()) {
            const void* tag = axis == 0 ? &horizontal : &vertical;
            bar->onValueChanged.Remove(Delegate<float>::Keyed(this, nullptr, nullptr, tag));
        }
        // Forgetting the bar makes the next OnEnable see a difference and listen again.
        connected_[axis].Reset();
    }
}

void ScrollRect::OnEnable() {
    ConnectScrollbars();
    // The first LateUpdate then only records the position, so a move made while disabled raises no
    // event and is not taken for drag speed.
    hasPrevious_ = false;
}

void ScrollRect::OnDisable() {
    DisconnectScrollbars();
    dragging_ = false;
    velocity = Vector2{};
}

void ScrollRect::OnScrollbarMoved(int axis, float value) {
    if (axis == 0) {
        SetHorizontalNormalizedPosition(value);
    } else {
        SetVerticalNormalizedPosition(value);
    }
}

// Moves first, then measures, then refreshes the bars, and raises the event last, so listeners
// find the scrollbars up to date.
void ScrollRect::LateUpdate() {
    RectTransform* c = content.Get();
    if (!c) return;
    const float dt = Time::UnscaledDeltaTime();
    const Vector2 offset = CalculateOffset(Vector2{});
    Vector2 position = c->AnchoredPosition();
    if (!dragging_ && dt > 0.f && (offset != Vector2{} || velocity != Vector2{})) {
        for (int axis = 0; axis < 2; ++axis) {
            if (!(axis == 0 ? horizontal : vertical)) {
                velocity[axis] = 0.f;
                continue;
            }
            if (movementType == MovementType::Elastic && offset[axis] != 0.f) {
                float speed = velocity[axis];
                // The spring starts from the current velocity, so a glide that crosses the edge
                // slows and turns back without a jump. The lower limit keeps an elasticity of 0
                // from giving a zero smoothing time.
                position[axis] = Mathf::SmoothDamp(position[axis], position[axis] + offset[axis], speed,
                                                   std::max(elasticity, 1e-3f), Mathf::Infinity, dt);
                if (std::fabs(speed) < 1.f) speed = 0.f;
                velocity[axis] = speed;
            } else if (inertia) {
                // The power makes the decay independent of the frame rate: at the default rate,
                // 1000 units per second fall to 135 after one second.
                velocity[axis] *= std::pow(std::clamp(decelerationRate, 0.f, 1.f), dt);
                if (std::fabs(velocity[axis]) < 1.f) velocity[axis] = 0.f;
                position[axis] += velocity[axis] * dt;
            } else {
                velocity[axis] = 0.f;
            }
        }
        // Also pulls back content left out of bounds with no velocity, for example after a resize.
        if (movementType == MovementType::Clamped)
            position += CalculateOffset(position - c->AnchoredPosition());
        SetContentPosition(position);
    }
    position = c->AnchoredPosition();
    if (dragging_ && inertia && dt > 0.f && hasPrevious_) {
        // Smoothed speed of the drag, carried on as inertia when it ends.
        const Vector2 measured = (position - previous_) / dt;
        // At a dt of 0.02 the velocity moves a fifth of the way to the measured speed. Holding the
        // pointer still before release lets it fade, so the content does not fly off.
        velocity = Vector2::Lerp(velocity, measured, dt * 10.f);
    }
    UpdateScrollbars();
    if (hasPrevious_ && position != previous_) onValueChanged.Invoke(NormalizedPosition());
    // Holds the position read before the event, so a move made by a listener is noticed in the
    // next frame.
    previous_ = position;
    hasPrevious_ = true;
}

void ScrollRect::UpdateScrollbars() {
    ConnectScrollbars();
    const Rect view = ViewBounds();
    const Rect c = ContentBounds();
    const Vector2 n = NormalizedPosition();
    for (int axis = 0; axis < 2; ++axis) {
        Scrollbar* bar = (axis == 0 ? horizontalScrollbar : verticalScrollbar).Get();
        if (!bar) continue;
        const float viewSize = axis == 0 ? view.width : view.height;
        const float contentSize = axis == 0 ? c.width : c.height;
        const ScrollbarVisibility visibility =
            axis == 0 ? horizontalScrollbarVisibility : verticalScrollbarVisibility;
        if (visibility == ScrollbarVisibility::AutoHide) {
            // The margin keeps rounding from switching the bar on and off when the sizes are
            // practically equal.
            const bool needed = contentSize > viewSize + 0.01f;
            if (bar->gameObject().ActiveSelf() != needed) bar->gameObject().SetActive(needed);
        }
        bar->SetSize(contentSize > 0.f ? std::clamp(viewSize / contentSize, 0.f, 1.f) : 1.f);
        // Notifying would call OnScrollbarMoved, which zeroes the velocity and would end inertia.
        // It would also make the content jump to the steps of a stepped bar.
        bar->SetValueWithoutNotify(n[axis]);
    }
}

}  // namespace engine
