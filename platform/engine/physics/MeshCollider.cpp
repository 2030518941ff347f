/*
 * Turns a shared CollisionMesh into a Bullet shape, as a hull with its own points or as a scaled
 * view of the mesh's one triangle tree. The setters compare first, so an unchanged value does not
 * trigger ShapeChanged.
 */
#include "platform/engine/physics/MeshCollider.h"

#include <BulletCollision/CollisionShapes/btScaledBvhTriangleMeshShape.h>

#include "platform/engine/physics/BulletBridge.h"
#include "platform/engine/physics/CollisionMeshImpl.h"
#include "platform/engine/physics/ShapeMath.h"

namespace engine {

void MeshCollider::SetMesh(std::shared_ptr<const CollisionMesh> mesh) {
    if (mesh == mesh_) return;
    mesh_ = std::move(mesh);
    ShapeChanged();
}

void MeshCollider::SetConvex(bool convex) {
    if (convex == convex_) return;
    convex_ = convex;
    ShapeChanged();
}

void MeshCollider::BuildShape(const Vector3& scale, bool convexOnly, detail::ShapeBuild& out) const {
    if (!mesh_) return;
    const Bounds local = mesh_->LocalBounds();
    const Vector3 size = Vector3::Scale(local.size(), detail::AbsScale(scale));
    // This is the scaled box's volume, even for a hull. A flat 10 x 0 x 10 mesh gives 0, raised to
    // 1e-9 to stay positive.
    out.volume = std::max(size.x * size.y * size.z, 1e-9f);
    if (convex_ || convexOnly) {
        auto hull = std::make_unique<btConvexHullShape>();
        for (const Vector3& v : mesh_->Vertices())
            hull->addPoint(detail::ToBt(v), false);
        // The margin first: the cached box includes it. Scaling recomputes the box.
        hull->setMargin(PhysicsTunables::kHullMargin);
        hull->optimizeConvexHull();
        hull->setLocalScaling(detail::ToBt(detail::AbsScale(scale)));
        out.shape = std::move(hull);
        return;
    }
    out.shape = std::make_unique<btScaledBvhTriangleMeshShape>(mesh_->Internals().bvh.get(),
                                                               detail::ToBt(detail::AbsScale(scale)));
    // The scaled shape holds a raw pointer to the mesh's tree, so the mesh must outlive it. The
    // hull copied its points and needs no such hold.
    out.keepAlive = mesh_;
    out.concave = true;
}

}  // namespace engine
