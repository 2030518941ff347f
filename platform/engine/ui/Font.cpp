/*
 * Reads TrueType faces with stb_truetype, measures text with them in pixels, and finds font files
 * by name for each world. A font is built in FromBytes, which reads the vertical metrics once; the
 * measuring methods then multiply font-unit values by Scale. Library lookups end in Resolve, which
 * tries resources, then the system folder, and remembers the outcome by file name, misses
 * included. Load replaces the default aliases before that step, and Face builds styled file names
 * and tries them in turn.
 */
#include "platform/engine/ui/Font.h"

#include <stb_truetype.h>

#include <fstream>
#include <iterator>

#include "platform/engine/io/ResourceFiles.h"
#include "platform/engine/system/Log.h"
#include "platform/engine/system/WorldLocal.h"

namespace engine {

namespace {
WorldLocal<FontLibrary> g_fonts;

constexpr const char* kSystemFontFolder = "/usr/share/fonts/truetype/dejavu";

bool SameIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        // The casts matter: passing tolower a negative char, as bytes above 0x7F can be, is
        // undefined behaviour.
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    }
    return true;
}

// A plain file name: no folders, nothing that could walk out of the font folder.
bool IsPlainFileName(std::string_view name) {
    // Dots are refused only as the whole name: "a..b.ttf" passes, because without a separator it
    // cannot climb a folder.
    if (name.empty() || name == "." || name == "..") return false;
    for (char c : name) {
        if (c == '/' || c == '\\' || c == '\0') return false;
    }
    return true;
}
}  // namespace

// Defined here so that the header needs no stb_truetype include; the destructor below is out of
// line because unique_ptr must see the complete type to delete it.
struct Font::Impl {
    stbtt_fontinfo info{};
};

Font::~Font() = default;

std::shared_ptr<const Font> Font::FromBytes(std::string name, std::vector<std::uint8_t> bytes) {
    // make_shared cannot reach the private constructor, hence the plain new.
    std::shared_ptr<Font> font(new Font());
    font->name_ = std::move(name);
    // The bytes move in before stbtt_InitFont because stbtt_fontinfo keeps a pointer into them;
    // data_ must not be changed or resized while the font lives.
    font->data_ = std::move(bytes);
    font->impl_ = std::make_unique<Impl>();
    const int offset = font->data_.empty() ? -1 : stbtt_GetFontOffsetForIndex(font->data_.data(), 0);
    if (offset < 0 || !stbtt_InitFont(&font->impl_->info, font->data_.data(), offset)) {
        Log::Error("Font '" + font->name_ + "': not a TrueType font");
        return nullptr;
    }
    stbtt_GetFontVMetrics(&font->impl_->info, &font->ascent_, &font->descent_, &font->lineGap_);
    return font;
}

std::shared_ptr<const Font> Font::FromFile(std::string name, const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    // A file that cannot be opened gives null without a log line, unlike one that opens but is no
    // font.
    if (!in) return nullptr;
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return FromBytes(std::move(name), std::move(bytes));
}

int Font::GlyphIndex(std::uint32_t codepoint) const {
    if (auto it = glyphs_.find(codepoint); it != glyphs_.end()) return it->second;
    // Values beyond the Unicode range become glyph 0 here, so the cast to int cannot turn
    // negative. Misses are cached as 0 like any other result.
    const int glyph =
        codepoint > 0x10FFFF ? 0 : stbtt_FindGlyphIndex(&impl_->info, static_cast<int>(codepoint));
    glyphs_.emplace(codepoint, glyph);
    return glyph;
}

float Font::Scale(float pixelSize) const {
    // descent_ is negative, so this is the full height. With ascent 1900 and descent -500 the
    // height is 2400, and 24 pixels give a scale of 0.01. A face without positive height measures
    // as 0 instead of dividing by zero.
    const int height = ascent_ - descent_;
    return height > 0 ? pixelSize / static_cast<float>(height) : 0.f;
}

float Font::Advance(int glyph, float pixelSize) const {
    auto it = advances_.find(glyph);
    // Cached in font units, so one entry per glyph serves every pixel size.
    if (it == advances_.end()) {
        int advance = 0, bearing = 0;
        stbtt_GetGlyphHMetrics(&impl_->info, glyph, &advance, &bearing);
        it = advances_.emplace(glyph, advance).first;
    }
    return static_cast<float>(it->second) * Scale(pixelSize);
}

