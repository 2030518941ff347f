#pragma once
// Axis-aligned 2D rectangle: position (x, y) of its minimum corner and its size, in whatever units
// the caller uses (pixels for the screen, with Y up).

#include "platform/engine/math/Mathf.h"
#include "platform/engine/math/Vector2.h"

namespace engine {

struct Rect {
    float x = 0.f;
    float y = 0.f;
    float width = 0.f;
    float height = 0.f;

    constexpr Rect() = default;
    constexpr Rect(float x_, float y_, float width_, float height_)
        : x(x_), y(y_), width(width_), height(height_) {}
    constexpr Rect(const Vector2& position, const Vector2& size)
        : Rect(position.x, position.y, size.x, size.y) {}

    static constexpr Rect MinMaxRect(float xmin, float ymin, float xmax, float ymax) {
        return {xmin, ymin, xmax - xmin, ymax - ymin};
    }

    // Edges as stored: xMax() is x + width even for a negative width.
    constexpr float xMin() const { return x; }
    constexpr float yMin() const { return y; }
    constexpr float xMax() const { return x + width; }
    constexpr float yMax() const { return y + height; }
    constexpr Vector2 min() const { return {xMin(), yMin()}; }
    constexpr Vector2 max() const { return {xMax(), yMax()}; }
    constexpr Vector2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
    constexpr Vector2 size() const { return {width, height}; }
    constexpr Vector2 position() const { return {x, y}; }

    // Half-open: the minimum edges are inside, the maximum edges are not, so rects tiling a grid
    // claim each point once. A negative width or height is read as the same rect mirrored.
    constexpr bool Contains(const Vector2& p) const {
        const float x0 = Mathf::Min(xMin(), xMax()), x1 = Mathf::Max(xMin(), xMax());
        const float y0 = Mathf::Min(yMin(), yMax()), y1 = Mathf::Max(yMin(), yMax());
        return p.x >= x0 && p.x < x1 && p.y >= y0 && p.y < y1;
    }
    // True when the interiors overlap (rects that only touch do not). Negative sizes as above.
    constexpr bool Overlaps(const Rect& o) const {
        const Rect a = Normalized();
        const Rect b = o.Normalized();
        return b.xMax() > a.xMin() && b.xMin() < a.xMax() && b.yMax() > a.yMin() && b.yMin() < a.yMax();
    }
    // The same area with non-negative width and height.
    constexpr Rect Normalized() const {
        return MinMaxRect(Mathf::Min(xMin(), xMax()), Mathf::Min(yMin(), yMax()), Mathf::Max(xMin(), xMax()),
                          Mathf::Max(yMin(), yMax()));
    }

    // The overlap of a and b. False, with out set to the zero rect, when their interiors do not
    // overlap.
    static constexpr bool Intersection(const Rect& a, const Rect& b, Rect& out) {
        if (!a.Overlaps(b)) {
            out = Rect{};
            return false;
        }
        const Rect na = a.Normalized();
        const Rect nb = b.Normalized();
        out = MinMaxRect(Mathf::Max(na.xMin(), nb.xMin()), Mathf::Max(na.yMin(), nb.yMin()),
                         Mathf::Min(na.xMax(), nb.xMax()), Mathf::Min(na.yMax(), nb.yMax()));
        return true;
    }
};

constexpr bool operator==(const Rect& a, const Rect& b) {
    return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
}
constexpr bool operator!=(const Rect& a, const Rect& b) {
    return !(a == b);
}

}  // namespace engine
