#pragma once
// What a renderer needs to draw a canvas, built headless by the UI each frame: a flat list of
// items in drawing order (first drawn first), every position already in screen pixels (origin
// bottom-left, y up). Each item carries the clip rectangle of the masks above it.

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/engine/math/Color.h"
#include "platform/engine/math/Rect.h"
#include "platform/engine/math/Vector2.h"

namespace engine {

class Font;
class Sprite;

enum class DrawItemKind : std::uint8_t { Rect, Text };

enum class FillMethod : std::uint8_t { Horizontal, Vertical, Radial90, Radial180, Radial360 };

struct UiVertex {
    Vector2 position;  // screen pixels
    Vector2 uv;        // 0..1 over the sprite (v up)
};

// An image: its rectangle, colour and sprite, and the triangles that cover the visible (filled)
// part. A full, unrotated image gives two triangles over `corners`.
struct RectDraw {
    std::array<Vector2, 4> corners{};      // bottom-left, top-left, top-right, bottom-right
    std::shared_ptr<const Sprite> sprite;  // null: a plain coloured rectangle
    bool filled = false;
    FillMethod fillMethod = FillMethod::Horizontal;
    float fillAmount = 1.f;
    bool mirrorX = false;
    bool mirrorY = false;
    std::vector<UiVertex> triangles;  // three vertices per triangle
};

// One glyph of a text run: where its pen position on the baseline lands and how it looks.
struct GlyphDraw {
    std::uint32_t codepoint = 0;
    int glyphIndex = 0;  // in fonts[fontIndex]
    int fontIndex = 0;
    Vector2 position;       // screen pixels: the pen position on the baseline
    float pixelSize = 0.f;  // font size in screen pixels (canvas scale applied)
    Color color;
    bool bold = false;    // true when the face is regular and bold must be synthesised
    bool italic = false;  // likewise for slanting
};

struct TextDraw {
    std::vector<std::shared_ptr<const Font>> fonts;
    std::vector<GlyphDraw> glyphs;
    // Screen directions of the text's x and y axes (unit length for an unrotated, unscaled canvas
    // element times the canvas scale): a renderer uses them to rotate glyph quads.
    Vector2 axisX{1.f, 0.f};
    Vector2 axisY{0.f, 1.f};
};

struct DrawItem {
    DrawItemKind kind = DrawItemKind::Rect;
    int sourceInstanceId = 0;  // the GameObject the item came from
    Color color;               // final colour: graphic colour × transition tint × canvas-group alpha
    bool clipped = false;
    Rect clip{};    // screen pixels; meaningful when `clipped`
    RectDraw rect;  // kind == Rect
    TextDraw text;  // kind == Text
};

struct DrawList {
    int sortingOrder = 0;
    std::vector<DrawItem> items;
};

}  // namespace engine
