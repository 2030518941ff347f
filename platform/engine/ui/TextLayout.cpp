/*
 * Turns styled text into positioned glyphs and measures its preferred size. Parsed characters go
 * through Shaper, which picks a face and an advance for each one it keeps, then BreakLines, which
 * cuts index ranges, and Measure, which adds line metrics. Layout repeats that path for best fit,
 * then truncates and aligns the result. Glyphs refer to faces by index into the Shaper's list, so
 * the glyphs and that list must come from the same Shaper.
 */
#include "platform/engine/ui/TextLayout.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/ui/Font.h"
#include "platform/engine/ui/RichText.h"

namespace engine {

namespace {

// Shape drops these characters, so they draw nothing and also offer no place to break a line.
bool IsZeroWidth(std::uint32_t cp) {
    return cp == 0x200B || cp == 0x200C || cp == 0x200D || cp == 0xFEFF;
}
// A no-break space (0xA0) is not listed, so lines do not break at it.
bool IsSpace(std::uint32_t cp) {
    return cp == ' ' || cp == '\t' || cp == 0x3000;
}

// A character resolved to a face and measured at a given base size.
struct Shaped {
    // Keeps the original character: a tab is measured with the space glyph but still reads as a
    // tab here, so IsSpace recognises it.
    std::uint32_t codepoint = 0;
    bool newline = false;
    int font = 0;
    int glyph = 0;
    float size = 0.f;
    float advance = 0.f;  // kerning with the previous character included
    Color color;
    bool hasColor = false;
    bool syntheticBold = false;
    bool syntheticItalic = false;
};

struct Line {
    // The space or newline that caused a break lies in neither neighbouring line.
    std::size_t begin = 0, end = 0;  // [begin, end) into the shaped characters
    float width = 0.f;
    float ascent = 0.f;
    float height = 0.f;
};

// Holds a reference to the settings, which must outlive it. The face list only grows, so font
// indices stay valid across repeated Shape calls, as in the best-fit search.
class Shaper {
public:
    explicit Shaper(const TextSettings& s) : settings_(s) {
        FontLibrary& library = FontLibrary::Current();
        regular_ = library.Load(s.font);
        fallback_ = library.Load(s.fallbackFont);
        // The requested font comes first, then the fallback, then the library's default. If all
        // are null, Usable is false and callers must stop before Shape or Measure, which
        // dereference the face.
        if (!regular_) regular_ = fallback_ ? fallback_ : library.Default();
    }

    bool Usable() const { return regular_ != nullptr; }
    const std::vector<std::shared_ptr<const Font>>& Fonts() const { return fonts_; }
    std::shared_ptr<const Font> Primary() const { return regular_; }

    std::vector<Shaped> Shape(const std::vector<StyledChar>& chars, float baseSize) {
        std::vector<Shaped> out;
        out.reserve(chars.size());
        const bool styleBold =
            settings_.fontStyle == FontStyle::Bold || settings_.fontStyle == FontStyle::BoldAndItalic;
        const bool styleItalic =
            settings_.fontStyle == FontStyle::Italic || settings_.fontStyle == FontStyle::BoldAndItalic;
        std::size_t previous = static_cast<std::size_t>(-1);  // index of the last measured character
        for (const StyledChar& c : chars) {
            Shaped s;
            s.codepoint = c.codepoint;
            if (c.codepoint == '\n') {
                s.newline = true;
                out.push_back(s);
                // Kerning must not reach across a line break.
                previous = static_cast<std::size_t>(-1);
                continue;
            }
            // Skipped characters leave no entry, so indices into the result differ from indices
            // into the input. Dropping '\r' makes "\r\n" a single break. The previous index is
            // kept, so the characters on either side can still kern.
            if (IsZeroWidth(c.codepoint) || c.codepoint == '\r' ||
                (c.codepoint < 0x20 && c.codepoint != '\t'))
                continue;
            const bool bold = styleBold || c.bold;
            const bool italic = styleItalic || c.italic;
            const std::uint32_t cp = c.codepoint == '\t' ? ' ' : c.codepoint;
            Pick(cp, bold, italic, s);
            s.size = baseSize * c.sizeScale;
            s.color = c.hasColor ? c.color : settings_.color;
            s.hasColor = c.hasColor;
            const Font& font = *fonts_[static_cast<std::size_t>(s.font)];
            // A tab is four spaces wide, not a jump to a tab stop: with a space advance of 4 it
            // takes 16.
            s.advance = font.Advance(s.glyph, s.size) * (c.codepoint == '\t' ? 4.f : 1.f);
            // Kerning belongs to a glyph pair of one face at one size, so a change of font or size
            // between two characters gets none.
            if (previous != static_cast<std::size_t>(-1) && out[previous].font == s.font &&
                out[previous].size == s.size)
                s.advance += font.Kerning(out[previous].glyph, s.glyph, s.size);
            out.push_back(s);
            previous = out.size() - 1;
        }
        return out;
    }

