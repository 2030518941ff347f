/*
 * Rasterises glyphs on demand and packs them in rows onto texture pages. Find looks up the font's
 * record, then the cached glyph; on a miss it measures the outline, reserves space, draws coverage
 * and stores the result. Space is never freed singly: BeginFrame discards all pages and glyphs
 * together, so glyph pointers and page indices last only until such a restart. At least one page
 * exists at all times, which Allocate relies on.
 */
#include "platform/engine/render/GlyphAtlas.h"

#include <algorithm>
#include <cmath>

#include <stb_truetype.h>

#include "platform/engine/math/Mathf.h"
#include "platform/engine/system/Log.h"
#include "platform/engine/ui/Font.h"

namespace engine {
namespace {
// Empty texels around each glyph so that bilinear sampling never bleeds in a neighbour.
constexpr int kPadding = 1;
// The white block in the corner of every page.
constexpr int kWhiteSize = 4;
// Find clamps to this, so a request for 400 pixels returns the bitmap and offsets of the 256 pixel
// glyph.
constexpr int kMaxGlyphPixels = 256;
}  // namespace

// stb_truetype keeps a pointer into the font's data rather than a copy, so info is usable only
// while the font lives; the weak pointer tells when it has gone. The serial identifies the font in
// glyph keys because a later font may be allocated at the same address.
struct GlyphAtlas::FontRecord {
    std::weak_ptr<const Font> font;
    const Font* address = nullptr;
    std::uint64_t serial = 0;
    stbtt_fontinfo info{};
    bool valid = false;
};

// Doubling the size leaves the lowest bit free for bold, so 12 bold gives 25 and never equals a
// plain size.
std::size_t GlyphAtlas::KeyHash::operator()(const Key& k) const {
    std::size_t h = std::hash<std::uint64_t>()(k.font);
    h = h * 1000003u ^ std::hash<int>()(k.glyph);
    h = h * 1000003u ^ std::hash<int>()(k.size * 2 + (k.bold ? 1 : 0));
    return h;
}

GlyphAtlas::GlyphAtlas() {
    AddPage();
}
GlyphAtlas::~GlyphAtlas() = default;

// Unused texels are white with zero alpha, so filtering at a glyph's edge changes only coverage
// and doesn't darken the colour. Packing starts right of the white block, at x 5.
void GlyphAtlas::AddPage() {
    PageState page;
    Bitmap bitmap(kPageSize, kPageSize, Color32(255, 255, 255, 0));
    for (int y = 0; y < kWhiteSize; ++y)
        for (int x = 0; x < kWhiteSize; ++x)
            bitmap.Set(x, y, Color32(255, 255, 255, 255));
    page.texture = std::make_shared<Texture2D>(std::move(bitmap), "GlyphAtlas");
    page.texture->wrap = TextureWrap::Clamp;
    page.cursorX = kWhiteSize + kPadding;
    page.rowHeight = kWhiteSize;
    pages_.push_back(std::move(page));
}

Vector2 GlyphAtlas::WhiteUv() const {
    // With a block of 4 this is texel position 2, the corner shared by four white texels, so
    // bilinear sampling still reads pure white.
    const float c = (kWhiteSize * 0.5f) / static_cast<float>(kPageSize);
    return {c, c};
}

void GlyphAtlas::BeginFrame() {
    const auto gone = [](const std::unique_ptr<FontRecord>& r) { return r->font.expired(); };
    const bool fontsGone = std::any_of(fonts_.begin(), fonts_.end(), gone);
    if (static_cast<int>(pages_.size()) > kMaxPages || fontsGone) {
        // Starting over is simpler than evicting single glyphs, and rare: only many sizes and
        // scripts on screen fill three pages.
        glyphs_.clear();
        // Records of living fonts stay, with their serials, so those fonts need not be parsed
        // again.
        std::erase_if(fonts_, gone);
        pages_.clear();
        AddPage();
    }
}

// A font that fails to parse is recorded too, so its error is logged once and not at every lookup.
GlyphAtlas::FontRecord* GlyphAtlas::Record(const std::shared_ptr<const Font>& font) {
    for (auto& r : fonts_)
        if (r->address == font.get() && !r->font.expired()) return r.get();
    auto record = std::make_unique<FontRecord>();
    record->font = font;
    record->address = font.get();
    record->serial = nextFontSerial_++;
    const auto& data = font->Data();
    const int offset = data.empty() ? -1 : stbtt_GetFontOffsetForIndex(data.data(), 0);
    record->valid = offset >= 0 && stbtt_InitFont(&record->info, data.data(), offset);
    if (!record->valid) Log::Error("GlyphAtlas: font '" + font->Name() + "' cannot be rasterised");
    fonts_.push_back(std::move(record));
    return fonts_.back().get();
}

// Only the last page is tried. When a row is full, the next starts below its tallest glyph: at
// cursorX 1000, a width of 30 plus padding reaches 1031 and wraps. If the height doesn't fit
// either, the second attempt uses a new page.
bool GlyphAtlas::Allocate(int w, int h, int& page, int& x, int& y) {
    if (w + kPadding > kPageSize || h + kPadding > kPageSize) return false;
    for (int attempt = 0; attempt < 2; ++attempt) {
        PageState& p = pages_.back();
        if (p.cursorX + w + kPadding > kPageSize) {
            p.cursorX = 0;
            p.cursorY += p.rowHeight + kPadding;
            p.rowHeight = 0;
        }
        if (p.cursorY + h + kPadding <= kPageSize) {
            page = static_cast<int>(pages_.size()) - 1;
            x = p.cursorX;
            y = p.cursorY;
            p.cursorX += w + kPadding;
            p.rowHeight = std::max(p.rowHeight, h);
            return true;
        }
        AddPage();
    }
    return false;
}

const AtlasGlyph* GlyphAtlas::Find(const std::shared_ptr<const Font>& font, int glyphIndex, float pixelSize,
                                   bool bold) {
    // Written as a negation so that NaN is rejected as well.
    if (!font || !(pixelSize > 0.f)) return nullptr;
    const int size = Mathf::Clamp(static_cast<int>(std::lround(pixelSize)), 1, kMaxGlyphPixels);
    FontRecord* record = Record(font);
    if (!record->valid) return nullptr;
    const Key key{record->serial, glyphIndex, size, bold};
    if (auto it = glyphs_.find(key); it != glyphs_.end()) return &it->second;

    AtlasGlyph glyph;
    const float scale = stbtt_ScaleForPixelHeight(&record->info, static_cast<float>(size));
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    // The box has y pointing down from the baseline. A box from (1, -9) to (7, 2) is 6 by 11
    // texels and yields offsets (1, -2) and (7, 9) once y is flipped; bold widens the right side
    // to 8.
    stbtt_GetGlyphBitmapBox(&record->info, glyphIndex, scale, scale, &x0, &y0, &x1, &y1);
    const int extra = bold ? 1 : 0;
    const int w = x1 - x0 + extra, h = y1 - y0;
    if (x1 > x0 && y1 > y0) {
        int page = 0, px = 0, py = 0;
        if (Allocate(w, h, page, px, py)) {
            std::vector<unsigned char> coverage(static_cast<std::size_t>(w) * h, 0);
            // The row stride is the full w, which leaves the extra bold column at zero for the
            // thickening below.
            stbtt_MakeGlyphBitmap(&record->info, coverage.data(), w - extra, h, w, scale, scale, glyphIndex);
            if (bold) {
                // Thicken by one pixel: each texel takes the stronger of itself and its left one.
                for (int row = 0; row < h; ++row)
                    for (int col = w - 1; col > 0; --col) {
                        // Columns run right to left so that the left neighbour is still
                        // unthickened; the other way, one strong texel would smear across the row.
                        unsigned char& c = coverage[static_cast<std::size_t>(row) * w + col];
                        c = std::max(c, coverage[static_cast<std::size_t>(row) * w + col - 1]);
                    }
            }
            Bitmap& bitmap = pages_[static_cast<std::size_t>(page)].texture->EditBitmap();
            // stb rows run top first; the texture's bottom first.
            for (int row = 0; row < h; ++row)
                for (int col = 0; col < w; ++col)
                    bitmap.Set(px + col, py + (h - 1 - row),
                               Color32(255, 255, 255, coverage[static_cast<std::size_t>(row) * w + col]));
            const float inv = 1.f / static_cast<float>(kPageSize);
            glyph.page = page;
            glyph.uvMin = {px * inv, py * inv};
            glyph.uvMax = {(px + w) * inv, (py + h) * inv};
            glyph.offsetMin = {static_cast<float>(x0), static_cast<float>(-y1)};
            glyph.offsetMax = {static_cast<float>(x1 + extra), static_cast<float>(-y0)};
            glyph.empty = false;
        } else {
            Log::Warning("GlyphAtlas: glyph of " + std::to_string(w) + " x " + std::to_string(h) +
                         " pixels does not fit a page");
        }
    }
    // Blank glyphs and ones that didn't fit are cached as empty, so neither is tried again before
    // a restart. Map elements keep their address when the map grows, so earlier pointers stay
    // valid.
    return &glyphs_.emplace(key, glyph).first->second;
}

}  // namespace engine
