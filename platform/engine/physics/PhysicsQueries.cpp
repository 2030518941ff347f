// Scene queries of the physics world: rays, sphere sweeps and sphere overlaps through Bullet's
// broadphase, filtered by layer, trigger policy and an excluded body.

#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>

#include <algorithm>
#include <cmath>

#include "platform/engine/core/GameObject.h"
#include "platform/engine/physics/Collider.h"
#include "platform/engine/physics/PhysicsWorld.h"
#include "platform/engine/physics/Rigidbody.h"

namespace engine::detail {

namespace {

// Broadphase-level filter shared by the callbacks: objects of ours only, the excluded body
// left out, standalone colliders (statics, triggers) filtered whole. A body's own object may
// hold colliders of several layers: those are filtered hit by hit.
bool ObjectPasses(const btBroadphaseProxy* proxy, const QueryFilter& filter) {
    // This relies on every broadphase proxy's client object being a btCollisionObject whose user
    // pointer is null or an ObjectRecord; the kind field then tells which derived record the cast
    // may use.
    const auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    const auto* rec = static_cast<const ObjectRecord*>(object->getUserPointer());
    if (!rec) return false;
    if (filter.exclude && rec->owner == filter.exclude) return false;
    if (rec->kind == ObjectRecord::Kind::Collider) {
        const auto* c = static_cast<const ColliderRecord*>(rec);
        if (c->trigger && !filter.triggers) return false;
        // The mask holds one bit per layer: for layer 9 the shift brings bit 9 down to bit 0, so a
        // mask of 0x200 passes and 0x100 does not.
        return ((filter.mask >> c->component->gameObject().Layer()) & 1u) != 0;
    }
    return true;
}

// Tells whether the part index of a hit is a triangle number. In a compound the same index names a
// child shape, so a body qualifies only when it has no compound, this collider is its first child
// and that child was built concave.
bool IsConcave(const ObjectRecord* rec, const Collider* collider) {
    if (rec->kind == ObjectRecord::Kind::Collider)
        return static_cast<const ColliderRecord*>(rec)->build.concave;
    const auto* body = static_cast<const BodyRecord*>(rec);
    return !body->compound && !body->children.empty() && body->children.front()->component == collider &&
           body->children.front()->build.concave;
}

// Works in two modes. With a null hits pointer it keeps the nearest hit in best and shortens the
// ray as it goes; otherwise it appends each accepted hit and leaves the ray at full length. World
// and filter are held by reference and must outlive the query.
struct RayCallback final : btCollisionWorld::RayResultCallback {
    RayCallback(const PhysicsWorld& w, const QueryFilter& f, const btVector3& from, const btVector3& to,
                std::vector<RaycastHit>* all)
        : world(w), filter(f), rayFrom(from), rayTo(to), hits(all) {
        // GJK casts are exact on large boxes (the default sub-simplex cast drifts by centimetres).
        m_flags = btTriangleRaycastCallback::kF_FilterBackfaces |
                  btTriangleRaycastCallback::kF_UseGjkConvexCastRaytest;
    }

