/*
 * Turns UTF-8 text with inline tags into a flat list of characters that each carry their full
 * style. Parse decodes the text to code points, keeps a list of open tags and rebuilds the current
 * style from it whenever a tag is accepted. Refused tags fall through to the path for ordinary
 * characters. StripTags runs the same parser and encodes the characters again, so it drops exactly
 * the tags that Parse accepts.
 */
#include "platform/engine/ui/RichText.h"

#include <algorithm>

namespace engine {

namespace {

constexpr std::uint32_t kReplacement = 0xFFFD;

enum class TagKind : std::uint8_t { Bold, Italic, Color, Size };

struct OpenTag {
    TagKind kind;
    Color color;
    float sizeScale = 1.f;
};

struct ParsedTag {
    bool closing = false;
    TagKind kind = TagKind::Bold;
    Color color;
    float sizeScale = 1.f;
};

std::string Lower(std::string_view s) {
    std::string out(s);
    // Just ASCII capitals change, whatever the locale, so the bytes of multi-byte characters stay
    // intact.
    for (char& c : out)
        c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    return out;
}

std::string_view Unquote(std::string_view v) {
    // Quotes go only as a matching pair; a lone or mixed quote stays part of the value.
    if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front())
        return v.substr(1, v.size() - 2);
    return v;
}

// `body` is the text between '<' and '>'.
bool ParseTag(std::string_view body, float baseSize, ParsedTag& out) {
    if (body.empty()) return false;
    out.closing = body.front() == '/';
    if (out.closing) body.remove_prefix(1);
    const std::size_t eq = body.find('=');
    // Without '=', eq is npos and substr takes the whole body. Spaces are not trimmed, so a name
    // with a trailing space matches no tag.
    const std::string name = Lower(body.substr(0, eq));
    const bool hasValue = eq != std::string_view::npos;
    const std::string_view value = hasValue ? Unquote(body.substr(eq + 1)) : std::string_view();
    if (out.closing && hasValue) return false;
    if (name == "b" || name == "i") {
        if (hasValue) return false;
        out.kind = name == "b" ? TagKind::Bold : TagKind::Italic;
        return true;
    }
    if (name == "color") {
        out.kind = TagKind::Color;
        if (out.closing) return true;
        if (value.empty()) return false;
        return Color::TryParse(Lower(value), out.color);
    }
    if (name == "size") {
        out.kind = TagKind::Size;
        if (out.closing) return true;
        // Four digits at most keep the sum below 10000, so it cannot overflow before the range
        // check.
        if (value.empty() || value.size() > 4) return false;
        int pixels = 0;
        for (char c : value) {
            if (c < '0' || c > '9') return false;
            pixels = pixels * 10 + (c - '0');
        }
        if (pixels < 1 || pixels > RichText::kMaxSize) return false;
        // A size of 28 on a base of 14 gives scale 2. A base of zero or less counts as 1, which
        // avoids dividing by zero.
        out.sizeScale = static_cast<float>(pixels) / (baseSize > 0.f ? baseSize : 1.f);
        return true;
    }
    return false;
}

// Tags apply in opening order, so the innermost colour or size wins and the outer one returns once
// it closes. Sizes replace each other and do not multiply.
StyledChar StyleOf(const std::vector<OpenTag>& open) {
    StyledChar s;
    for (const OpenTag& t : open) {
        switch (t.kind) {
            case TagKind::Bold:
                s.bold = true;
                break;
            case TagKind::Italic:
                s.italic = true;
                break;
            case TagKind::Color:
                s.hasColor = true;
                s.color = t.color;
                break;
            case TagKind::Size:
                s.sizeScale = t.sizeScale;
                break;
        }
    }
    return s;
}

}  // namespace

