#pragma once
// A 2D affine map, the placement of a UI rectangle on the screen:
//   x' = a·x + c·y + tx,   y' = b·x + d·y + ty
// The UI composes these instead of 4x4 matrices: the layout pass builds one per element per
// frame, and hit testing applies the inverse.

#include "platform/engine/math/Quaternion.h"
#include "platform/engine/math/Vector2.h"

namespace engine {

struct Affine2 {
    float a = 1.f, b = 0.f, c = 0.f, d = 1.f, tx = 0.f, ty = 0.f;

    static constexpr Affine2 Identity() { return {}; }
    static constexpr Affine2 Translation(Vector2 t) { return {1.f, 0.f, 0.f, 1.f, t.x, t.y}; }
    static constexpr Affine2 Scaling(Vector2 s) { return {s.x, 0.f, 0.f, s.y, 0.f, 0.f}; }
    // Translate · rotate · scale. A 3D rotation is projected onto the screen plane (orthographic), so a
    // rectangle tilted about X or Y appears squashed, as it would in an overlay.
    static Affine2 TRS(Vector2 translation, const Quaternion& rotation, Vector2 scale);

    constexpr Vector2 Apply(Vector2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    constexpr Vector2 ApplyVector(Vector2 v) const { return {a * v.x + c * v.y, b * v.x + d * v.y}; }
    constexpr float Determinant() const { return a * d - b * c; }
    // False (and `out` unchanged) when the map is degenerate (a zero scale).
    bool Invert(Affine2& out) const;
    // Whether Invert succeeds.
    bool Invertible() const;

    // (this · o)(p) = this(o(p)).
    constexpr Affine2 operator*(const Affine2& o) const {
        return {a * o.a + c * o.b, b * o.a + d * o.b,        a * o.c + c * o.d,
                b * o.c + d * o.d, a * o.tx + c * o.ty + tx, b * o.tx + d * o.ty + ty};
    }
};

}  // namespace engine
