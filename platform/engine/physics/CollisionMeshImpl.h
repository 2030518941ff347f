#pragma once
// Internal to the physics module: the Bullet side of a CollisionMesh.

#include <btBulletCollisionCommon.h>

#include <memory>

#include "platform/engine/physics/CollisionMesh.h"

namespace engine {

struct CollisionMesh::Impl {
    std::unique_ptr<btTriangleIndexVertexArray> triangles;  // reads the mesh's vectors in place
    std::unique_ptr<btBvhTriangleMeshShape> bvh;            // shared by every collider using the mesh
    Bounds bounds;
};

}  // namespace engine