// The first byte gives the length, and each following byte adds six bits: E2 82 AC becomes 0x20AC.
// An error skips one byte only, so valid text after it is still read, but one broken sequence may
// yield several replacement characters.
std::vector<std::uint32_t> DecodeUtf8(std::string_view s) {
    std::vector<std::uint32_t> out;
    out.reserve(s.size());
    std::size_t i = 0;
    while (i < s.size()) {
        const auto b0 = static_cast<unsigned char>(s[i]);
        int length = 0;
        std::uint32_t cp = 0;
        if (b0 < 0x80) {
            out.push_back(b0);
            ++i;
            continue;
        } else if ((b0 & 0xE0) == 0xC0) {
            length = 2;
            cp = b0 & 0x1F;
        } else if ((b0 & 0xF0) == 0xE0) {
            length = 3;
            cp = b0 & 0x0F;
        } else if ((b0 & 0xF8) == 0xF0) {
            length = 4;
            cp = b0 & 0x07;
        } else {
            out.push_back(kReplacement);
            ++i;
            continue;
        }
        // A sequence cut off by the end of the text must be caught here, or the loop below would
        // read past the end.
        if (i + static_cast<std::size_t>(length) > s.size()) {
            out.push_back(kReplacement);
            ++i;
            continue;
        }
        bool ok = true;
        for (int k = 1; k < length; ++k) {
            const auto b = static_cast<unsigned char>(s[i + static_cast<std::size_t>(k)]);
            if ((b & 0xC0) != 0x80) {
                ok = false;
                break;
            }
            cp = (cp << 6) | (b & 0x3F);
        }
        // Overlong forms, surrogates and values past U+10FFFF are malformed.
        static constexpr std::uint32_t kMinimum[5] = {0, 0, 0x80, 0x800, 0x10000};
        if (!ok || cp < kMinimum[length] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
            out.push_back(kReplacement);
            ++i;
            continue;
        }
        out.push_back(cp);
        i += static_cast<std::size_t>(length);
    }
    return out;
}

void AppendUtf8(std::string& out, std::uint32_t cp) {
    // A value UTF-8 cannot carry is written as the replacement character. As a two-byte case, 0xE9
    // becomes C3 A9.
    if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) cp = kReplacement;
    if (cp < 0x80) {
        out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}

std::vector<StyledChar> RichText::Parse(std::string_view utf8, bool parseTags, float baseSize) {
    const std::vector<std::uint32_t> cps = DecodeUtf8(utf8);
    std::vector<StyledChar> out;
    out.reserve(cps.size());
    std::vector<OpenTag> open;
    StyledChar style;
    for (std::size_t i = 0; i < cps.size(); ++i) {
        if (parseTags && cps[i] == '<') {
            // The tag body must be short printable ASCII up to the first '>'.
            std::string body;
            std::size_t j = i + 1;
            bool closed = false;
            // The <= lets the loop run once more after 64 characters, so a '>' right behind them
            // is still seen. A 65th character ends the search unclosed.
            for (; j < cps.size() && static_cast<int>(body.size()) <= kMaxTagLength; ++j) {
                if (cps[j] == '>') {
                    closed = true;
                    break;
                }
                // A second '<' also ends the search. The first is then literal and the second gets
                // its own try, so "<<b>" shows one '<' and turns bold on.
                if (cps[j] < 0x20 || cps[j] > 0x7E || cps[j] == '<') break;
                body.push_back(static_cast<char>(cps[j]));
            }
            ParsedTag tag;
            if (closed && static_cast<int>(body.size()) <= kMaxTagLength && ParseTag(body, baseSize, tag)) {
                bool accepted = false;
                if (!tag.closing) {
                    if (static_cast<int>(open.size()) < kMaxDepth) {
                        open.push_back({tag.kind, tag.color, tag.sizeScale});
                        accepted = true;
                    }
                } else {
                    // Closes the nearest open tag of its kind, even when others were opened after it.
                    for (std::size_t k = open.size(); k-- > 0;) {
                        // In "<b><i>x</b>y" only the bold entry is removed, so y stays italic.
                        if (open[k].kind == tag.kind) {
                            open.erase(open.begin() + static_cast<std::ptrdiff_t>(k));
                            accepted = true;
                            break;
                        }
                    }
                }
                if (accepted) {
                    style = StyleOf(open);
                    // j stands on the '>', and the loop's own ++i steps past it.
                    i = j;
                    continue;
                }
            }
        }
        // A refused tag also lands here: just its '<' is emitted, and the rest is scanned again as
        // ordinary text.
        StyledChar c = style;
        c.codepoint = cps[i];
        out.push_back(c);
    }
    return out;
}

std::string RichText::Escape(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        out.push_back(c);
        // The added character lies outside the printable ASCII that Parse allows in a tag, so the
        // scan stops at once and the '<' stays literal.
        if (c == '<') out += "\xE2\x80\x8B";  // U+200B
    }
    return out;
}

std::string RichText::StripTags(std::string_view utf8) {
    std::string out;
    // The base size affects only the scales, which are dropped here. Zero-width spaces added by
    // Escape remain in the result.
    for (const StyledChar& c : Parse(utf8, true, 14.f))
        AppendUtf8(out, c.codepoint);
    return out;
}

}  // namespace engine
