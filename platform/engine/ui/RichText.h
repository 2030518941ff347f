#pragma once
// Rich text: inline style tags in a text, and the helpers to handle outside text safely.
//
// Tags: <b>…</b>, <i>…</i>, <color=#RRGGBB>…</color> (also #RGB, #RRGGBBAA and colour names, quoted
// or not), <size=N>…</size> (N pixels, 1..kMaxSize, scaled with the text's own size under best fit).
// Parsing never fails: a tag that is malformed, unknown, too long, too deeply nested, or a closing
// tag with nothing open to close is shown as literal text.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/math/Color.h"

namespace engine {

struct StyledChar {
    std::uint32_t codepoint = 0;
    bool bold = false;
    bool italic = false;
    bool hasColor = false;
    Color color;
    float sizeScale = 1.f;  // relative to the text's font size
};

class RichText {
public:
    static constexpr int kMaxDepth = 32;      // open tags at once
    static constexpr int kMaxTagLength = 64;  // characters between '<' and '>'
    static constexpr int kMaxSize = 500;      // pixels

    // The characters of `utf8` with their styles. With `parseTags` false every character is literal.
    // `baseSize` (pixels, > 0) converts <size=N> into a scale.
    static std::vector<StyledChar> Parse(std::string_view utf8, bool parseTags, float baseSize);

    // Makes outside text (a player's name, a chat line) show literally inside rich text: each '<'
    // is followed by an invisible zero-width space, so no tag can start there.
    static std::string Escape(std::string_view text);
    // The text as it shows, without tags.
    static std::string StripTags(std::string_view utf8);
};

// Code points of UTF-8 text; malformed sequences become U+FFFD.
std::vector<std::uint32_t> DecodeUtf8(std::string_view utf8);
void AppendUtf8(std::string& out, std::uint32_t codepoint);

}  // namespace engine