    // Replaces Bullet's own group and mask test, so the collision groups given to the objects do
    // not influence queries.
    bool needsCollision(btBroadphaseProxy* proxy) const override { return ObjectPasses(proxy, filter); }

    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
        // Bullet passes the triangle index or the compound child index in the same field, and -1
        // here stands for a hit without either. ColliderOf needs it to pick the right collider of
        // a body with several.
        const int part = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        Collider* collider = world.ColliderOf(r.m_collisionObject, part);
        // A rejected hit returns the current fraction unchanged, so it does not shorten the ray
        // and a collider behind it can still be found.
        if (!collider || !world.Accepts(*collider, filter)) return m_closestHitFraction;
        const auto* rec = static_cast<const ObjectRecord*>(r.m_collisionObject->getUserPointer());
        RaycastHit hit;
        hit.collider = collider;
        hit.rigidbody = collider->AttachedRigidbody();
        const btVector3 normal =
            normalInWorldSpace ? r.m_hitNormalLocal
                               : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        // A zero normal is passed through as it is, because normalizing it would divide by zero.
        hit.normal = FromBt(normal.length2() > 0.f ? normal.normalized() : normal);
        // The fraction runs from 0 at the start to 1 at the end. A ray from x = 0 to x = 10 hit at
        // 0.25 gives the point x = 2.5 and the distance 2.5.
        hit.point = FromBt(rayFrom.lerp(rayTo, r.m_hitFraction));
        hit.distance = r.m_hitFraction * (rayTo - rayFrom).length();
        if (IsConcave(rec, collider)) hit.triangleIndex = part;
        if (hits) {
            hits->push_back(hit);
            return m_closestHitFraction;  // keep looking
        }
        // Callers may report hits out of order, so the nearest is chosen here. The strict
        // comparison keeps the first of two equal hits, and a hit at exactly 1 is not taken in
        // closest mode.
        if (r.m_hitFraction < m_closestHitFraction) {
            m_closestHitFraction = r.m_hitFraction;
            m_collisionObject = r.m_collisionObject;
            best = hit;
            found = true;
        }
        return m_closestHitFraction;
    }

    const PhysicsWorld& world;
    const QueryFilter& filter;
    btVector3 rayFrom;
    btVector3 rayTo;
    std::vector<RaycastHit>* hits;
    RaycastHit best;
    bool found = false;
};

// Sphere counterpart of RayCallback with the same two modes. Bullet reports only a fraction of the
// sweep, so the length is handed in to turn it into a distance.
struct SweepCallback final : btCollisionWorld::ConvexResultCallback {
    SweepCallback(const PhysicsWorld& w, const QueryFilter& f, float length, std::vector<RaycastHit>* all)
        : world(w), filter(f), sweepLength(length), hits(all) {}

    bool needsCollision(btBroadphaseProxy* proxy) const override { return ObjectPasses(proxy, filter); }

    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorldSpace) override {
        // A sphere that overlaps a collider at its start does not report it.
        if (r.m_hitFraction <= 0.f) return m_closestHitFraction;
        const int part = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        Collider* collider = world.ColliderOf(r.m_hitCollisionObject, part);
        if (!collider || !world.Accepts(*collider, filter)) return m_closestHitFraction;
        const auto* rec = static_cast<const ObjectRecord*>(r.m_hitCollisionObject->getUserPointer());
        RaycastHit hit;
        hit.collider = collider;
        hit.rigidbody = collider->AttachedRigidbody();
        const btVector3 normal =
            normalInWorldSpace ? r.m_hitNormalLocal
                               : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        hit.normal = FromBt(normal.length2() > 0.f ? normal.normalized() : normal);
        hit.point = FromBt(r.m_hitPointLocal);  // world space for sweeps
        // This is how far the sphere's centre has travelled, not the distance to the contact
        // point: a fraction of 0.5 on a sweep of length 8 gives 4.
        hit.distance = r.m_hitFraction * sweepLength;
        if (IsConcave(rec, collider)) hit.triangleIndex = part;
        if (hits) {
            hits->push_back(hit);
            return m_closestHitFraction;
        }
        if (r.m_hitFraction < m_closestHitFraction) {
            m_closestHitFraction = r.m_hitFraction;
            best = hit;
            found = true;
        }
        return m_closestHitFraction;
    }

    const PhysicsWorld& world;
    const QueryFilter& filter;
    float sweepLength;
    std::vector<RaycastHit>* hits;
    RaycastHit best;
    bool found = false;
};

