/*
 * Supplies the scale and the mapping from canvas units to pixels, and keeps the canvas registered
 * with the UI system while enabled. Sizes and maps are computed from the current screen at each
 * call, so they follow its changes.
 */
#include "platform/engine/ui/Canvas.h"

#include <cmath>

#include "platform/engine/core/GameObject.h"
#include "platform/engine/system/Log.h"
#include "platform/engine/system/Platform.h"
#include "platform/engine/ui/CanvasScaler.h"
#include "platform/engine/ui/UiInternal.h"
#include "platform/engine/ui/UiSystem.h"

namespace engine {

namespace {
Vector2 ScreenSize() {
    return Vector2(static_cast<float>(Screen::Width()), static_cast<float>(Screen::Height()));
}
}  // namespace

float Canvas::ScaleFactor() const {
    // An enabled scaler overrides the factor set by hand.
    if (const CanvasScaler* scaler = GetComponent<CanvasScaler>(); scaler && scaler->Enabled())
        return scaler->ComputeScaleFactor(ScreenSize(), Screen::Dpi());
    return scaleFactor_;
}

void Canvas::SetScaleFactor(float factor) {
    // Written as a negation so that NaN is refused too.
    if (!(factor > 0.f) || !std::isfinite(factor)) {
        Log::Error("Canvas: the scale factor must be positive; unchanged");
        return;
    }
    scaleFactor_ = factor;
}

bool Canvas::IsRootCanvas() const {
    for (const Transform* t = transform().Parent(); t; t = t->Parent()) {
        const RectTransform* rect = ui_detail::FindRect(*t);
        const Canvas* above = rect ? rect->Slots().canvas : nullptr;
        // A disabled canvas above does not count.
        if (above && above->IsAlive() && above->Enabled()) return false;
    }
    return true;
}

Vector2 Canvas::CanvasSize() const {
    return ScreenSize() / ScaleFactor();
}

Affine2 Canvas::RootToScreen() const {
    const float s = ScaleFactor();
    const Vector2 screen = ScreenSize();
    // Puts the canvas origin at the screen centre: at 1280 x 720 and scale 2, (10, 0) maps to
    // (660, 360).
    return Affine2{s, 0.f, 0.f, s, screen.x * 0.5f, screen.y * 0.5f};
}

Rect Canvas::PixelRect() const {
    const Vector2 screen = ScreenSize();
    return Rect{0.f, 0.f, screen.x, screen.y};
}

void Canvas::OnEnable() {
    enableSerial_ = UiSystem::Current().Register(this);
}

void Canvas::OnDisable() {
    // Does nothing when Find returns no UI system.
    if (UiSystem* ui = UiSystem::Find()) ui->Unregister(this);
}

void Canvas::AttachTo(RectTransform& rect) {
    rect.MutableSlots().canvas = this;
}

void Canvas::DetachFrom(RectTransform& rect) {
    // Leaves the slot alone if another canvas holds it.
    if (rect.MutableSlots().canvas == this) rect.MutableSlots().canvas = nullptr;
}

}  // namespace engine
