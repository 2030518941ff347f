/*
 * Each function hands Tweens a getter, a setter, an end value and a duration for one property of a
 * component. The lambdas hold a raw pointer to that component, so the same pointer is also passed
 * as the tween's target, which ties the tween to the component's life.
 */
#include "platform/engine/ui/UiTweens.h"

#include "platform/engine/anim/Tweens.h"
#include "platform/engine/ui/CanvasGroup.h"
#include "platform/engine/ui/Graphic.h"
#include "platform/engine/ui/Image.h"
#include "platform/engine/ui/RectTransform.h"

namespace engine {

TweenHandle UiTweens::AnchorPos(RectTransform& rect, Vector2 end, float d) {
    RectTransform* r = &rect;
    return Tweens::To<Vector2>(
        r, [r] { return r->AnchoredPosition(); }, [r](const Vector2& v) { r->SetAnchoredPosition(v); }, end,
        d);
}

TweenHandle UiTweens::SizeDelta(RectTransform& rect, Vector2 end, float d) {
    RectTransform* r = &rect;
    return Tweens::To<Vector2>(
        r, [r] { return r->SizeDelta(); }, [r](const Vector2& v) { r->SetSizeDelta(v); }, end, d);
}

// Writes all four channels at each step, so it overwrites a Fade running on the same graphic.
TweenHandle UiTweens::ColorTo(Graphic& graphic, Color end, float d) {
    Graphic* g = &graphic;
    return Tweens::To<Color>(
        g, [g] { return g->color; }, [g](const Color& c) { g->color = c; }, end, d);
}

// Touches only the alpha, so red, green and blue may be changed by other code while it runs.
TweenHandle UiTweens::Fade(Graphic& graphic, float endAlpha, float d) {
    Graphic* g = &graphic;
    return Tweens::Float(
        g, [g] { return g->color.a; }, [g](float a) { g->color.a = a; }, endAlpha, d);
}

TweenHandle UiTweens::Fill(Image& image, float endAmount, float d) {
    Image* i = &image;
    return Tweens::Float(
        i, [i] { return i->fillAmount; }, [i](float v) { i->fillAmount = v; }, endAmount, d);
}

// Animates the group's own alpha and leaves the colours of its graphics as they are.
TweenHandle UiTweens::Alpha(CanvasGroup& group, float endAlpha, float d) {
    CanvasGroup* g = &group;
    return Tweens::Float(
        g, [g] { return g->alpha; }, [g](float a) { g->alpha = a; }, endAlpha, d);
}

}  // namespace engine
