/*
 * Checks a triangle list, takes over its buffers and builds the bounds and the Bullet triangle
 * shape with its search tree. Create is the entry point and returns null, after logging an error,
 * when the input is refused; nothing is constructed until all checks have passed.
 */
#include "platform/engine/physics/CollisionMesh.h"

#include <cmath>
#include <string>

#include "platform/engine/physics/BulletBridge.h"
#include "platform/engine/physics/CollisionMeshImpl.h"
#include "platform/engine/system/Log.h"

namespace engine {

static_assert(sizeof(Vector3) == 3 * sizeof(float), "Bullet reads the vertices in place");

// Defined here, where CollisionMeshImpl.h is included, so that the owned Impl is a complete type
// when deleted.
CollisionMesh::~CollisionMesh() = default;

std::shared_ptr<const CollisionMesh> CollisionMesh::Create(std::vector<Vector3> vertices,
                                                           std::vector<int> indices) {
    if (indices.empty() || indices.size() % 3 != 0) {
        Log::Error("CollisionMesh: refused a mesh whose index count is not a positive multiple of 3");
        return nullptr;
    }
    for (int i : indices) {
        if (i < 0 || static_cast<std::size_t>(i) >= vertices.size()) {
            Log::Error("CollisionMesh: refused a mesh with index " + std::to_string(i) + " out of range");
            return nullptr;
        }
    }
    // The checks above prove there is a vertex: at least one index exists and lies within range.
    Vector3 min = vertices.front();
    Vector3 max = vertices.front();
    // Covers unreferenced vertices too: one that is non-finite refuses the mesh, and a finite one
    // can widen the bounds.
    for (const Vector3& v : vertices) {
        if (!std::isfinite(v.x) || !std::isfinite(v.y) || !std::isfinite(v.z)) {
            Log::Error("CollisionMesh: refused a mesh with a non-finite vertex");
            return nullptr;
        }
        min = Vector3::Min(min, v);
        max = Vector3::Max(max, v);
    }
    std::shared_ptr<CollisionMesh> mesh(new CollisionMesh());
    // Moved into the mesh before Bullet is given their addresses; resizing either vector later
    // would leave it with dangling pointers.
    mesh->vertices_ = std::move(vertices);
    mesh->indices_ = std::move(indices);
    mesh->impl_ = std::make_unique<Impl>();
    Impl& impl = *mesh->impl_;
    impl.bounds.center = (min + max) * 0.5f;
    impl.bounds.extents = (max - min) * 0.5f;
    impl.triangles = std::make_unique<btTriangleIndexVertexArray>(
        mesh->TriangleCount(), mesh->indices_.data(), static_cast<int>(3 * sizeof(int)),
        static_cast<int>(mesh->vertices_.size()), reinterpret_cast<btScalar*>(mesh->vertices_.data()),
        static_cast<int>(sizeof(Vector3)));
    // Keeps a pointer to the triangle array, which must outlive it. The flags ask for quantized
    // bounds and for the tree to be built now.
    impl.bvh = std::make_unique<btBvhTriangleMeshShape>(impl.triangles.get(), true, true);
    return mesh;
}

Bounds CollisionMesh::LocalBounds() const {
    return impl_->bounds;
}

}  // namespace engine
