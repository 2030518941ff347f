#pragma once
// GlyphAtlas: glyph bitmaps rasterised with stb_truetype from the UI's fonts, packed into RGBA
// textures (white, coverage in alpha) that the UI, the billboards and the labels draw from. Each
// page keeps a white texel, so plain rectangles and text share one texture and one draw call.

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/engine/math/Vector2.h"
#include "platform/engine/render/Texture2D.h"

namespace engine {

class Font;

struct AtlasGlyph {
    int page = 0;
    // Texture coordinates of the bitmap's bottom-left and top-right corners.
    Vector2 uvMin, uvMax;
    // The bitmap's corners relative to the pen position on the baseline, pixels, y up.
    Vector2 offsetMin, offsetMax;
    bool empty = true;  // spaces and the like: nothing to draw
};

class GlyphAtlas {
public:
    // Side of each page in texels.
    static constexpr int kPageSize = 1024;
    // Pages kept before the atlas starts over (at the next BeginFrame).
    static constexpr int kMaxPages = 3;

    GlyphAtlas();
    ~GlyphAtlas();
    GlyphAtlas(const GlyphAtlas&) = delete;
    GlyphAtlas& operator=(const GlyphAtlas&) = delete;

    // Drops everything when the atlas has grown past kMaxPages and forgets fonts that are gone.
    // Call between frames, never while a frame refers to glyphs.
    void BeginFrame();

    // The glyph at a pixel size (rounded to whole pixels), rasterised on first use; `bold`
    // thickens it by a pixel. Null when the font's data cannot be read.
    const AtlasGlyph* Find(const std::shared_ptr<const Font>& font, int glyphIndex, float pixelSize,
                           bool bold);

    const std::shared_ptr<Texture2D>& Page(int index) const {
        return pages_[static_cast<std::size_t>(index)].texture;
    }
    int PageCount() const { return static_cast<int>(pages_.size()); }
    // The centre of a white texel on every page.
    Vector2 WhiteUv() const;

private:
    struct FontRecord;
    struct PageState {
        std::shared_ptr<Texture2D> texture;
        int cursorX = 0, cursorY = 0, rowHeight = 0;
    };
    struct Key {
        std::uint64_t font;
        int glyph;
        int size;
        bool bold;
        bool operator==(const Key&) const = default;
    };
    struct KeyHash {
        std::size_t operator()(const Key& k) const;
    };

    FontRecord* Record(const std::shared_ptr<const Font>& font);
    void AddPage();
    // Reserves w x h texels; false when even a new page cannot hold it.
    bool Allocate(int w, int h, int& page, int& x, int& y);

    std::vector<PageState> pages_;
    std::vector<std::unique_ptr<FontRecord>> fonts_;
    std::uint64_t nextFontSerial_ = 1;
    std::unordered_map<Key, AtlasGlyph, KeyHash> glyphs_;
};

}  // namespace engine
