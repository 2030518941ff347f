#pragma once
// MeshCollider: a CollisionMesh, either as its triangles (static colliders and a kinematic
// body's only collider) or as the convex hull of its vertices (Convex, and always on dynamic
// bodies and bodies with several colliders: triangle soups cannot be simulated as moving solids).
// The mesh is in the object's local space and scales with it.

#include <memory>

#include "platform/engine/physics/Collider.h"
#include "platform/engine/physics/CollisionMesh.h"

namespace engine {

class MeshCollider final : public Collider {
public:
    const std::shared_ptr<const CollisionMesh>& Mesh() const { return mesh_; }
    // Null clears the shape (the collider then touches nothing).
    void SetMesh(std::shared_ptr<const CollisionMesh> mesh);
    bool Convex() const { return convex_; }
    void SetConvex(bool convex);

private:
    void BuildShape(const Vector3& scale, bool convexOnly, detail::ShapeBuild& out) const override;

    std::shared_ptr<const CollisionMesh> mesh_;
    bool convex_ = false;
};

}  // namespace engine