// Collects the distinct colliders that touch the probe and appends them to the caller's vector.
// Entries before start belong to the caller and are neither compared nor counted.
struct OverlapCallback final : btCollisionWorld::ContactResultCallback {
    OverlapCallback(const PhysicsWorld& w, const QueryFilter& f, const btCollisionObject* p, bool first,
                    std::vector<Collider*>& o)
        : world(w), filter(f), probe(p), firstOnly(first), out(o), start(o.size()) {}

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        // The early stop works between objects: once something was added, further objects are
        // refused before their narrow phase. Contacts of the object already being tested still
        // arrive, so one object with several colliders can add more than one.
        if (firstOnly && out.size() > start) return false;
        return ObjectPasses(proxy, filter);
    }

    btScalar addSingleResult(btManifoldPoint& point, const btCollisionObjectWrapper* w0, int /*part0*/,
                             int index0, const btCollisionObjectWrapper* w1, int /*part1*/,
                             int index1) override {
        // A positive distance is a gap between the surfaces, so only touching or penetrating
        // points count as overlap.
        if (point.getDistance() > 0.f) return 0.f;
        // Bullet may hand over the pair in either order. The probe's side is found by address, and
        // the child index must then come from the same side as the other object.
        const bool probeIsFirst = w0->getCollisionObject() == probe;
        const btCollisionObject* other = probeIsFirst ? w1->getCollisionObject() : w0->getCollisionObject();
        Collider* collider = world.ColliderOf(other, probeIsFirst ? index1 : index0);
        if (!collider || !world.Accepts(*collider, filter)) return 0.f;
        // One collider can produce several contact points, so it is looked up among this query's
        // results before it is added.
        if (std::find(out.begin() + static_cast<std::ptrdiff_t>(start), out.end(), collider) == out.end()) {
            out.push_back(collider);
        }
        return 0.f;
    }

    const PhysicsWorld& world;
    const QueryFilter& filter;
    const btCollisionObject* probe;
    bool firstOnly;
    std::vector<Collider*>& out;
    std::size_t start;
};

// Orders the hits from index from onwards by distance and keeps the first one of each collider.
// For example, A at 5, B at 3 and A at 2 become A at 2 and B at 3. Hits before from stay
// untouched.
void SortAndKeepNearestPerCollider(std::vector<RaycastHit>& hits, std::size_t from) {
    auto begin = hits.begin() + static_cast<std::ptrdiff_t>(from);
    std::stable_sort(begin, hits.end(),
                     [](const RaycastHit& a, const RaycastHit& b) { return a.distance < b.distance; });
    std::vector<const Collider*> seen;
    // The write position never runs ahead of the read position, so compacting in place cannot
    // overwrite a hit that is still to be read.
    auto out = begin;
    for (auto it = begin; it != hits.end(); ++it) {
        if (std::find(seen.begin(), seen.end(), it->collider) != seen.end()) continue;
        seen.push_back(it->collider);
        *out++ = *it;
    }
    hits.erase(out, hits.end());
}

}  // namespace

// The final test for a single collider, made after a hit has been traced to it. It asks the
// component itself, so destroyed colliders drop out at once and each child of a body is judged by
// its own layer and trigger state.
bool PhysicsWorld::Accepts(const Collider& collider, const QueryFilter& filter) const {
    if (!collider.IsAlive()) return false;
    if (collider.IsTrigger() && !filter.triggers) return false;
    return ((filter.mask >> collider.gameObject().Layer()) & 1u) != 0;
}

namespace {

// Walks the broadphase itself so that boxes, the commonest static shape, get an exact slab test:
// the iterative convex casts miss long thin boxes for some ray lengths. Other shapes go through
// the library's narrow phase as before.
struct ExactBoxRay final : btBroadphaseRayCallback {
    // The base class fields filled in here steer Bullet's walk through the broadphase tree, so
    // they must be complete before rayTest is called.
    ExactBoxRay(const btVector3& from, const btVector3& to, btCollisionWorld::RayResultCallback& result)
        : rayFrom(from), rayTo(to), callback(result) {
        fromTransform.setIdentity();
        fromTransform.setOrigin(from);
        toTransform.setIdentity();
        toTransform.setOrigin(to);
        const btVector3 delta = to - from;
        // A ray of zero length has no direction and gets an arbitrary unit axis, which avoids
        // normalizing a zero vector; its reach below is still 0.
        const btVector3 direction = delta.length2() > 0.f ? delta.normalized() : btVector3(0, 0, 1);
        for (int i = 0; i < 3; ++i) {
            // A zero component would give a division by zero, so a very large number stands in for
            // the infinite inverse.
            m_rayDirectionInverse[i] = direction[i] == 0.f ? btScalar(BT_LARGE_FLOAT) : 1.f / direction[i];
            m_signs[i] = m_rayDirectionInverse[i] < 0.f;
        }
        // Since direction is the normalized delta, the product is the ray's length: a delta of (3,
        // 0, 4) gives 5.
        m_lambda_max = direction.dot(delta);
    }

