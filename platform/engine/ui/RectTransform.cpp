/*
 * Works out where a UI rectangle lies from its anchors, pivot, size delta and anchored position,
 * and maps between its own space and screen pixels. Sizes and matrices are not cached: each
 * request walks up the parents to a canvas root or the top. The Transform's local position is a
 * second copy of the placement. WriteTransformPosition records what it wrote there, and
 * AdoptTransformMove adds a later difference to the anchored position, so readers that need the
 * current value adopt first.
 */
#include "platform/engine/ui/RectTransform.h"

#include <algorithm>
#include <cmath>
#include <typeinfo>

#include "platform/engine/core/GameObject.h"
#include "platform/engine/core/Transform.h"
#include "platform/engine/system/Log.h"
#include "platform/engine/ui/Canvas.h"
#include "platform/engine/ui/UiInternal.h"

namespace engine {

namespace {
bool Finite(Vector2 v) {
    return std::isfinite(v.x) && std::isfinite(v.y);
}

bool Refuse(Vector2 v, const char* what) {
    if (Finite(v)) return false;
    Log::Error(std::string("RectTransform: ") + what + " must be finite; unchanged");
    return true;
}
}  // namespace

RectTransform& RectTransform::Ensure(GameObject& object) {
    for (const auto& c : object.Components()) {
        const Component& comp = *c;
        // typeid accepts just this exact class, and a dead RectTransform is passed over, so the
        // object then gets a new one.
        if (comp.IsAlive() && typeid(comp) == typeid(RectTransform)) return static_cast<RectTransform&>(*c);
    }
    return object.AddComponent<RectTransform>();
}

Vector2 RectTransform::AnchoredPosition() const {
    AdoptTransformMove();
    return anchoredPosition_;
}

void RectTransform::SetAnchorMin(Vector2 v) {
    if (!Refuse(v, "anchorMin")) anchorMin_ = v;
}
void RectTransform::SetAnchorMax(Vector2 v) {
    if (!Refuse(v, "anchorMax")) anchorMax_ = v;
}
void RectTransform::SetAnchors(Vector2 min, Vector2 max) {
    // Both values are checked before either is stored, so one bad value leaves both anchors as
    // they were.
    if (Refuse(min, "anchorMin") || Refuse(max, "anchorMax")) return;
    anchorMin_ = min;
    anchorMax_ = max;
}
void RectTransform::SetPivot(Vector2 v) {
    if (!Refuse(v, "pivot")) pivot_ = v;
}
void RectTransform::SetAnchoredPosition(Vector2 v) {
    if (Refuse(v, "anchoredPosition")) return;
    // Adopting first brings written_ up to date; otherwise a pending Transform move would be added
    // on top of v at the next read.
    AdoptTransformMove();
    anchoredPosition_ = v;
}
void RectTransform::SetSizeDelta(Vector2 v) {
    if (!Refuse(v, "sizeDelta")) sizeDelta_ = v;
}

Vector2 RectTransform::OffsetMin() const {
    return AnchoredPosition() - Vector2::Scale(sizeDelta_, pivot_);
}
Vector2 RectTransform::OffsetMax() const {
    return AnchoredPosition() + Vector2::Scale(sizeDelta_, Vector2(1.f, 1.f) - pivot_);
}

void RectTransform::SetOffsetMin(Vector2 v) {
    if (Refuse(v, "offsetMin")) return;
    // OffsetMax adopts a pending move before the position is replaced. With pivot 0.5, max 50 and
    // v -30, the size delta becomes 80 and the anchored position 10.
    const Vector2 max = OffsetMax();
    sizeDelta_ = max - v;
    anchoredPosition_ = v + Vector2::Scale(sizeDelta_, pivot_);
}

void RectTransform::SetOffsetMax(Vector2 v) {
    if (Refuse(v, "offsetMax")) return;
    const Vector2 min = OffsetMin();
    sizeDelta_ = v - min;
    anchoredPosition_ = min + Vector2::Scale(sizeDelta_, pivot_);
}

void RectTransform::SetSizeWithCurrentAnchors(RectAxis axis, float size) {
    if (!std::isfinite(size)) {
        Log::Error("RectTransform: size must be finite; unchanged");
        return;
    }
    const int i = static_cast<int>(axis);
    const Vector2 parent = ParentSizeOrZero();
    // With anchors 0 and 1 in a parent 200 wide, size 150 gives a size delta of -50. With equal
    // anchors, or no parent rectangle, the delta is the size itself.
    sizeDelta_[i] = size - (anchorMax_[i] - anchorMin_[i]) * parent[i];
}

void RectTransform::SetPivotKeepingPlace(Vector2 pivot) {
    if (Refuse(pivot, "pivot")) return;
    const Vector2 size = Size();
    const Vector2 shift = Vector2::Scale(pivot - pivot_, size);
    // The pivot moves inside the rectangle; in the parent's space that move is rotated and scaled.
    const Vector3 s = transform().LocalScale();
    const Vector3 moved = transform().LocalRotation() * Vector3(shift.x * s.x, shift.y * s.y, 0.f);
    AdoptTransformMove();
    anchoredPosition_ += Vector2(moved.x, moved.y);
    pivot_ = pivot;
}

// A living, enabled root canvas on this object ends the upward walk: size and screen mapping come
// from the canvas, and ParentRect returns null.
bool RectTransform::IsCanvasRoot() const {
    const Canvas* canvas = slots_.canvas;
    return canvas && canvas->IsAlive() && canvas->Enabled() && canvas->IsRootCanvas();
}

Vector2 RectTransform::SizeInParent(Vector2 parentSize) const {
    return Vector2::Scale(anchorMax_ - anchorMin_, parentSize) + sizeDelta_;
}

Vector2 RectTransform::ParentSizeOrZero() const {
    const RectTransform* parent = ParentRect();
    return parent ? parent->Size() : Vector2{};
}

Vector2 RectTransform::Size() const {
    if (IsCanvasRoot()) return slots_.canvas->CanvasSize();
    return SizeInParent(ParentSizeOrZero());
}

Rect RectTransform::GetRect() const {
    const Vector2 size = Size();
    return Rect{-pivot_.x * size.x, -pivot_.y * size.y, size.x, size.y};
}

Vector2 RectTransform::LocalPivotPosition() const {
    const RectTransform* parent = ParentRect();
    if (!parent) return AnchoredPosition();
    AdoptTransformMove();
    return PivotPositionIn(parent->Size(), parent->pivot_);
}

// The result is relative to the parent's pivot. A parent 200 wide with pivot 0.5 starts at -100;
// anchors 0 and 1 then give lo -100 and hi 100, and pivot 0.25 with anchored position 10 lands at
// -40.
Vector2 RectTransform::PivotPositionIn(Vector2 parentSize, Vector2 parentPivot) const {
    const Vector2 parentMin = -Vector2::Scale(parentPivot, parentSize);
    const Vector2 lo = parentMin + Vector2::Scale(anchorMin_, parentSize);
    const Vector2 hi = parentMin + Vector2::Scale(anchorMax_, parentSize);
    return lo + Vector2::Scale(hi - lo, pivot_) + anchoredPosition_;
}

void RectTransform::SetAlongAxis(int axis, float anchor, float size, float anchoredPosition) {
    if (!std::isfinite(anchor) || !std::isfinite(size) || !std::isfinite(anchoredPosition)) {
        Log::Error("RectTransform: a layout value must be finite; unchanged");
        return;
    }
    // Equal anchors cancel the parent's share in SizeInParent, so the size delta is the whole size
    // on this axis.
    anchorMin_[axis] = anchorMax_[axis] = anchor;
    sizeDelta_[axis] = size;
    anchoredPosition_[axis] = anchoredPosition;
}

Affine2 RectTransform::LocalToScreen() const {
    if (IsCanvasRoot()) return slots_.canvas->RootToScreen();
    const RectTransform* parent = ParentRect();
    const Vector3 s = transform().LocalScale();
    const Affine2 local = Affine2::TRS(LocalPivotPosition(), transform().LocalRotation(), Vector2(s.x, s.y));
    // The local matrix stands on the right, so a point is first placed in the parent and then
    // carried on to the screen.
    return parent ? parent->LocalToScreen() * local : local;
}

std::array<Vector3, 4> RectTransform::GetWorldCorners() const {
    const Rect r = GetRect();
    const Affine2 m = LocalToScreen();
    const Vector2 corners[4] = {
        {r.x, r.y}, {r.x, r.y + r.height}, {r.x + r.width, r.y + r.height}, {r.x + r.width, r.y}};
    std::array<Vector3, 4> out{};
    for (int i = 0; i < 4; ++i) {
        const Vector2 p = m.Apply(corners[i]);
        out[static_cast<std::size_t>(i)] = Vector3(p.x, p.y, 0.f);
    }
    return out;
}

Rect RectTransform::WorldRect() const {
    const auto c = GetWorldCorners();
    // Starting from a real corner matters: starting from zero would stretch the box to the screen
    // origin.
    float x0 = c[0].x, x1 = c[0].x, y0 = c[0].y, y1 = c[0].y;
    for (const Vector3& p : c) {
        x0 = std::min(x0, p.x);
        x1 = std::max(x1, p.x);
        y0 = std::min(y0, p.y);
        y1 = std::max(y1, p.y);
    }
    return Rect{x0, y0, x1 - x0, y1 - y0};
}

bool RectTransform::ScreenPointToLocal(Vector2 screenPoint, Vector2& local) const {
    Affine2 inverse;
    // A scale of zero on an axis leaves no inverse; local is then not written.
    if (!LocalToScreen().Invert(inverse)) return false;
    local = inverse.Apply(screenPoint);
    return true;
}

bool RectTransform::ContainsScreenPoint(Vector2 screenPoint) const {
    Vector2 p;
    if (!ScreenPointToLocal(screenPoint, p)) return false;
    const Rect r = GetRect();
    // Testing in the rectangle's own space also works when it is rotated. Edges count as inside,
    // and a negative width or height contains no point.
    return p.x >= r.x && p.x <= r.x + r.width && p.y >= r.y && p.y <= r.y + r.height;
}

RectTransform* RectTransform::ParentRect() const {
    if (IsCanvasRoot()) return nullptr;
    const Transform* parent = transform().Parent();
    if (!parent) return nullptr;
    return ui_detail::FindRect(*parent);
}

Canvas* RectTransform::RootCanvas() const {
    Canvas* found = nullptr;
    for (const Transform* t = &transform(); t; t = t->Parent()) {
        const RectTransform* rect = ui_detail::FindRect(*t);
        const Canvas* canvas = rect ? rect->Slots().canvas : nullptr;
        // The walk goes on after a match, so a canvas higher up replaces the one found below it.
        if (canvas && canvas->IsAlive() && canvas->Enabled()) found = const_cast<Canvas*>(canvas);
    }
    return found;
}

void RectTransform::AdoptTransformMove() const {
    // Before the first layout write there is nothing to compare with, so the Transform's position
    // is ignored. Afterwards just the difference counts: written 10 and now 15 add 5. Storing the
    // new position keeps the same move from being added twice.
    if (!hasWritten_ || !IsAlive()) return;
    const Vector3& p = gameObject().transform().LocalPosition();
    const Vector2 now(p.x, p.y);
    if (now == written_) return;
    anchoredPosition_ += now - written_;
    written_ = now;
}

// A Transform move not yet adopted is overwritten here and lost, so adopt before computing
// localPivot.
void RectTransform::WriteTransformPosition(Vector2 localPivot) {
    Transform& t = gameObject().transform();
    const Vector3& p = t.LocalPosition();
    if (p.x != localPivot.x || p.y != localPivot.y)
        t.SetLocalPosition(Vector3(localPivot.x, localPivot.y, p.z));
    written_ = localPivot;
    hasWritten_ = true;
}

void RectTransform::SetDrivenByCanvas(Vector2 size) {
    anchorMin_ = anchorMax_ = Vector2{};
    pivot_ = Vector2(0.5f, 0.5f);
    sizeDelta_ = size;
    anchoredPosition_ = Vector2{};
}

}  // namespace engine
