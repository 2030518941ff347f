#pragma once
// Colours: Color with float channels (nominally 0..1, not clamped, so HDR values pass through) and
// Color32 with 8-bit channels for vertex data and textures.

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/engine/math/Mathf.h"
#include "platform/engine/math/Vector4.h"

namespace engine {

struct Color32;

struct Color {
    float r = 0.f;
    float g = 0.f;
    float b = 0.f;
    float a = 0.f;

    // Default is (0, 0, 0, 0), transparent black.
    constexpr Color() = default;
    constexpr Color(float r_, float g_, float b_, float a_ = 1.f) : r(r_), g(g_), b(b_), a(a_) {}

    static constexpr Color White() { return {1.f, 1.f, 1.f, 1.f}; }
    static constexpr Color Black() { return {0.f, 0.f, 0.f, 1.f}; }
    static constexpr Color Red() { return {1.f, 0.f, 0.f, 1.f}; }
    static constexpr Color Green() { return {0.f, 1.f, 0.f, 1.f}; }
    static constexpr Color Blue() { return {0.f, 0.f, 1.f, 1.f}; }
    static constexpr Color Yellow() { return {1.f, 1.f, 0.f, 1.f}; }
    static constexpr Color Cyan() { return {0.f, 1.f, 1.f, 1.f}; }
    static constexpr Color Magenta() { return {1.f, 0.f, 1.f, 1.f}; }
    static constexpr Color Gray() { return {0.5f, 0.5f, 0.5f, 1.f}; }
    static constexpr Color Grey() { return Gray(); }
    static constexpr Color Clear() { return {0.f, 0.f, 0.f, 0.f}; }

    // Channels interpolated, t clamped to [0, 1].
    static constexpr Color Lerp(const Color& from, const Color& to, float t) {
        return LerpUnclamped(from, to, Mathf::Clamp01(t));
    }
    static constexpr Color LerpUnclamped(const Color& from, const Color& to, float t) {
        return {from.r + (to.r - from.r) * t, from.g + (to.g - from.g) * t, from.b + (to.b - from.b) * t,
                from.a + (to.a - from.a) * t};
    }

    // Parses "#RGB", "#RRGGBB", "#RRGGBBAA" (hex digits in either case; alpha 1 when absent) or one
    // of the lowercase names red, green, blue, white, black, yellow, cyan, magenta, grey, gray,
    // orange, purple, brown, lime, clear. Anything else (surrounding spaces included) returns false
    // and leaves out unchanged. Never throws.
    static bool TryParse(std::string_view text, Color& out);
    // "#RRGGBBAA", uppercase, each channel clamped to 0..1 and rounded to 8 bits; TryParse reads it
    // back.
    std::string ToHex() const;

    // Channels clamped to 0..1 and rounded to the nearest 8-bit value.
    Color32 ToColor32() const;
    static Color FromColor32(const Color32& c);

    constexpr Vector4 ToVector4() const { return {r, g, b, a}; }
    static constexpr Color FromVector4(const Vector4& v) { return {v.x, v.y, v.z, v.w}; }
};

struct Color32 {
    std::uint8_t r = 0;
    std::uint8_t g = 0;
    std::uint8_t b = 0;
    std::uint8_t a = 0;

    constexpr Color32() = default;
    constexpr Color32(std::uint8_t r_, std::uint8_t g_, std::uint8_t b_, std::uint8_t a_ = 255)
        : r(r_), g(g_), b(b_), a(a_) {}

    // Each channel divided by 255.
    constexpr Color ToColor() const { return {r / 255.f, g / 255.f, b / 255.f, a / 255.f}; }
    static Color32 FromColor(const Color& c) { return c.ToColor32(); }
};

constexpr Color operator+(const Color& x, const Color& y) {
    return {x.r + y.r, x.g + y.g, x.b + y.b, x.a + y.a};
}
constexpr Color operator-(const Color& x, const Color& y) {
    return {x.r - y.r, x.g - y.g, x.b - y.b, x.a - y.a};
}
// Channel-wise product (tinting).
constexpr Color operator*(const Color& x, const Color& y) {
    return {x.r * y.r, x.g * y.g, x.b * y.b, x.a * y.a};
}
// Every channel, alpha included, scaled.
constexpr Color operator*(const Color& c, float s) {
    return {c.r * s, c.g * s, c.b * s, c.a * s};
}
constexpr Color operator*(float s, const Color& c) {
    return c * s;
}
constexpr Color operator/(const Color& c, float s) {
    return {c.r / s, c.g / s, c.b / s, c.a / s};
}
constexpr bool operator==(const Color& x, const Color& y) {
    return x.r == y.r && x.g == y.g && x.b == y.b && x.a == y.a;
}
constexpr bool operator!=(const Color& x, const Color& y) {
    return !(x == y);
}

constexpr bool operator==(const Color32& x, const Color32& y) {
    return x.r == y.r && x.g == y.g && x.b == y.b && x.a == y.a;
}
constexpr bool operator!=(const Color32& x, const Color32& y) {
    return !(x == y);
}

}  // namespace engine
