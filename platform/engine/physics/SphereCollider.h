#pragma once
// SphereCollider: a sphere of `Radius` metres around `Center` (object local space). The radius
// scales with the largest axis of the object's scale.

#include "platform/engine/physics/Collider.h"

namespace engine {

class SphereCollider final : public Collider {
public:
    const Vector3& Center() const { return center_; }
    void SetCenter(const Vector3& center);
    // Metres, >= 0 (0 is tolerated: a tiny sphere); negative and non-finite values are refused.
    float Radius() const { return radius_; }
    void SetRadius(float radius);

private:
    void BuildShape(const Vector3& scale, bool convexOnly, detail::ShapeBuild& out) const override;

    Vector3 center_{};
    float radius_ = 0.5f;
};

}  // namespace engine
