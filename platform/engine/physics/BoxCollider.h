#pragma once
// BoxCollider: a box of `Size` metres (in the object's axes, scaled by its scale) around `Center`
// (a point in the object's local space).

#include "platform/engine/physics/Collider.h"

namespace engine {

class BoxCollider final : public Collider {
public:
    const Vector3& Center() const { return center_; }
    void SetCenter(const Vector3& center);
    // Negative components count as positive; non-finite sizes are refused.
    const Vector3& Size() const { return size_; }
    void SetSize(const Vector3& size);

private:
    void BuildShape(const Vector3& scale, bool convexOnly, detail::ShapeBuild& out) const override;

    Vector3 center_{};
    Vector3 size_{1.f, 1.f, 1.f};
};

}  // namespace engine