    float Ascent(const Shaped& s) const { return fonts_[static_cast<std::size_t>(s.font)]->Ascent(s.size); }
    float LineHeight(const Shaped& s) const {
        return fonts_[static_cast<std::size_t>(s.font)]->LineHeight(s.size);
    }

private:
    int IndexOf(const std::shared_ptr<const Font>& f) {
        for (std::size_t i = 0; i < fonts_.size(); ++i)
            if (fonts_[i] == f) return static_cast<int>(i);
        // Appending keeps the indices already handed out valid.
        fonts_.push_back(f);
        return static_cast<int>(fonts_.size() - 1);
    }

    // The styled face of the font, then of the fallback; without a styled face the regular one is
    // used and the style is left for the renderer to synthesise.
    void Pick(std::uint32_t cp, bool bold, bool italic, Shaped& s) {
        FontLibrary& library = FontLibrary::Current();
        const std::string* families[2] = {&settings_.font, &settings_.fallbackFont};
        const std::shared_ptr<const Font> regulars[2] = {regular_, fallback_};
        // Both faces of a family are tried before the next family. A bold character missing from
        // the main bold face but present in the main regular face uses the latter with synthetic
        // bold, even if the fallback has a real bold glyph.
        for (int k = 0; k < 2; ++k) {
            if (!regulars[k]) continue;
            std::shared_ptr<const Font> face =
                (bold || italic) ? library.Face(*families[k], bold, italic) : nullptr;
            if (face && face->HasGlyph(cp)) {
                s.font = IndexOf(face);
                s.glyph = face->GlyphIndex(cp);
                return;
            }
            if (regulars[k]->HasGlyph(cp)) {
                s.font = IndexOf(regulars[k]);
                s.glyph = regulars[k]->GlyphIndex(cp);
                s.syntheticBold = bold;
                s.syntheticItalic = italic;
                return;
            }
        }
        s.font = IndexOf(regular_);  // the missing-glyph box of the main face
        s.glyph = 0;
    }