    bool process(const btBroadphaseProxy* proxy) override {
        // Nothing can be nearer than a hit at fraction 0, so later objects are not tested.
        if (callback.m_closestHitFraction == 0.f) return false;
        auto* object = static_cast<btCollisionObject*>(proxy->m_clientObject);
        if (!callback.needsCollision(object->getBroadphaseHandle())) return true;
        const btCollisionShape* shape = object->getCollisionShape();
        if (shape->getShapeType() == BOX_SHAPE_PROXYTYPE) {
            Box(object, static_cast<const btBoxShape&>(*shape), object->getWorldTransform(), -1);
            return true;
        }
        if (shape->getShapeType() == COMPOUND_SHAPE_PROXYTYPE) {
            const auto& compound = static_cast<const btCompoundShape&>(*shape);
            bool others = false;
            // The child's world pose is the object's pose times the child's own. Its index goes
            // along so that the hit can be traced back to one collider of the compound.
            for (int i = 0; i < compound.getNumChildShapes(); ++i) {
                const btCollisionShape* child = compound.getChildShape(i);
                if (child->getShapeType() == BOX_SHAPE_PROXYTYPE)
                    Box(object, static_cast<const btBoxShape&>(*child),
                        object->getWorldTransform() * compound.getChildTransform(i), i);
                else
                    others = true;
            }
            if (!others) return true;
            // Mixed compounds: the library tests every child; a box reported twice keeps the
            // nearer hit (closest hit) or is merged per collider (all hits).
        }
        btCollisionWorld::rayTestSingle(fromTransform, toTransform, object, shape,
                                        object->getWorldTransform(), callback);
        return true;
    }

    // Slab test in the box's frame. A ray that starts inside the box does not hit it.
    void Box(const btCollisionObject* object, const btBoxShape& box, const btTransform& pose,
             int childIndex) {
        // The ray is moved into the box's frame, where the faces lie at plus and minus half on
        // each axis. Fractions along the ray are the same in both frames, so the result needs no
        // conversion back.
        const btTransform inverse = pose.inverse();
        const btVector3 from = inverse * rayFrom;
        const btVector3 delta = inverse * rayTo - from;
        const btVector3 half = box.getHalfExtentsWithMargin();
        // The interval from enter to exit is the part of the ray inside all slabs handled so far.
        // It starts as the whole ray, so a box behind the start or beyond the end leaves it empty.
        float enter = 0.f;
        float exit = 1.f;
        int axis = -1;
        float side = 0.f;
        for (int i = 0; i < 3; ++i) {
            // A ray parallel to a slab never crosses its faces: outside the slab it misses the
            // box, inside it this axis sets no limit. Either way the division below is avoided.
            if (std::fabs(delta[i]) < 1e-12f) {
                if (from[i] < -half[i] || from[i] > half[i]) return;
                continue;
            }
            // With half 1, a start at -5 and a delta of 10, the faces are crossed at 0.4 and 0.6
            // and the ray enters by the negative face. From 5 with delta -10 the two come out as
            // 0.6 and 0.4, are swapped, and the entry face is the positive one.
            float near = (-half[i] - from[i]) / delta[i];
            float far = (half[i] - from[i]) / delta[i];
            float nearSide = -1.f;
            if (near > far) {
                std::swap(near, far);
                nearSide = 1.f;
            }
            // The ray is inside the box only once it has entered every slab, so the latest entry
            // counts, and its axis and side give the hit face.
            if (near > enter) {
                enter = near;
                axis = i;
                side = nearSide;
            }
            exit = std::min(exit, far);
            if (enter > exit) return;
        }
        // The axis is still -1 when no face was entered after the start, which is the case for a
        // start inside the box. A hit no nearer than the best so far is dropped too.
        if (axis < 0 || enter >= callback.m_closestHitFraction) return;
        btVector3 local(0, 0, 0);
        local[axis] = side;
        btCollisionWorld::LocalShapeInfo info;
        info.m_shapePart = -1;
        info.m_triangleIndex = childIndex;
        // The result points to info on this stack frame, so the callback must use it during the
        // call. The normal is already rotated to world space, hence the true passed along.
        btCollisionWorld::LocalRayResult result(object, childIndex >= 0 ? &info : nullptr,
                                                pose.getBasis() * local, enter);
        callback.addSingleResult(result, true);
    }

