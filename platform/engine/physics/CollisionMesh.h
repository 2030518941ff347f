#pragma once
// CollisionMesh: triangles for MeshCollider, shared by every collider that uses them (and by
// several worlds: it is immutable once made). The acceleration tree for triangle collisions is
// built once, in Create.

#include <memory>
#include <vector>

#include "platform/engine/math/Bounds.h"
#include "platform/engine/math/Vector3.h"

namespace engine {

class CollisionMesh {
public:
    // `indices` holds three vertex indices per triangle. A triangle's front (the side rays can
    // hit) is where Cross(b - a, c - a) points. Returns null, with an error line, when the data
    // is unusable (no triangles, an index out of range, a non-finite vertex).
    static std::shared_ptr<const CollisionMesh> Create(std::vector<Vector3> vertices,
                                                       std::vector<int> indices);

    ~CollisionMesh();
    CollisionMesh(const CollisionMesh&) = delete;
    CollisionMesh& operator=(const CollisionMesh&) = delete;

    const std::vector<Vector3>& Vertices() const { return vertices_; }
    const std::vector<int>& Indices() const { return indices_; }
    int TriangleCount() const { return static_cast<int>(indices_.size() / 3); }
    // Box around the vertices, in the mesh's own space.
    Bounds LocalBounds() const;

    struct Impl;
    const Impl& Internals() const { return *impl_; }

private:
    CollisionMesh() = default;

    std::vector<Vector3> vertices_;
    std::vector<int> indices_;
    std::unique_ptr<Impl> impl_;
};

}  // namespace engine
