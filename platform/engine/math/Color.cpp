/*
 * Converts colours between float channels, 8-bit channels and text. Parsing sends text starting
 * with '#' to the hex reader and looks up everything else in a fixed name table. Formatting goes
 * the other way, through the clamped 8-bit form, so values outside 0..1 and finer steps are lost
 * in the text.
 */
#include "platform/engine/math/Color.h"

#include <cmath>

namespace engine {

namespace {

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// The caller must pass 3, 6 or 8 digits: values has room for eight, and the length selects the
// layout. out is written only once every digit has proved valid.
bool ParseHex(std::string_view digits, Color& out) {
    int values[8] = {};
    for (std::size_t i = 0; i < digits.size(); ++i) {
        values[i] = HexDigit(digits[i]);
        if (values[i] < 0) return false;
    }
    Color32 c;
    if (digits.size() == 3) {
        // Each digit stands for a doubled pair: #F80 is #FF8800.
        c = Color32(static_cast<std::uint8_t>(values[0] * 17), static_cast<std::uint8_t>(values[1] * 17),
                    static_cast<std::uint8_t>(values[2] * 17));
    } else {
        // Joins two digits into a byte, high one first: "80" gives 8 * 16 + 0 = 128.
        const auto pair = [&values](int i) {
            return static_cast<std::uint8_t>(values[i] * 16 + values[i + 1]);
        };
        c = Color32(pair(0), pair(2), pair(4), digits.size() == 8 ? pair(6) : std::uint8_t{255});
    }
    out = c.ToColor();
    return true;
}

struct NamedColor {
    std::string_view name;
    Color color;
};

// Names with a constant above use it exactly; the rest are the common web values.
constexpr NamedColor kNamedColors[] = {
    {"red", Color::Red()},
    {"green", Color::Green()},
    {"blue", Color::Blue()},
    {"white", Color::White()},
    {"black", Color::Black()},
    {"yellow", Color::Yellow()},
    {"cyan", Color::Cyan()},
    {"magenta", Color::Magenta()},
    {"grey", Color::Gray()},
    {"gray", Color::Gray()},
    {"orange", Color32(255, 165, 0).ToColor()},
    {"purple", Color32(128, 0, 128).ToColor()},
    {"brown", Color32(165, 42, 42).ToColor()},
    {"lime", Color32(0, 255, 0).ToColor()},
    {"clear", Color::Clear()},
};

std::uint8_t ToByte(float channel) {
    // NaN compares false both ways and ends at 0.
    const float clamped = channel >= 1.f ? 1.f : (channel > 0.f ? channel : 0.f);
    return static_cast<std::uint8_t>(std::lround(clamped * 255.f));
}

}  // namespace

bool Color::TryParse(std::string_view text, Color& out) {
    if (!text.empty() && text.front() == '#') {
        const std::string_view digits = text.substr(1);
        if (digits.size() != 3 && digits.size() != 6 && digits.size() != 8) return false;
        return ParseHex(digits, out);
    }
    // The match is exact and case-sensitive, so "Red" fails; empty text also ends up here and
    // matches nothing.
    for (const NamedColor& named : kNamedColors) {
        if (named.name == text) {
            out = named.color;
            return true;
        }
    }
    return false;
}

std::string Color::ToHex() const {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    const Color32 c = ToColor32();
    std::string hex = "#";
    for (std::uint8_t channel : {c.r, c.g, c.b, c.a}) {
        // High four bits first, then the low four: 128 is written as "80".
        hex += kDigits[channel >> 4];
        hex += kDigits[channel & 0xF];
    }
    return hex;
}

Color32 Color::ToColor32() const {
    return {ToByte(r), ToByte(g), ToByte(b), ToByte(a)};
}

Color Color::FromColor32(const Color32& c) {
    return c.ToColor();
}

}  // namespace engine
