// Fuzz target for the text path that chat lines, nicknames and every label go through: the UTF-8
// decoder, the rich-text tag parser, escaping and stripping, and the layout that measures, wraps,
// truncates and best-fits the result with the real default fonts. Checked besides crashes and
// sanitizer reports:
// - the decoder gives only Unicode scalar values, and keeps well-formed text byte for byte;
// - tags never invent characters, and escaped text always shows literally;
// - layouts hold finite numbers, fit their box when truncating, and pick a best-fit size in range.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/ui/RichText.h"
#include "platform/engine/ui/TextLayout.h"
#include "tests/fuzz/FuzzSupport.h"

namespace {

constexpr const char* kTarget = "fuzz_rich_text";
constexpr float kBaseSize = 14.f;
constexpr float kSlack = 1e-3f;  // the layout's own tolerance when comparing with the box

std::vector<std::uint32_t> CodepointsOf(const std::vector<engine::StyledChar>& chars) {
    std::vector<std::uint32_t> out;
    out.reserve(chars.size());
    for (const engine::StyledChar& c : chars)
        out.push_back(c.codepoint);
    return out;
}

bool IsPlain(const engine::StyledChar& c) {
    return !c.bold && !c.italic && !c.hasColor && c.sizeScale == 1.f;
}

void CheckDecoder(std::string_view text, const std::vector<std::uint32_t>& cps) {
    if (cps.size() > text.size()) fuzz::Fail(kTarget, "more code points than bytes");
    std::string encoded;
    for (std::uint32_t cp : cps) {
        if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
            fuzz::Fail(kTarget, "decoded a non-scalar value");
        engine::AppendUtf8(encoded, cp);
    }
    if (engine::DecodeUtf8(encoded) != cps) fuzz::Fail(kTarget, "encoding the decoded text changes it");
    // Each malformed byte becomes three bytes of U+FFFD, so only well-formed text encodes back as it was.
    if (fuzz::IsWellFormedUtf8(text) != (encoded == text))
        fuzz::Fail(kTarget, "the decoder disagrees with the definition of well-formed UTF-8");
}

void CheckRichText(std::string_view text, const std::vector<std::uint32_t>& cps) {
    const std::vector<engine::StyledChar> literal = engine::RichText::Parse(text, false, kBaseSize);
    if (CodepointsOf(literal) != cps) fuzz::Fail(kTarget, "parsing without tags changes the characters");
    for (const engine::StyledChar& c : literal) {
        if (!IsPlain(c)) fuzz::Fail(kTarget, "parsing without tags styled a character");
    }

    const std::vector<engine::StyledChar> styled = engine::RichText::Parse(text, true, kBaseSize);
    // Tags only remove characters: what shows is the input with some runs taken out, in order.
    std::size_t next = 0;
    for (const engine::StyledChar& c : styled) {
        while (next < cps.size() && cps[next] != c.codepoint)
            ++next;
        if (next == cps.size()) fuzz::Fail(kTarget, "a tag produced a character that is not in the text");
        ++next;
        const float largest = static_cast<float>(engine::RichText::kMaxSize) / kBaseSize;
        if (!(c.sizeScale > 0.f && c.sizeScale <= largest)) fuzz::Fail(kTarget, "size scale out of range");
        if (!std::isfinite(c.color.r) || !std::isfinite(c.color.g) || !std::isfinite(c.color.b) ||
            !std::isfinite(c.color.a))
            fuzz::Fail(kTarget, "a colour tag gave a colour that is not finite");
    }

    std::string stripped;
    for (std::uint32_t cp : CodepointsOf(styled))
        engine::AppendUtf8(stripped, cp);
    if (engine::RichText::StripTags(text) != stripped) fuzz::Fail(kTarget, "StripTags differs from Parse");

    const std::string escaped = engine::RichText::Escape(text);
    const std::vector<engine::StyledChar> shown = engine::RichText::Parse(escaped, true, kBaseSize);
    if (CodepointsOf(shown) != engine::DecodeUtf8(escaped))
        fuzz::Fail(kTarget, "escaped text lost characters");
    for (const engine::StyledChar& c : shown) {
        if (!IsPlain(c)) fuzz::Fail(kTarget, "escaped text still applies a tag");
    }
}

struct LayoutCase {
    const char* name;
    engine::TextSettings settings;
    engine::Vector2 box;
};

engine::TextSettings Settings(engine::HorizontalWrapMode h, engine::VerticalWrapMode v, bool bestFit,
                              engine::TextAnchor alignment, int fontSize) {
    engine::TextSettings s;
    s.horizontalOverflow = h;
    s.verticalOverflow = v;
    s.bestFit = bestFit;
    s.alignment = alignment;
    s.fontSize = fontSize;
    return s;
}

const LayoutCase kLayouts[] = {
    {"chat line: wrapped, truncated, best fit",
     Settings(engine::HorizontalWrapMode::Wrap, engine::VerticalWrapMode::Truncate, true,
              engine::TextAnchor::UpperLeft, 14),
     {240.f, 48.f}},
    {"label: overflowing both ways, centred",
     Settings(engine::HorizontalWrapMode::Overflow, engine::VerticalWrapMode::Overflow, false,
              engine::TextAnchor::MiddleCenter, 18),
     {0.f, 0.f}},
    {"huge text in a tiny box",
     Settings(engine::HorizontalWrapMode::Wrap, engine::VerticalWrapMode::Truncate, false,
              engine::TextAnchor::LowerRight, 500),
     {1.f, 1.f}},
};

void CheckLayout(std::string_view text, std::size_t styledCount) {
    for (const LayoutCase& c : kLayouts) {
        const engine::TextLayoutResult r = engine::TextLayout::Layout(text, c.settings, c.box);
        const std::string where = std::string(" (") + c.name + ")";
        if (r.glyphs.size() > styledCount) fuzz::Fail(kTarget, "more glyphs than characters" + where);
        if (!std::isfinite(r.width) || !std::isfinite(r.height) || r.width < 0.f || r.height < 0.f)
            fuzz::Fail(kTarget, "layout size not finite or negative" + where);
        if (r.lineCount < 0) fuzz::Fail(kTarget, "negative line count" + where);
        if (c.settings.verticalOverflow == engine::VerticalWrapMode::Truncate && r.height > c.box.y + kSlack)
            fuzz::Fail(kTarget, "truncated layout is taller than its box" + where);
        if (c.settings.bestFit && !r.glyphs.empty() &&
            (r.fontSize < c.settings.minSize || r.fontSize > c.settings.maxSize))
            fuzz::Fail(kTarget, "best-fit size out of range" + where);
        for (const engine::LaidGlyph& g : r.glyphs) {
            if (g.font < 0 || static_cast<std::size_t>(g.font) >= r.fonts.size())
                fuzz::Fail(kTarget, "glyph names a font the result does not hold" + where);
            if (!std::isfinite(g.position.x) || !std::isfinite(g.position.y) || !std::isfinite(g.advance) ||
                !(g.size > 0.f && std::isfinite(g.size)))
                fuzz::Fail(kTarget, "glyph with a position, advance or size that is not finite" + where);
        }
        const float width = engine::TextLayout::PreferredWidth(text, c.settings);
        const float height = engine::TextLayout::PreferredHeight(text, c.settings, c.box.x);
        if (!std::isfinite(width) || !std::isfinite(height) || width < 0.f || height < 0.f)
            fuzz::Fail(kTarget, "preferred size not finite or negative" + where);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static fuzz::QuietWorld world;  // the font library is per world
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const std::vector<std::uint32_t> cps = engine::DecodeUtf8(text);
    CheckDecoder(text, cps);
    CheckRichText(text, cps);
    CheckLayout(text, engine::RichText::Parse(text, true, kBaseSize).size());
    return 0;
}
