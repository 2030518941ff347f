/*
 * Links a collider component to the physics world and answers bounds and ray queries about its
 * single shape. Enabling adds it to the world and disabling removes it; in between, record_ points
 * to the world's entry with the built shape and the body. Setters store their value first and
 * notify the world only while that record exists. PhysicsWorld sets record_, so code here tests it
 * before use.
 */
#include "platform/engine/physics/Collider.h"

#include "platform/engine/core/GameObject.h"
#include "platform/engine/physics/PhysicsWorld.h"
#include "platform/engine/physics/Rigidbody.h"

#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>

#include <algorithm>
#include <cmath>

#include "platform/engine/physics/PhysicsTunables.h"

namespace engine {

Collider::~Collider() {
    // A record still present means the world refers to this object, so it must be removed before
    // the memory goes. TryGet may give null, and then there is nothing to remove from.
    if (record_) {
        if (auto* world = detail::PhysicsWorld::TryGet()) world->RemoveCollider(*this);
    }
}

void Collider::OnEnable() {
    detail::PhysicsWorld::Get().AddCollider(*this);
}

void Collider::OnDisable() {
    if (auto* world = detail::PhysicsWorld::TryGet()) world->RemoveCollider(*this);
}

void Collider::SetIsTrigger(bool trigger) {
    if (trigger_ == trigger) return;
    trigger_ = trigger;
    if (record_) detail::PhysicsWorld::Get().ColliderChanged(*this, detail::PhysicsWorld::Change::Trigger);
}

void Collider::SetMaterial(const PhysicMaterial& material) {
    if (material_ == material) return;
    material_ = material;
    if (record_) detail::PhysicsWorld::Get().ColliderChanged(*this, detail::PhysicsWorld::Change::Material);
}

void Collider::ShapeChanged() {
    if (record_) detail::PhysicsWorld::Get().ColliderChanged(*this, detail::PhysicsWorld::Change::Shape);
}

Rigidbody* Collider::AttachedRigidbody() const {
    // Null when unregistered or when the record has no body, which is the static case.
    return record_ && record_->body ? record_->body->component : nullptr;
}

Bounds Collider::GetBounds() const {
    Bounds bounds;
    bounds.center = transform().Position();
    if (!record_) return bounds;
    // Built for the current scale if anything changed since the last step or query.
    detail::ShapeBuild fresh;
    const detail::ShapeBuild* build = &record_->build;
    // A stale shape is rebuilt into the local fresh, leaving the world's record and its dirty flag
    // untouched for the world to update. fresh is declared outside this block because build may
    // point to it until the end.
    if (record_->shapeDirty || !(transform().LossyScale() == record_->builtScale)) {
        BuildShape(transform().LossyScale(), record_->builtConvexOnly, fresh);
        build = &fresh;
    }
    if (!build->shape) return bounds;
    btVector3 min, max;
    // The offset applies first, in the object's frame, and the world pose after it; swapping them
    // would misplace an off-centre shape on a rotated object.
    build->shape->getAabb(detail::WorldPose(transform()) * build->offset, min, max);
    bounds.center = detail::FromBt((min + max) * 0.5f);
    bounds.extents = detail::FromBt((max - min) * 0.5f);
    return bounds;
}

bool Collider::Raycast(const Ray& ray, RaycastHit& hit, float maxDistance) const {
    // The negated comparison refuses a NaN distance along with zero and negative ones.
    if (!record_ || !record_->build.shape || !(maxDistance > 0.f)) return false;
    if (ray.direction.SqrMagnitude() < 1e-12f) return false;
    auto& world = detail::PhysicsWorld::Get();
    if (world.autoSyncTransforms) world.Sync();
    // Tested again because Sync may have brought in pending changes to the record or its shape.
    if (!record_ || !record_->build.shape) return false;
    // Bullet needs a finite end point: an infinite length times a zero direction component would
    // be NaN.
    const float length = std::isfinite(maxDistance)
                             ? std::min(maxDistance, PhysicsTunables::kMaxQueryDistance)
                             : PhysicsTunables::kMaxQueryDistance;
    const btVector3 from = detail::ToBt(ray.origin);
    const btVector3 to = detail::ToBt(ray.origin + ray.direction * length);
    btCollisionWorld::ClosestRayResultCallback result(from, to);
    // Rays pass through triangles seen from behind, and convex shapes are tested with the GJK
    // convex cast.
    result.m_flags =
        btTriangleRaycastCallback::kF_FilterBackfaces | btTriangleRaycastCallback::kF_UseGjkConvexCastRaytest;
    const btTransform pose = detail::WorldPose(transform()) * record_->build.offset;
    btCollisionObject probe;  // stands for this collider alone
    probe.setCollisionShape(record_->build.shape.get());
    probe.setWorldTransform(pose);
    btTransform rayFrom = btTransform::getIdentity();
    btTransform rayTo = btTransform::getIdentity();
    rayFrom.setOrigin(from);
    rayTo.setOrigin(to);
    btCollisionWorld::rayTestSingle(rayFrom, rayTo, &probe, record_->build.shape.get(), pose, result);
    if (!result.hasHit()) return false;
    // Written only after a hit, so on a miss the caller's hit keeps its contents.
    hit = RaycastHit{};
    hit.point = detail::FromBt(result.m_hitPointWorld);
    hit.normal = detail::FromBt(result.m_hitNormalWorld.normalized());
    // The hit fraction runs from 0 to 1 along the segment: 0.25 of a length of 20 gives 5.
    hit.distance = result.m_closestHitFraction * length;
    hit.collider = const_cast<Collider*>(this);
    hit.rigidbody = AttachedRigidbody();
    return true;
}

}  // namespace engine
