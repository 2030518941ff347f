#pragma once
// Small value types shared by the UI components.

#include <cstdint>

#include "platform/engine/math/Vector2.h"

namespace engine {

// Where content sits in a box, numbered 0..8 row by row from the top-left.
enum class TextAnchor : std::uint8_t {
    UpperLeft = 0,
    UpperCenter = 1,
    UpperRight = 2,
    MiddleLeft = 3,
    MiddleCenter = 4,
    MiddleRight = 5,
    LowerLeft = 6,
    LowerCenter = 7,
    LowerRight = 8,
};

// 0 for left, 0.5 for centre, 1 for right.
constexpr float HorizontalFraction(TextAnchor a) {
    return static_cast<float>(static_cast<int>(a) % 3) * 0.5f;
}
// 0 for top, 0.5 for middle, 1 for bottom (measured downwards from the top).
constexpr float VerticalFractionFromTop(TextAnchor a) {
    return static_cast<float>(static_cast<int>(a) / 3) * 0.5f;
}
// An anchor number outside 0..8 becomes UpperLeft.
constexpr TextAnchor TextAnchorFromInt(int value) {
    return value >= 0 && value <= 8 ? static_cast<TextAnchor>(value) : TextAnchor::UpperLeft;
}

// Inner margins in canvas units.
struct RectOffset {
    float left = 0.f;
    float right = 0.f;
    float top = 0.f;
    float bottom = 0.f;

    constexpr float Horizontal() const { return left + right; }
    constexpr float Vertical() const { return top + bottom; }
    static constexpr RectOffset All(float v) { return {v, v, v, v}; }
};

}  // namespace engine
