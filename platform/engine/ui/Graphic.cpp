/*
 * Holds what graphics share: taking a slot in the draw list, combining colours, and claiming the
 * single graphic slot of a rectangle. Add hands out recycled items during a draw pass, while
 * AttachTo and DetachFrom keep the rectangle's pointer to its graphic.
 */
#include "platform/engine/ui/Graphic.h"

#include "platform/engine/core/GameObject.h"
#include "platform/engine/system/Log.h"
#include "platform/engine/ui/RectTransform.h"

namespace engine {

DrawItem& GraphicDrawContext::Add(DrawItemKind kind) const {
    // With four items left from last pass and *used at 1, item 1 is reused and *used becomes 2.
    // Growing the vector can invalidate references from earlier Add calls.
    if (*used == out->size()) out->emplace_back();
    DrawItem& item = (*out)[(*used)++];
    // Keep the buffers, drop everything else of the item this slot held last pass.
    std::vector<UiVertex> triangles = std::move(item.rect.triangles);
    std::vector<GlyphDraw> glyphs = std::move(item.text.glyphs);
    triangles.clear();
    glyphs.clear();
    item = DrawItem{};
    item.rect.triangles = std::move(triangles);
    item.text.glyphs = std::move(glyphs);
    item.kind = kind;
    item.sourceInstanceId = instanceId;
    item.clipped = clipped;
    item.clip = clip;
    return item;
}

Color Graphic::FinalColor(float groupAlpha) const {
    return Color(color.r * tint_.r, color.g * tint_.g, color.b * tint_.b, color.a * tint_.a * groupAlpha);
}

Canvas* Graphic::GetCanvas() const {
    return rectTransform().RootCanvas();
}

void Graphic::AttachTo(RectTransform& rect) {
    UiSlots& slots = rect.MutableSlots();
    if (slots.graphic && slots.graphic != this && slots.graphic->IsAlive()) {
        Log::Warning("Graphic: '" + gameObject().Name() + "' already has a graphic; the second is not drawn");
        return;
    }
    slots.graphic = this;
}

void Graphic::DetachFrom(RectTransform& rect) {
    // Checked because a graphic refused by AttachTo must not clear the slot of the one that holds
    // it.
    if (rect.MutableSlots().graphic == this) rect.MutableSlots().graphic = nullptr;
}

}  // namespace engine
