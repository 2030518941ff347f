#pragma once
// Text layout without a window: rich-text parsing, font fallback, word wrapping, alignment,
// truncation and best-fit sizing, measured with the fonts' real metrics. The Text component uses
// it; layout groups use its preferred sizes.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/math/Color.h"
#include "platform/engine/math/Vector2.h"
#include "platform/engine/ui/UiTypes.h"

namespace engine {

class Font;

enum class FontStyle : std::uint8_t { Normal, Bold, Italic, BoldAndItalic };
enum class HorizontalWrapMode : std::uint8_t { Wrap, Overflow };
enum class VerticalWrapMode : std::uint8_t { Truncate, Overflow };

struct TextSettings {
    std::string font = "Arial.ttf";
    // Used for characters the font lacks, and when the font is missing.
    std::string fallbackFont = "DejaVuSans.ttf";
    int fontSize = 14;  // pixels (canvas units)
    FontStyle fontStyle = FontStyle::Normal;
    float lineSpacing = 1.f;  // multiplies the font's line height
    TextAnchor alignment = TextAnchor::UpperLeft;
    bool richText = true;
    HorizontalWrapMode horizontalOverflow = HorizontalWrapMode::Wrap;
    VerticalWrapMode verticalOverflow = VerticalWrapMode::Truncate;
    bool bestFit = false;  // the largest size in [minSize, maxSize] at which the text fits
    int minSize = 10;
    int maxSize = 40;
    Color color = Color::White();

    bool operator==(const TextSettings&) const = default;
};

struct LaidGlyph {
    std::uint32_t codepoint = 0;
    int glyph = 0;
    int font = 0;      // index into TextLayoutResult::fonts
    Vector2 position;  // pen position on the baseline, from the box's lower-left corner
    float size = 0.f;  // pixels
    float advance = 0.f;
    Color color;            // the rich-text colour, or the settings' colour
    bool hasColor = false;  // a <color> tag set it
    bool syntheticBold = false;
    bool syntheticItalic = false;
};

struct TextLayoutResult {
    std::vector<LaidGlyph> glyphs;
    std::vector<std::shared_ptr<const Font>> fonts;
    int fontSize = 0;        // the size used (differs from the setting under best fit)
    float width = 0.f;       // widest line
    float height = 0.f;      // all kept lines
    int lineCount = 0;       // kept lines
    bool truncated = false;  // lines were dropped to fit the box
};

class TextLayout {
public:
    // Lays `text` out in a box of `boxSize` canvas units.
    static TextLayoutResult Layout(std::string_view text, const TextSettings& settings, Vector2 boxSize);
    // The width of the widest line without wrapping.
    static float PreferredWidth(std::string_view text, const TextSettings& settings);
    // The height when wrapped at `width`, nothing truncated.
    static float PreferredHeight(std::string_view text, const TextSettings& settings, float width);
};

}  // namespace engine