float Font::Kerning(int left, int right, float pixelSize) const {
    // Glyph 0 stands for a missing character, so it takes no kerning.
    if (left == 0 || right == 0) return 0.f;
    return static_cast<float>(stbtt_GetGlyphKernAdvance(&impl_->info, left, right)) * Scale(pixelSize);
}

float Font::Ascent(float pixelSize) const {
    return static_cast<float>(ascent_) * Scale(pixelSize);
}
float Font::Descent(float pixelSize) const {
    return static_cast<float>(descent_) * Scale(pixelSize);
}
float Font::LineHeight(float pixelSize) const {
    // With ascent 1900, descent -500 and line gap 100, 24 pixels give 2500 * 0.01 = 25 pixels from
    // line to line.
    return static_cast<float>(ascent_ - descent_ + lineGap_) * Scale(pixelSize);
}

// ----- library -----

FontLibrary::FontLibrary() : systemFolder_(kSystemFontFolder) {}

FontLibrary& FontLibrary::Current() {
    return g_fonts.Get();
}

std::shared_ptr<const Font> FontLibrary::Default() {
    return Load(kDefaultFontFile);
}

std::shared_ptr<const Font> FontLibrary::Load(std::string_view name) {
    std::string file(name);
    if (SameIgnoringCase(name, "Arial.ttf") || SameIgnoringCase(name, "Arial") ||
        SameIgnoringCase(name, "default"))
        file = kDefaultFontFile;
    return Resolve(file, false);
}

std::shared_ptr<const Font> FontLibrary::Resolve(const std::string& fileName, bool quiet) {
    // The hit may be a stored null: a name known to be missing is neither searched for nor logged
    // again, even if its file appears later.
    if (auto it = cache_.find(fileName); it != cache_.end()) return it->second;
    std::shared_ptr<const Font> font;
    const bool resourceSafe = Resources::IsSafePath(fileName);
    if (!resourceSafe && !IsPlainFileName(fileName)) {
        Log::Error("FontLibrary: refused the font name '" + fileName + "'");
        // Returns before the cache is touched, so a refused name logs its error on each request.
        return nullptr;
    }
    if (resourceSafe) {
        // A candidate that exists but does not parse leaves font null, and the search goes on to
        // the next place.
        for (const std::string& candidate : {"Fonts/" + fileName, fileName}) {
            if (auto path = Resources::Find(candidate)) {
                font = Font::FromFile(fileName, *path);
                if (font) break;
            }
        }
    }
    if (!font && IsPlainFileName(fileName)) {
        std::error_code ec;
        const std::filesystem::path path = systemFolder_ / fileName;
        // The error_code overload reports a missing or unreadable path as false instead of
        // throwing.
        if (std::filesystem::is_regular_file(path, ec)) font = Font::FromFile(fileName, path);
    }
    if (!font && !quiet) Log::Warning("FontLibrary: no font '" + fileName + "'");
    cache_.emplace(fileName, font);
    return font;
}

std::shared_ptr<const Font> FontLibrary::Face(std::string_view name, bool bold, bool italic) {
    if (!bold && !italic) return Load(name);
    std::string file(name);
    if (SameIgnoringCase(name, "Arial.ttf") || SameIgnoringCase(name, "Arial") ||
        SameIgnoringCase(name, "default"))
        file = kDefaultFontFile;
    // "DejaVuSans.ttf" splits into "DejaVuSans" and ".ttf", so bold asks for
    // "DejaVuSans-Bold.ttf". A name without a dot gets ".ttf".
    const std::size_t dot = file.rfind('.');
    const std::string stem = dot == std::string::npos ? file : file.substr(0, dot);
    const std::string ext = dot == std::string::npos ? std::string(".ttf") : file.substr(dot);
    const char* suffixes[2] = {nullptr, nullptr};
    if (bold && italic) {
        // Families name the slanted face either way, so both spellings are tried, Oblique first.
        // Bold alone has one spelling and leaves the second slot null.
        suffixes[0] = "-BoldOblique";
        suffixes[1] = "-BoldItalic";
    } else if (bold) {
        suffixes[0] = "-Bold";
    } else {
        suffixes[0] = "-Oblique";
        suffixes[1] = "-Italic";
    }
    for (const char* suffix : suffixes) {
        if (!suffix) continue;
        if (auto font = Resolve(stem + suffix + ext, true)) return font;
    }
    return nullptr;
}

}  // namespace engine
