#pragma once
// CapsuleCollider: a cylinder with hemispherical ends along one local axis. Height is the total
// length tip to tip (never less than 2 * radius), centred on `Center` (object local space).
// Everything may change at run time (a crouching character changes height and centre every
// frame it needs to); setting a value that does not change it costs nothing.

#include "platform/engine/physics/Collider.h"

namespace engine {

class CapsuleCollider final : public Collider {
public:
    enum Axis : int { X = 0, Y = 1, Z = 2 };

    const Vector3& Center() const { return center_; }
    void SetCenter(const Vector3& center);
    // Metres, >= 0; 0 is tolerated (a very thin rod). Negative / non-finite values are refused.
    float Radius() const { return radius_; }
    void SetRadius(float radius);
    // Metres, >= 0.
    float Height() const { return height_; }
    void SetHeight(float height);
    // 0 = X, 1 = Y (default), 2 = Z; others are refused.
    int Direction() const { return direction_; }
    void SetDirection(int axis);

private:
    void BuildShape(const Vector3& scale, bool convexOnly, detail::ShapeBuild& out) const override;

    Vector3 center_{};
    float radius_ = 0.5f;
    float height_ = 2.f;
    int direction_ = Y;
};

}  // namespace engine
