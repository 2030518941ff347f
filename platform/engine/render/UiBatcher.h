#pragma once
// UiBatcher: turns the UI's draw lists (screen pixels) into UI batches of a frame: images become
// textured triangles, text becomes glyph quads from the atlas. Consecutive items with the same
// texture and clip rectangle share one batch; plain rectangles use the atlas's white texel, so
// they batch with text.

#include <memory>
#include <unordered_map>

#include "platform/engine/render/GlyphAtlas.h"
#include "platform/engine/render/RenderFrame.h"

namespace engine {

class Sprite;
struct DrawList;
struct DrawItem;

class UiBatcher {
public:
    explicit UiBatcher(GlyphAtlas& atlas) : atlas_(atlas) {}

    // Every root canvas of the current world's UI, bottom first.
    void AddCanvases(RenderFrame& frame);
    // One canvas's items, in order.
    void AddDrawList(const DrawList& list, RenderFrame& frame);

    // The texture a sprite is drawn with (made once per sprite).
    std::shared_ptr<Texture2D> SpriteTexture(const std::shared_ptr<const Sprite>& sprite);
    // Forgets textures of sprites that are gone.
    void Prune();

private:
    void AddRect(const DrawItem& item, RenderFrame& frame);
    void AddText(const DrawItem& item, RenderFrame& frame);
    // The batch to append to: the last one when texture and clip match, else a new one.
    UiBatch& Target(RenderFrame& frame, const std::shared_ptr<Texture2D>& texture, const DrawItem& item);

    GlyphAtlas& atlas_;
    struct SpriteEntry {
        std::weak_ptr<const Sprite> sprite;
        std::shared_ptr<Texture2D> texture;
    };
    std::unordered_map<const Sprite*, SpriteEntry> sprites_;
};

}  // namespace engine
