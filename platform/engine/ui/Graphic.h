#pragma once
// Graphic: the base of what a canvas draws and hits (Image, Text). One graphic per object.

#include <vector>

#include "platform/engine/math/Color.h"
#include "platform/engine/math/Rect.h"
#include "platform/engine/ui/Affine2.h"
#include "platform/engine/ui/DrawList.h"
#include "platform/engine/ui/UIBehaviour.h"

namespace engine {

class Canvas;

// Where and how a graphic draws this pass.
struct GraphicDrawContext {
    Affine2 toScreen;   // rectangle space -> screen pixels
    Rect rect{};        // the rectangle in its own space
    float alpha = 1.f;  // canvas-group alpha
    float canvasScale = 1.f;
    bool clipped = false;
    Rect clip{};
    int instanceId = 0;
    // The list being built: items [0, *used) are this pass's; the ones after it are last pass's,
    // reused so that their buffers need no new allocation.
    std::vector<DrawItem>* out = nullptr;
    std::size_t* used = nullptr;

    // Appends an item with the clip and source filled in (its vertex and glyph lists empty).
    DrawItem& Add(DrawItemKind kind) const;
};

class Graphic : public UIBehaviour {
public:
    Color color = Color::White();
    // Off: pointer hits pass through this graphic.
    bool raycastTarget = true;

    void SetAlpha(float a) { color.a = a; }
    // The transition colour of a control (multiplies `color`); set by Selectable.
    Color Tint() const { return tint_; }
    void SetTint(Color tint) { tint_ = tint; }
    // color × tint × alpha, as drawn.
    Color FinalColor(float groupAlpha) const;

    // Extra hit test after the rectangle test (point in the rectangle's space).
    virtual bool AcceptsHit(Vector2 /*localPoint*/, const Rect& /*rect*/) const { return true; }
    // Appends this graphic's draw items.
    virtual void Populate(const GraphicDrawContext& context) = 0;
    // Needs for layout groups and size fitters, canvas units. `width` is the element's current width
    // (text wraps at it when asked for its preferred height).
    virtual float LayoutMin(int /*axis*/) { return 0.f; }
    virtual float LayoutPreferred(int /*axis*/, float /*width*/) { return 0.f; }

    // The canvas this graphic is drawn on (null outside canvases).
    Canvas* GetCanvas() const;

protected:
    void AttachTo(RectTransform& rect) override;
    void DetachFrom(RectTransform& rect) override;

private:
    Color tint_ = Color::White();
};

}  // namespace engine
