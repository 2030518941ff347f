/*
 * Turns the UI's draw lists into one vertex array plus batches that each cover a run of it.
 * AddCanvases walks the root canvases, AddDrawList sends each item to AddRect or AddText, and both
 * ask Target for a batch before appending their triangles. Item order is kept throughout, because
 * later items paint over earlier ones. Sprite textures are cached between frames until Prune drops
 * those whose sprite is gone.
 */
#include "platform/engine/render/UiBatcher.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/ui/Canvas.h"
#include "platform/engine/ui/DrawList.h"
#include "platform/engine/ui/Font.h"
#include "platform/engine/ui/Sprite.h"
#include "platform/engine/ui/UiSystem.h"

namespace engine {
namespace {

// Slant of synthesised italics: x shift per pixel of height.
constexpr float kItalicSlant = 0.2f;

// The clip rectangles matter only when both sides are clipped; unclipped items match whatever
// their rectangles hold.
bool SameClip(const UiBatch& b, const DrawItem& item) {
    if (b.clipped != item.clipped) return false;
    return !item.clipped || b.clip == item.clip;
}

// Gives a usable direction even for a zero vector, which would otherwise collapse glyphs to a line
// or a point.
Vector2 Unit(Vector2 v, Vector2 fallback) {
    const Vector2 n = v.Normalized();
    return n == Vector2::Zero() ? fallback : n;
}

}  // namespace

void UiBatcher::AddCanvases(RenderFrame& frame) {
    UiSystem* ui = UiSystem::Find();
    if (!ui) return;
    for (Canvas* canvas : ui->RootCanvases())
        AddDrawList(canvas->GetDrawList(), frame);
}

void UiBatcher::AddDrawList(const DrawList& list, RenderFrame& frame) {
    for (const DrawItem& item : list.items) {
        if (item.kind == DrawItemKind::Rect)
            AddRect(item, frame);
        else
            AddText(item, frame);
    }
}

// Only the last batch may be extended. Joining an earlier one with the same texture would draw
// this item beneath whatever was added in between. A new batch starts at the current end of
// uiVertices, so the caller must append its vertices straight away and add them to vertexCount.
// The reference holds until the next batch is added.
UiBatch& UiBatcher::Target(RenderFrame& frame, const std::shared_ptr<Texture2D>& texture,
                           const DrawItem& item) {
    if (!frame.uiBatches.empty()) {
        UiBatch& last = frame.uiBatches.back();
        if (last.texture == texture && SameClip(last, item)) return last;
    }
    UiBatch batch;
    batch.texture = texture;
    batch.clipped = item.clipped;
    batch.clip = item.clip;
    batch.firstVertex = static_cast<std::uint32_t>(frame.uiVertices.size());
    frame.uiBatches.push_back(std::move(batch));
    return frame.uiBatches.back();
}

void UiBatcher::AddRect(const DrawItem& item, RenderFrame& frame) {
    if (item.color.a <= 0.f) return;
    const RectDraw& r = item.rect;
    const bool textured = static_cast<bool>(r.sprite);
    // Plain rectangles sample a white spot on atlas page 0, so they can share a batch with text
    // whose glyphs are on that page.
    const std::shared_ptr<Texture2D> texture = textured ? SpriteTexture(r.sprite) : atlas_.Page(0);
    const Vector2 white = atlas_.WhiteUv();
    const Color32 color = item.color.ToColor32();
    std::vector<UiVertex> fallback;
    const std::vector<UiVertex>* triangles = &r.triangles;
    // A filled item with no triangles has nothing to show, so it is not given the full rectangle.
    if (r.triangles.empty() && !r.filled) {
        // Items without triangles cover their corners (bottom-left, top-left, top-right, bottom-right).
        const auto& c = r.corners;
        fallback = {{c[0], {0.f, 0.f}}, {c[1], {0.f, 1.f}}, {c[2], {1.f, 1.f}},
                    {c[0], {0.f, 0.f}}, {c[2], {1.f, 1.f}}, {c[3], {1.f, 0.f}}};
        triangles = &fallback;
    }
    // Leaves before Target, which would otherwise add a batch without vertices.
    if (triangles->empty()) return;
    UiBatch& batch = Target(frame, texture, item);
    for (const UiVertex& v : *triangles)
        frame.uiVertices.push_back({v.position, textured ? v.uv : white, color});
    batch.vertexCount += static_cast<std::uint32_t>(triangles->size());
}

void UiBatcher::AddText(const DrawItem& item, RenderFrame& frame) {
    const TextDraw& t = item.text;
    // Unit axes carry only the direction of the text, so their length does not change the glyph
    // size.
    const Vector2 ax = Unit(t.axisX, {1.f, 0.f});
    const Vector2 ay = Unit(t.axisY, {0.f, 1.f});
    for (const GlyphDraw& g : t.glyphs) {
        if (g.fontIndex < 0 || g.fontIndex >= static_cast<int>(t.fonts.size()) || g.color.a <= 0.f) continue;
        const std::shared_ptr<const Font>& font = t.fonts[static_cast<std::size_t>(g.fontIndex)];
        const AtlasGlyph* glyph = atlas_.Find(font, g.glyphIndex, g.pixelSize, g.bold);
        if (!glyph || glyph->empty) continue;
        // The atlas rasterises at whole pixel sizes; stretch to the exact size asked for.
        const float raster = std::max(1.f, std::round(g.pixelSize));
        // A size of 13.4 is rasterised at 13 and stretched by about 1.031; a size of 0.3 is
        // rasterised at 1 and shrunk to 0.3.
        const float k = g.pixelSize / raster;
        const float slant = g.italic ? kItalicSlant : 0.f;
        // Maps an offset from the glyph's origin to the canvas. For italics a corner 10 above the
        // origin moves 2 along the text, and one below it moves the other way, so the baseline
        // stays put.
        const auto corner = [&](float dx, float dy) {
            return g.position + ax * ((dx + dy * slant) * k) + ay * (dy * k);
        };
        const Vector2 bl = corner(glyph->offsetMin.x, glyph->offsetMin.y);
        const Vector2 tl = corner(glyph->offsetMin.x, glyph->offsetMax.y);
        const Vector2 tr = corner(glyph->offsetMax.x, glyph->offsetMax.y);
        const Vector2 br = corner(glyph->offsetMax.x, glyph->offsetMin.y);
        const Vector2 u0 = glyph->uvMin, u1 = glyph->uvMax;
        const Color32 c = g.color.ToColor32();
        // Looked up per glyph, since neighbouring glyphs may lie on different atlas pages and then
        // need separate batches.
        UiBatch& batch = Target(frame, atlas_.Page(glyph->page), item);
        frame.uiVertices.insert(frame.uiVertices.end(), {{bl, {u0.x, u0.y}, c},
                                                         {tl, {u0.x, u1.y}, c},
                                                         {tr, {u1.x, u1.y}, c},
                                                         {bl, {u0.x, u0.y}, c},
                                                         {tr, {u1.x, u1.y}, c},
                                                         {br, {u1.x, u0.y}, c}});
        batch.vertexCount += 6;
    }
}

std::shared_ptr<Texture2D> UiBatcher::SpriteTexture(const std::shared_ptr<const Sprite>& sprite) {
    auto it = sprites_.find(sprite.get());
    // The key is a bare address, which a new sprite may reuse after the old one is freed. The
    // expired check catches that and rebuilds the texture instead of showing the old image.
    if (it != sprites_.end() && !it->second.sprite.expired()) return it->second.texture;
    // Sprite pixels run top row first.
    Bitmap bitmap = Bitmap::FromRgba(sprite->Width(), sprite->Height(), sprite->Pixels().data(), true);
    auto texture = std::make_shared<Texture2D>(std::move(bitmap), sprite->Name());
    // With the default Repeat, filtering at the border would blend in pixels from the opposite
    // edge.
    texture->wrap = TextureWrap::Clamp;
    sprites_[sprite.get()] = {sprite, texture};
    return texture;
}

// The cache does not keep sprites alive but does own their textures, so entries of dead sprites
// hold memory until this runs.
void UiBatcher::Prune() {
    std::erase_if(sprites_, [](const auto& entry) { return entry.second.sprite.expired(); });
}

}  // namespace engine