    btVector3 rayFrom;
    btVector3 rayTo;
    btTransform fromTransform;
    btTransform toTransform;
    btCollisionWorld::RayResultCallback& callback;
};

// Stands in for the world's own rayTest so that boxes reach the slab test. The zero extents give
// the ray no thickness.
void RayTestExact(btCollisionWorld& world, const btVector3& from, const btVector3& to,
                  btCollisionWorld::RayResultCallback& callback) {
    ExactBoxRay walker(from, to, callback);
    world.getBroadphase()->rayTest(from, to, walker, btVector3(0, 0, 0), btVector3(0, 0, 0));
}

}  // namespace

// Returns false and leaves hit untouched when nothing was hit.
bool PhysicsWorld::RaycastClosest(const btVector3& from, const btVector3& to, const QueryFilter& filter,
                                  RaycastHit& hit) {
    RayCallback callback(*this, filter, from, to, nullptr);
    RayTestExact(*world_, from, to, callback);
    if (!callback.found) return false;
    hit = callback.best;
    return true;
}

// Appends to out, sorted by distance with one hit per collider; hits already in the vector stay in
// front, unsorted.
void PhysicsWorld::RaycastAll(const btVector3& from, const btVector3& to, const QueryFilter& filter,
                              std::vector<RaycastHit>& out) {
    const std::size_t start = out.size();
    RayCallback callback(*this, filter, from, to, &out);
    RayTestExact(*world_, from, to, callback);
    SortAndKeepNearestPerCollider(out, start);
}

// A non-null all selects the collecting mode, and closest is then not written. The return value
// tells whether this call added or found a hit, so older entries in all do not count.
bool PhysicsWorld::SphereCast(const btVector3& from, const btVector3& to, float radius,
                              const QueryFilter& filter, RaycastHit* closest, std::vector<RaycastHit>* all) {
    const btSphereShape sphere(radius);
    btTransform start = btTransform::getIdentity();
    btTransform end = btTransform::getIdentity();
    start.setOrigin(from);
    end.setOrigin(to);
    const std::size_t first = all ? all->size() : 0;
    SweepCallback callback(*this, filter, (to - from).length(), all);
    world_->convexSweepTest(&sphere, start, end, callback, 0.f);
    if (all) {
        SortAndKeepNearestPerCollider(*all, first);
        return all->size() > first;
    }
    if (!callback.found) return false;
    if (closest) *closest = callback.best;
    return true;
}

// Appends the overlapping colliders in the order Bullet reports them, not by distance. The probe
// lives on the stack and is never added to the world, so other queries cannot see it.
void PhysicsWorld::OverlapSphere(const btVector3& centre, float radius, const QueryFilter& filter,
                                 bool firstOnly, std::vector<Collider*>& out) {
    // The lower limit keeps a zero or negative radius from giving a degenerate sphere.
    btSphereShape sphere(std::max(radius, PhysicsTunables::kMinShapeSize));
    btCollisionObject probe;
    probe.setCollisionShape(&sphere);
    btTransform pose = btTransform::getIdentity();
    pose.setOrigin(centre);
    probe.setWorldTransform(pose);
    OverlapCallback callback(*this, filter, &probe, firstOnly, out);
    world_->contactTest(&probe, callback);
}

}  // namespace engine::detail
