/*
 * Brings a ScrollRect to rest on one child of its content. Ending a drag chooses an index from the
 * nearest item and the release speed; ScrollToIndex clamps it, announces the selection and takes
 * the goal from CentredPosition. LateUpdate then slides the content there over snapSeconds. The
 * ScrollRect's velocity is shared state: it is read to detect a flick, then zeroed so that inertia
 * does not compete with the slide.
 */
#include "platform/engine/ui/ScrollSnap.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/engine/anim/Easing.h"
#include "platform/engine/core/GameObject.h"
#include "platform/engine/core/Time.h"
#include "platform/engine/ui/RectTransform.h"
#include "platform/engine/ui/ScrollRect.h"
#include "platform/engine/ui/UiInternal.h"

namespace engine {

ScrollRect* ScrollSnap::Scroll() const {
    return GetComponent<ScrollRect>();
}

// Gives 0 for x and 1 for y; y is chosen only when vertical is the sole axis allowed.
int ScrollSnap::Axis() const {
    const ScrollRect* s = Scroll();
    return s && !s->horizontal && s->vertical ? 1 : 0;
}

// Indices skip children that are inactive or have no rectangle, so they can differ from child
// positions: with the second of three children inactive, Item(1) is the third. Null past the end
// is what stops the loops in ItemCount and NearestIndex.
RectTransform* ScrollSnap::Item(int index) const {
    const ScrollRect* s = Scroll();
    RectTransform* content = s ? s->content.Get() : nullptr;
    if (!content || index < 0) return nullptr;
    int n = 0;
    const Transform& t = content->transform();
    for (int i = 0; i < t.ChildCount(); ++i) {
        const Transform* child = t.GetChild(i);
        if (!child->gameObject().IsAlive() || !child->gameObject().ActiveSelf()) continue;
        RectTransform* rect = ui_detail::FindRect(*child);
        if (!rect) continue;
        if (n++ == index) return rect;
    }
    return nullptr;
}

int ScrollSnap::ItemCount() const {
    int n = 0;
    while (Item(n))
        ++n;
    return n;
}

// Null when the selected index no longer has an item, since selected_ is not adjusted when
// children go away.
GameObject* ScrollSnap::SelectedItem() const {
    RectTransform* item = Item(selected_);
    return item ? &item->gameObject() : nullptr;
}

int ScrollSnap::NearestIndex() const {
    ScrollRect* s = Scroll();
    if (!s) return -1;
    Affine2 inverse;
    if (!s->Viewport().LocalToScreen().Invert(inverse)) return -1;
    const Rect view = s->ViewBounds();
    const int axis = Axis();
    const float centre = axis == 0 ? view.x + view.width / 2.f : view.y + view.height / 2.f;
    int best = -1;
    float bestDistance = std::numeric_limits<float>::infinity();
    for (int i = 0;; ++i) {
        RectTransform* item = Item(i);
        if (!item) break;
        const Rect r = item->GetRect();
        const Vector2 c =
            (inverse * item->LocalToScreen()).Apply(Vector2(r.x + r.width / 2.f, r.y + r.height / 2.f));
        const float d = std::fabs((axis == 0 ? c.x : c.y) - centre);
        // The strict comparison lets the lower index win a tie.
        if (d < bestDistance) {
            bestDistance = d;
            best = i;
        }
    }
    return best;
}

// Without an item or a usable viewport transform it returns the content's present position, so a
// snap to it moves nothing.
Vector2 ScrollSnap::CentredPosition(int index) const {
    ScrollRect* s = Scroll();
    RectTransform* item = Item(index);
    RectTransform* content = s ? s->content.Get() : nullptr;
    if (!item || !content) return content ? content->AnchoredPosition() : Vector2{};
    Affine2 inverse;
    if (!s->Viewport().LocalToScreen().Invert(inverse)) return content->AnchoredPosition();
    const Rect view = s->ViewBounds();
    const Rect r = item->GetRect();
    const Vector2 c =
        (inverse * item->LocalToScreen()).Apply(Vector2(r.x + r.width / 2.f, r.y + r.height / 2.f));
    const Vector2 viewCentre(view.x + view.width / 2.f, view.y + view.height / 2.f);
    Vector2 delta;
    const int axis = Axis();
    delta[axis] = viewCentre[axis] - c[axis];
    // If the first item's centre is at 50 and the view's at 200, the wanted 150 would open a gap
    // at the left; content already at the edge gets -150 back and stays put.
    delta += s->CalculateOffset(delta);  // the first and last items stop at the content's edges
    // CalculateOffset may also correct the other axis, which a snap must leave alone.
    delta[1 - axis] = 0.f;
    return content->AnchoredPosition() + delta;
}

void ScrollSnap::Select(int index) {
    if (index == selected_) return;
    // Stored before the event, so a listener that asks for SelectedIndex gets the new one.
    selected_ = index;
    onSelectionChanged.Invoke(index, SelectedItem());
}

void ScrollSnap::ScrollToIndex(int index, bool animated) {
    const int count = ItemCount();
    ScrollRect* s = Scroll();
    if (count == 0 || !s || !s->content) return;
    // Needs at least one item, which the check above ensures; otherwise the upper limit would be
    // -1.
    index = std::clamp(index, 0, count - 1);
    s->StopMovement();
    Select(index);
    to_ = CentredPosition(index);
    // LateUpdate divides by snapSeconds, so a duration of zero or less jumps straight to the goal.
    if (animated && snapSeconds > 0.f) {
        from_ = s->content->AnchoredPosition();
        elapsed_ = 0.f;
        snapping_ = true;
    } else {
        snapping_ = false;
        s->content->SetAnchoredPosition(to_);
    }
}

// Hands control back to the pointer; otherwise LateUpdate would keep overwriting the dragged
// position.
void ScrollSnap::OnBeginDrag(PointerEventData&) {
    snapping_ = false;
}

void ScrollSnap::OnEndDrag(PointerEventData& data) {
    ScrollRect* s = Scroll();
    if (data.button != PointerButton::Left || !s) return;
    int target = NearestIndex();
    if (target < 0) return;
    const int axis = Axis();
    // Must be read before ScrollToIndex zeroes it. ScrollRect measures drag speed only with
    // inertia on, so flicks depend on that setting.
    const float speed = s->velocity[axis];
    // A drag that already reached another item settles there; the extra step is only for a short
    // flick that has not left the selected one.
    if (std::fabs(speed) > flickSpeed && target == selected_) {
        // Content moving left (or up) brings the next item into view.
        const bool forward = axis == 0 ? speed < 0.f : speed > 0.f;
        // May step to -1 or past the last item; ScrollToIndex clamps it.
        target += forward ? 1 : -1;
    }
    ScrollToIndex(target, true);
}

void ScrollSnap::LateUpdate() {
    if (!snapping_) return;
    ScrollRect* s = Scroll();
    RectTransform* content = s ? s->content.Get() : nullptr;
    if (!content) {
        snapping_ = false;
        return;
    }
    s->StopMovement();
    elapsed_ += Time::UnscaledDeltaTime();
    // Clamping makes a long frame end at the goal instead of beyond it.
    const float t = std::clamp(elapsed_ / snapSeconds, 0.f, 1.f);
    // Fast at first, then slowing: half the time covers 87.5% of the way.
    const float eased = EaseValue(Ease::OutCubic, t);
    content->SetAnchoredPosition(from_ + (to_ - from_) * eased);
    if (t >= 1.f) snapping_ = false;
}

}  // namespace engine
