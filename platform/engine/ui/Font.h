#pragma once
// Font: a TrueType face read with stb_truetype, for measuring and laying out text without a
// window. Sizes are pixel heights (ascent minus descent). Main thread only: glyph lookups are
// cached inside.
//
// FontLibrary finds fonts by name for a world: "Arial.ttf", "Arial" and "default" name the default
// face (DejaVu Sans); other names are looked up as resources ("Fonts/<name>", then "<name>") and then
// as a file of the system's DejaVu folder.

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace engine {

class Font {
public:
    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    // Null (with an error line) when the data is not a font.
    static std::shared_ptr<const Font> FromBytes(std::string name, std::vector<std::uint8_t> bytes);
    static std::shared_ptr<const Font> FromFile(std::string name, const std::filesystem::path& file);

    const std::string& Name() const { return name_; }
    // The font file's bytes, for a renderer that rasterises glyphs.
    const std::vector<std::uint8_t>& Data() const { return data_; }

    // 0 when the face has no glyph for the code point.
    int GlyphIndex(std::uint32_t codepoint) const;
    bool HasGlyph(std::uint32_t codepoint) const { return GlyphIndex(codepoint) != 0; }
    // Pixels at `pixelSize`.
    float Advance(int glyph, float pixelSize) const;
    float Kerning(int left, int right, float pixelSize) const;
    float Ascent(float pixelSize) const;
    float Descent(float pixelSize) const;  // negative: below the baseline
    float LineHeight(float pixelSize) const;

private:
    struct Impl;
    Font() = default;
    float Scale(float pixelSize) const;

    std::string name_;
    std::vector<std::uint8_t> data_;
    std::unique_ptr<Impl> impl_;
    int ascent_ = 0, descent_ = 0, lineGap_ = 0;  // font units
    mutable std::unordered_map<std::uint32_t, int> glyphs_;
    mutable std::unordered_map<int, int> advances_;  // font units
};

class FontLibrary {
public:
    static constexpr const char* kDefaultFontFile = "DejaVuSans.ttf";

    FontLibrary();

    // The current world's library (created on first use; aborts outside a world).
    static FontLibrary& Current();

    // A font by name (see above), loaded once. Null with a warning line when there is none; names
    // that could leave the font folders are refused with an error line.
    std::shared_ptr<const Font> Load(std::string_view name);
    // The default face; null only when the system has no DejaVu Sans.
    std::shared_ptr<const Font> Default();
    // The bold and/or italic face of the family `name` (DejaVuSans-Bold.ttf for DejaVuSans.ttf), or
    // null when the family has none (the renderer then synthesises the style). Quiet when missing.
    std::shared_ptr<const Font> Face(std::string_view name, bool bold, bool italic);

    // Where system fonts are looked for (the DejaVu folder by default).
    void SetSystemFolder(std::filesystem::path folder) { systemFolder_ = std::move(folder); }

private:
    std::shared_ptr<const Font> Resolve(const std::string& fileName, bool quiet);

    std::filesystem::path systemFolder_;
    std::map<std::string, std::shared_ptr<const Font>, std::less<>> cache_;  // null = known missing
};

}  // namespace engine