    const TextSettings& settings_;
    std::shared_ptr<const Font> regular_;
    std::shared_ptr<const Font> fallback_;
    std::vector<std::shared_ptr<const Font>> fonts_;
};

float WidthOf(const std::vector<Shaped>& chars, std::size_t begin, std::size_t end) {
    // Trailing spaces do not count towards a line's width (alignment ignores them).
    while (end > begin && IsSpace(chars[end - 1].codepoint))
        --end;
    float w = 0.f;
    for (std::size_t i = begin; i < end; ++i)
        w += chars[i].advance;
    return w;
}

// Breaks greedily at the last space that fits. With advances of 10 and width 35, "ab cd" reaches
// 30 after the space; 'c' would make 40, so the first line is [0, 2) with width 20 and the next
// starts at index 3.
std::vector<Line> BreakLines(const std::vector<Shaped>& chars, bool wrap, float width) {
    std::vector<Line> lines;
    std::size_t start = 0;
    float pen = 0.f;
    std::size_t lastSpace = static_cast<std::size_t>(-1);
    auto close = [&](std::size_t end) {
        lines.push_back({start, end, WidthOf(chars, start, end), 0.f, 0.f});
    };
    for (std::size_t i = 0; i < chars.size(); ++i) {
        const Shaped& c = chars[i];
        if (c.newline) {
            close(i);
            start = i + 1;
            pen = 0.f;
            lastSpace = static_cast<std::size_t>(-1);
            continue;
        }
        // A line takes at least one character (i > start), so a box narrower than a glyph still
        // makes progress. Spaces never trigger a break; they may hang past the edge, as WidthOf
        // ignores them at the end. The small tolerance absorbs rounding in the summed advances.
        if (wrap && i > start && !IsSpace(c.codepoint) && pen + c.advance > width + 1e-3f) {
            if (lastSpace != static_cast<std::size_t>(-1) && lastSpace >= start) {
                close(lastSpace);
                start = lastSpace + 1;
            } else {
                close(i);  // one word wider than the box: break inside it
                start = i;
            }
            lastSpace = static_cast<std::size_t>(-1);
            pen = 0.f;
            // Characters already passed now belong to the new line, so their advances are counted
            // again. In "a bcd" with advances of 10 and width 35, the break comes at 'c', and 'b'
            // puts the pen back at 10.
            for (std::size_t k = start; k < i; ++k)
                pen += chars[k].advance;
        }
        if (IsSpace(c.codepoint)) lastSpace = i;
        pen += c.advance;
    }
    // The last line is closed even when empty: empty text gives one line, and "a\n" gives two.
    close(chars.size());
    return lines;
}

struct Measured {
    std::vector<Shaped> chars;
    std::vector<Line> lines;
    float width = 0.f;
    float height = 0.f;
};

Measured Measure(Shaper& shaper, const std::vector<StyledChar>& styled, const TextSettings& settings,
                 float size, bool wrap, float wrapWidth) {
    Measured m;
    m.chars = shaper.Shape(styled, size);
    m.lines = BreakLines(m.chars, wrap, wrapWidth);
    // An infinite or NaN spacing would spread into every line position, so it counts as 1.
    const float spacing = std::isfinite(settings.lineSpacing) ? settings.lineSpacing : 1.f;
    const Font& primary = *shaper.Primary();
    for (Line& line : m.lines) {
        // An empty line has no characters to measure and takes the main face's metrics, so blank
        // lines keep their height.
        line.ascent = primary.Ascent(size);
        float lineHeight = primary.LineHeight(size);
        if (line.end > line.begin) {
            // Starting from zero lets a line of small tagged text be shorter than a line at the
            // base size. The maxima then make room for the largest character on a shared baseline.
            line.ascent = 0.f;
            lineHeight = 0.f;
            for (std::size_t i = line.begin; i < line.end; ++i) {
                line.ascent = std::max(line.ascent, shaper.Ascent(m.chars[i]));
                lineHeight = std::max(lineHeight, shaper.LineHeight(m.chars[i]));
            }
        }
        // Spacing scales the step to the next line but not the ascent, so the offset from a line's
        // top to its baseline stays the same.
        line.height = lineHeight * spacing;
        m.width = std::max(m.width, line.width);
        m.height += line.height;
    }
    return m;
}

bool Fits(const Measured& m, const TextSettings& s, Vector2 box) {
    if (m.height > box.y + 1e-3f) return false;
    // Wrapping already handles the width, so only the height decides there; without wrapping the
    // widest line must fit too.
    return s.horizontalOverflow == HorizontalWrapMode::Wrap || m.width <= box.x + 1e-3f;
}

}  // namespace

TextLayoutResult TextLayout::Layout(std::string_view text, const TextSettings& settings, Vector2 box) {
    TextLayoutResult result;
    Shaper shaper(settings);
    if (!shaper.Usable()) return result;
    const bool wrap = settings.horizontalOverflow == HorizontalWrapMode::Wrap;
    int size = std::clamp(settings.fontSize, 1, RichText::kMaxSize);
    if (settings.bestFit) {
        // The largest size that fits; the smallest allowed one when none does.
        int lo = std::clamp(settings.minSize, 1, RichText::kMaxSize);
        // Using lo as the lower bound keeps the range valid: a maxSize below minSize leaves one
        // size to try.
        int hi = std::clamp(settings.maxSize, lo, RichText::kMaxSize);
        size = lo;
        // A binary search, which relies on larger sizes needing more room. For 10 to 40 it tries
        // 25; if that fits, 33; if that does not, 29. When nothing fits, size keeps its starting
        // value, the minimum.
        while (lo <= hi) {
            const int mid = (lo + hi) / 2;
            // Parsed again for each trial, because Parse receives the base size and Shape
            // multiplies each character's scale by that same size.
            const auto styled = RichText::Parse(text, settings.richText, static_cast<float>(mid));
            if (Fits(Measure(shaper, styled, settings, static_cast<float>(mid), wrap, box.x), settings,
                     box)) {
                size = mid;
                lo = mid + 1;
            } else {
                hi = mid - 1;
            }
        }
    }
    const auto styled = RichText::Parse(text, settings.richText, static_cast<float>(size));
    // Measured again because the last size tried may have been one that did not fit.
    Measured m = Measure(shaper, styled, settings, static_cast<float>(size), wrap, box.x);

    std::size_t kept = m.lines.size();
    float keptHeight = m.height;
    if (settings.verticalOverflow == VerticalWrapMode::Truncate) {
        float used = 0.f;
        kept = 0;
        for (const Line& line : m.lines) {
            // Whole lines are kept up to the first that does not fit. Lines of 16 in a box of 40
            // use 16, then 32; a third would reach 48, so two stay and truncated is set.
            if (used + line.height > box.y + 1e-3f) break;
            used += line.height;
            ++kept;
        }
        keptHeight = used;
        result.truncated = kept < m.lines.size();
    }

    result.fontSize = size;
    result.lineCount = static_cast<int>(kept);
    result.height = keptHeight;
    const float hFraction = HorizontalFraction(settings.alignment);
    // Only kept lines count for alignment. Box 40, height 32 and a fraction of 0.5 start the text
    // 4 below the top; a height of 60 gives -10, so the text overhangs at both ends.
    const float top = (box.y - keptHeight) * VerticalFractionFromTop(settings.alignment);
    float y = top;
    for (std::size_t l = 0; l < kept; ++l) {
        const Line& line = m.lines[l];
        result.width = std::max(result.width, line.width);
        float x = (box.x - line.width) * hFraction;
        // y runs down from the top of the box while glyph positions run up from its bottom: box
        // 40, y 4 and ascent 12 put the baseline at 24.
        const float baseline = box.y - (y + line.ascent);
        for (std::size_t i = line.begin; i < line.end; ++i) {
            const Shaped& c = m.chars[i];
            // Spaces produce no glyph but still move x along.
            if (!IsSpace(c.codepoint)) {
                LaidGlyph g;
                g.codepoint = c.codepoint;
                g.glyph = c.glyph;
                g.font = c.font;
                g.position = Vector2(x, baseline);
                g.size = c.size;
                g.advance = c.advance;
                g.color = c.color;
                g.hasColor = c.hasColor;
                g.syntheticBold = c.syntheticBold;
                g.syntheticItalic = c.syntheticItalic;
                result.glyphs.push_back(g);
            }
            x += c.advance;
        }
        y += line.height;
    }
    // Taken after shaping, when the list holds each face the glyphs index.
    result.fonts = shaper.Fonts();
    return result;
}

float TextLayout::PreferredWidth(std::string_view text, const TextSettings& settings) {
    Shaper shaper(settings);
    if (!shaper.Usable()) return 0.f;
    const float size = static_cast<float>(std::clamp(settings.fontSize, 1, RichText::kMaxSize));
    // Without wrapping the 0 width is unused. The size comes from fontSize even under best fit.
    return Measure(shaper, RichText::Parse(text, settings.richText, size), settings, size, false, 0.f).width;
}

float TextLayout::PreferredHeight(std::string_view text, const TextSettings& settings, float width) {
    Shaper shaper(settings);
    if (!shaper.Usable()) return 0.f;
    const float size = static_cast<float>(std::clamp(settings.fontSize, 1, RichText::kMaxSize));
    const bool wrap = settings.horizontalOverflow == HorizontalWrapMode::Wrap;
    return Measure(shaper, RichText::Parse(text, settings.richText, size), settings, size, wrap, width)
        .height;
}

}  // namespace engine
