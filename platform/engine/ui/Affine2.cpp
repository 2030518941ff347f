/*
 * Builds placement maps from translation, rotation and scale, and inverts them through the
 * determinant, with one shared test for degenerate maps.
 */
#include "platform/engine/ui/Affine2.h"

#include <cmath>

namespace engine {

Affine2 Affine2::TRS(Vector2 translation, const Quaternion& rotation, Vector2 scale) {
    Affine2 m;
    m.tx = translation.x;
    m.ty = translation.y;
    if (rotation.x == 0.f && rotation.y == 0.f && rotation.z == 0.f) {
        m.a = scale.x;
        m.d = scale.y;
        return m;
    }
    // Only x and y of the turned axes are kept, which is the projection: a 60 degree turn about Y
    // with scale.x 2 gives a = 1.
    const Vector3 ax = rotation * Vector3(1.f, 0.f, 0.f);
    const Vector3 ay = rotation * Vector3(0.f, 1.f, 0.f);
    m.a = ax.x * scale.x;
    m.b = ax.y * scale.x;
    m.c = ay.x * scale.y;
    m.d = ay.y * scale.y;
    return m;
}

bool Affine2::Invertible() const {
    const float det = Determinant();
    // A NaN determinant fails the comparison, so it counts as degenerate too.
    return std::fabs(det) > 1e-12f && std::isfinite(det);
}

bool Affine2::Invert(Affine2& out) const {
    const float det = Determinant();
    if (!Invertible()) return false;
    const float inv = 1.f / det;
    // `out` must be a different object from this map, because `a` is read again after out.a is
    // written.
    out.a = d * inv;
    out.b = -b * inv;
    out.c = -c * inv;
    out.d = a * inv;
    // Needs the inverted linear part above: scale 2 with tx 10 gives out.a 0.5 and out.tx -5.
    out.tx = -(out.a * tx + out.c * ty);
    out.ty = -(out.b * tx + out.d * ty);
    return true;
}

}  // namespace engine
