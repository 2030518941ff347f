// The fixed step of the physics world: sync, forces, Bullet, write-back, interpolation.

#include <algorithm>
#include <cmath>

#include "platform/engine/core/GameObject.h"
#include "platform/engine/core/Time.h"
#include "platform/engine/physics/Collider.h"
#include "platform/engine/physics/PhysicsStats.h"
#include "platform/engine/physics/PhysicsTunables.h"
#include "platform/engine/physics/PhysicsWorld.h"
#include "platform/engine/physics/Rigidbody.h"

namespace engine::detail {

namespace {

// Half the smallest half extent of the body's solid shapes (of its triggers when it has none).
float SweepRadius(const BodyRecord& b) {
    float smallest = 0.f;
    auto look = [&smallest](const ColliderRecord* c) {
        if (c->suspended || !c->build.shape) return;
        btVector3 min, max;
        c->build.shape->getAabb(btTransform::getIdentity(), min, max);
        const btVector3 half = (max - min) * 0.5f;
        const float inner = std::min({half.x(), half.y(), half.z()});
        // Zero doubles as "nothing found yet", so the first shape with a positive size is taken as
        // it is and later ones only if they are smaller.
        if (inner > 0.f && (smallest == 0.f || inner < smallest)) smallest = inner;
    };
    for (const ColliderRecord* c : b.solids)
        look(c);
    if (smallest == 0.f) {
        for (const ColliderRecord* c : b.triggers)
            look(c);
    }
    // A shape whose local box has half extents 0.5, 0.1 and 0.3 gives 0.1 and so a radius of 0.05.
    // Below a half extent of 0.002 the floor kMinShapeSize takes over, and 0 tells PrepareBodies
    // not to sweep the body at all.
    return smallest > 0.f ? std::max(0.5f * smallest, PhysicsTunables::kMinShapeSize) : 0.f;
}

// The first collider a swept body meets: not itself, not triggers, nothing its layer or joints
// keep it from, and nothing it moves away from (it may start touching that).
struct FirstHit final : btCollisionWorld::ClosestConvexResultCallback {
    FirstHit(btRigidBody& me, const btVector3& from, const btVector3& to, btOverlappingPairCache& pairs,
             btDispatcher& dispatcher)
        : ClosestConvexResultCallback(from, to), me_(me), pairs_(pairs), dispatcher_(dispatcher) {
        // The sweep takes the group and mask the body was added with, so the body must have a
        // broadphase handle. PrepareBodies sees to that by marking only bodies in the world for
        // sweeping.
        m_collisionFilterGroup = me.getBroadphaseHandle()->m_collisionFilterGroup;
        m_collisionFilterMask = me.getBroadphaseHandle()->m_collisionFilterMask;
    }
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        const auto* other = static_cast<btCollisionObject*>(proxy->m_clientObject);
        if (other == &me_ || !ClosestConvexResultCallback::needsCollision(proxy)) return false;
        // The pair cache runs the PairFilter installed by PhysicsWorld, so a sweep obeys the same
        // layer and ownership rules as ordinary contacts. The dispatcher then drops objects
        // without contact response, and bodies linked by a joint that turns their collision off.
        if (!pairs_.needsBroadphaseCollision(proxy, me_.getBroadphaseHandle())) return false;
        return dispatcher_.needsCollision(&me_, other) && dispatcher_.needsResponse(&me_, other);
    }
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& result, bool normalInWorld) override {
        // Returning 1 without calling the base leaves the closest fraction as it was, so an
        // ignored hit cannot hide a real one further along.
        if (result.m_hitCollisionObject == &me_ || !result.m_hitCollisionObject->hasContactResponse())
            return 1.f;
        const btVector3 normal = normalInWorld ? result.m_hitNormalLocal
                                               : result.m_hitCollisionObject->getWorldTransform().getBasis() *
                                                     result.m_hitNormalLocal;
        // A body sliding over a floor has normal (0, 1, 0) and motion (1, 0, 0); the product is 0,
        // so the floor does not stop it. Falling with motion (0, -1, 0) gives -1 and counts as a
        // hit.
        if (normal.dot(m_convexToWorld - m_convexFromWorld) >= 0.f) return 1.f;  // moving away
        return ClosestConvexResultCallback::addSingleResult(result, normalInWorld);
    }

private:
    btRigidBody& me_;
    btOverlappingPairCache& pairs_;
    btDispatcher& dispatcher_;
};

}  // namespace

std::uint64_t StandaloneSyncVisits() {
    const PhysicsWorld* world = PhysicsWorld::TryGet();
    return world ? world->StandaloneVisits() : 0;
}

// Brings the Bullet scene up to date with the components: queued records first, then bodies, then
// dirty standalone colliders, then colliders that changed body, and joints last because they need
// both bodies in the world. With forStep it also takes the values that hold for one step, such as
// the velocity before the solver runs.
void PhysicsWorld::Sync(bool forStep) {
    if (!forStep && settled_ && queue_.empty() && dirty_.empty() && !filterDirty_ &&
        !owner_->HasChangedTransforms())
        return;
    // Set before the work rather than after it, because Detach and Attach below clear it again and
    // that must survive until the next sync.
    settled_ = true;  // whatever changes from here on clears it again
    FlushQueue();
    if (filterDirty_) {
        filterDirty_ = false;
        // Bodies are only flagged, as the loop below may rebuild them anyway. Standalone colliders
        // are skipped there unless dirty, so they are taken out and put back here; group and mask
        // are read on insertion.
        for (auto& b : bodies_)
            b->refilter = true;
        for (ColliderRecord* c : standalone_) {
            if (c->inWorld) {
                EraseObject(*c);
                InsertObject(*c);
            }
        }
    }

    for (auto& bp : bodies_) {
        BodyRecord& b = *bp;
        if (b.suspended) continue;
        Rigidbody& rb = *b.component;
        if (!rb.IsAlive()) {
            SuspendBody(b);  // destroyed: gone from the scene now, removed at its OnDisable
            continue;
        }
        const Transform& t = rb.transform();
        bool rebuild = b.shapeDirty;
        for (ColliderRecord* s : b.solids) {
            if (s->suspended) continue;
            if (!s->component->IsAlive()) {
                s->suspended = true;  // destroyed: out of the shape now, removed at its OnDisable
                rebuild = true;
            } else if (s->shapeDirty) {
                rebuild = true;
            } else if (&s->component->transform() != &t &&
                       ChainStamp(&s->component->transform(), &t) != s->stamp) {
                rebuild = true;
                if (FindBodyFor(*s->component) != &b) reattach_.push_back(s);  // moved out from under it
            }
        }
        const int layer = rb.gameObject().Layer();
        if (layer != b.layer) {
            b.layer = layer;
            b.refilter = true;
        }
        const std::uint64_t stamp = ChainStamp(&t, nullptr);
        if (stamp != b.stamp) {
            b.stamp = stamp;
            // Shapes are built for one scale, so a new scale needs a rebuild, while a plain move
            // is a Teleport. A rebuild places the body too, which is why Teleport is left out when
            // one is due.
            if (!(t.LossyScale() == b.scale)) {
                rebuild = true;
            } else if (!rebuild) {
                Teleport(b);
            }
        }
        if (rebuild) {
            // RebuildBody takes the body out and adds it again, so it covers a pending refilter
            // and clears that flag itself.
            RebuildBody(b);
        } else if (b.refilter) {
            RemoveBodyFromWorld(b);
            AddBodyToWorld(b);
            b.refilter = false;
        }
        if (forStep) {
            // The solids of a body share one Bullet object, so a single listening collider is
            // enough to mark the whole body.
            bool listens = false;
            for (ColliderRecord* s : b.solids) {
                if (!s->suspended && ListensNow(*s)) listens = true;
            }
            b.solidsListen = listens;
        }
        if (forStep && !b.kinematic) {
            btRigidBody& body = *b.body;
            if (body.isActive()) {
                b.preVelocity = body.getLinearVelocity();
                const btVector3 w = body.getAngularVelocity();
                const float limit = rb.maxAngularVelocity_;
                // With a limit of 50 rad/s a spin of 100 is scaled by 0.5 and keeps its axis. The
                // squared comparison saves the root for bodies within the limit.
                if (w.length2() > limit * limit) body.setAngularVelocity(w * (limit / w.length()));
            } else {
                b.preVelocity.setZero();
            }
        }
    }

    // Only the standalone colliders below a changed transform, or changed themselves: placed
    // pieces that stand still cost nothing here.
    MarkChangedSubtrees();
    // The walk runs over a list of its own, so a MarkDirty during the loop lands in dirty_ for the
    // next sync. The indices are reset because they refer to positions in dirty_; left as they
    // were, MarkDirty would take the record for listed already.
    dirtyWalk_.swap(dirty_);
    for (ColliderRecord* c : dirtyWalk_)
        c->dirtyIndex = SIZE_MAX;
    for (std::size_t i = 0; i < dirtyWalk_.size(); ++i) {
        ColliderRecord& c = *dirtyWalk_[i];
        ++standaloneVisits_;
        if (c.suspended) continue;
        if (!c.component->IsAlive()) {
            c.suspended = true;
            if (c.object) EraseObject(c);
            continue;
        }
        if (c.body && c.body->suspended) {
            MarkDirty(c);  // looked at again once its body is back or gone
            continue;
        }
        const int layer = c.component->gameObject().Layer();
        if (layer != c.layer && c.inWorld) {
            // InsertObject reads the record's layer for group and mask, so the new layer has to be
            // stored before the object goes back in.
            c.layer = layer;
            EraseObject(c);
            InsertObject(c);
        }
        c.layer = layer;
        const Transform& t = c.component->transform();
        // A trigger under a body is stamped only up to that body. When just the body moves, the
        // stamp stays equal and the trigger is skipped here, since PlaceTriggers carries it along.
        const Transform* stop = c.body ? &c.body->component->transform() : nullptr;
        const std::uint64_t stamp = ChainStamp(&t, stop);
        if (stamp == c.stamp && !c.shapeDirty) continue;
        c.stamp = stamp;
        if (FindBodyFor(*c.component) != c.body) {
            reattach_.push_back(&c);  // changing lists while walking them is not safe
        } else if (c.shapeDirty || !(t.LossyScale() == c.builtScale)) {
            RebuildStandaloneShape(c);
        } else {
            if (c.body) c.local = WorldPose(*stop).inverse() * WorldPose(t) * c.build.offset;
            PlaceStandalone(c);
        }
    }
    dirtyWalk_.clear();
    if (!reattach_.empty()) {
        std::vector<ColliderRecord*> moving;
        moving.swap(reattach_);
        for (ColliderRecord* c : moving) {
            Detach(*c);
            Attach(*c, FindBodyFor(*c->component));
        }
        // Attach only queues the records; flushing once more gives them their objects and shapes
        // within this same sync.
        FlushQueue();
    }

    for (auto& j : joints_) {
        if (!j->constraint && !CreateConstraint(*j)) settled_ = false;  // tried again next time
    }
}

// Turns what was gathered since the last step into one velocity change per body. With mass 2 an
// impulse of 10 N*s adds 5 m/s. For a body that is kinematic or out of the world the sums are
// dropped, not kept for later.
void PhysicsWorld::ApplyPendingForces() {
    for (BodyRecord* b : pendingForces_) {
        b->pendingQueued = false;
        if (!b->kinematic && b->inWorld) {
            btRigidBody& body = *b->body;
            const btVector3 dv = b->linearImpulse * body.getInvMass() + b->linearDeltaV;
            const btVector3 dw = body.getInvInertiaTensorWorld() * b->angularImpulse + b->angularDeltaW;
            // Forces that cancel out leave a sleeping body asleep; any other sum wakes it. The
            // factors are 0 on frozen axes, so nothing is added there.
            if (dv.length2() > 0.f || dw.length2() > 0.f) {
                body.setLinearVelocity(body.getLinearVelocity() + dv * body.getLinearFactor());
                body.setAngularVelocity(body.getAngularVelocity() + dw * body.getAngularFactor());
                body.activate(true);
            }
        }
        b->linearImpulse.setZero();
        b->linearDeltaV.setZero();
        b->angularImpulse.setZero();
        b->angularDeltaW.setZero();
    }
    pendingForces_.clear();
}

// Readies each body for Bullet's step: requested moves first, then drag, then the start of the
// sweep. That start is read after the move, so a jump asked for through a move target is not
// swept.
void PhysicsWorld::PrepareBodies(float dt) {
    for (auto& bp : bodies_) {
        BodyRecord& b = *bp;
        b.movedThisStep = false;
        b.sweeping = false;
        if (!b.inWorld) continue;
        btRigidBody& body = *b.body;
        if (b.movePosition || b.moveRotation) {
            // Bullet's pose sits at the centre of mass, while the move targets are poses of the
            // object. The pose is converted, the requested part replaced and the result converted
            // back, so a move without a rotation target keeps the present rotation.
            btTransform objectPose = body.getWorldTransform() * b.comInverse;
            if (b.movePosition) objectPose.setOrigin(b.moveTargetPosition);
            if (b.moveRotation) objectPose.setRotation(b.moveTargetRotation);
            b.movePosition = b.moveRotation = false;
            b.movedThisStep = true;
            // Kinematic: only the end pose; Bullet derives the velocity that pushes others.
            body.setWorldTransform(objectPose * b.com);
            // A kinematic body keeps its old interpolation pose, because Bullet takes its velocity
            // from the difference between the two. A dynamic body gets both, so the jump itself
            // adds no velocity.
            if (!b.kinematic) {
                body.setInterpolationWorldTransform(objectPose * b.com);
                body.activate(true);
            }
        }
        if (b.kinematic || !body.isActive()) continue;
        const Rigidbody& rb = *b.component;
        // Drag exactly as documented, for any value. (Bullet's own damping, v *= (1 - d)^dt, cannot
        // hold this factor in float once (1 + drag * dt)^(1 / dt) passes 2^24.) Applied where Bullet
        // applies its damping: before the step's gravity and forces.
        if (rb.drag_ > 0.f) {
            // A drag of 50 with a step of 0.02 s gives 1 / (1 + 1), so half the speed is left. For
            // positive drag the factor stays between 0 and 1 and cannot turn the motion round.
            body.setLinearVelocity(body.getLinearVelocity() *
                                   static_cast<btScalar>(1.0 / (1.0 + static_cast<double>(rb.drag_) * dt)));
        }
        if (rb.angularDrag_ > 0.f) {
            body.setAngularVelocity(body.getAngularVelocity() *
                                    static_cast<btScalar>(1.0 / (1.0 + static_cast<double>(rb.angularDrag_) * dt)));
        }
        if (rb.collisionDetection_ == CollisionDetectionMode::Continuous) {
            b.sweepRadius = SweepRadius(b);
            b.sweeping = b.sweepRadius > 0.f;
            b.sweepFrom = body.getWorldTransform().getOrigin();
        }
    }
}

// Checks, after Bullet has moved the bodies, whether a fast one passed through something, and puts
// it back to where its sphere first touched. Its velocity is left alone, so the next step can
// resolve the contact.
void PhysicsWorld::SweepFastBodies() {
    for (auto& bp : bodies_) {
        BodyRecord& b = *bp;
        if (!b.sweeping) continue;
        b.sweeping = false;
        btRigidBody& body = *b.body;
        const btVector3 from = b.sweepFrom;
        const btVector3 to = body.getWorldTransform().getOrigin();
        const btScalar radius = b.sweepRadius;
        // With a radius of 0.05 and a step of 0.02 s, a body at 2 m/s moves 0.04 and is skipped;
        // at 10 m/s it moves 0.2 and is swept.
        if ((to - from).length2() <= radius * radius) continue;  // the discrete test sees it all
        btSphereShape sphere(radius);
        FirstHit hit(body, from, to, *world_->getPairCache(), *dispatcher_);
        const btMatrix3x3& basis = body.getWorldTransform().getBasis();
        world_->convexSweepTest(&sphere, btTransform(basis, from), btTransform(basis, to), hit);
        if (!hit.hasHit() || !(hit.m_closestHitFraction < 1.f)) continue;
        btTransform pose = body.getWorldTransform();
        // From x = 0 to x = 2 with a hit fraction of 0.25 the body ends at x = 0.5. Only the
        // origin goes back; the rotation stays that of the step's end.
        pose.setOrigin(from.lerp(to, hit.m_closestHitFraction));
        body.setWorldTransform(pose);
        body.setInterpolationWorldTransform(pose);
        // Bullet updated its boxes during the step, so the box has to follow the corrected pose by
        // hand.
        world_->updateSingleAabb(&body);
    }
}

void PhysicsWorld::Step() {
    const float dt = Time::FixedDeltaTime();
    // Written as a negated comparison so that NaN is turned away along with zero and negative
    // steps.
    if (!(dt > 0.f)) return;
    inStep_ = true;
    Sync(true);
    ++stepCount_;
    // Queued impulses go in before PrepareBodies, so its drag already acts on them, and after
    // Sync, which has recorded the velocity from before them.
    ApplyPendingForces();
    PrepareBodies(dt);
    for (BodyRecord* car : carBodies_) {
        if (car->inWorld && !car->suspended) StepWheels(*car, dt);
    }
    for (auto& j : joints_) {
        // Cleared so that CheckJoints reads the load of this step and not what an earlier solve
        // left behind.
        if (j->constraint) j->feedback = btJointFeedback{};
    }
    // With 0 substeps Bullet advances by exactly one step of dt and keeps no time remainder of its
    // own.
    world_->stepSimulation(dt, 0, dt);
    SweepFastBodies();
    // Runs after the sweep, so the transforms receive the corrected poses.
    WriteBack();
    CheckJoints();
    GatherContacts();
    settled_ = false;  // broken joints and sleeping bodies: the next sync looks at the bodies again
    inStep_ = false;
}

void PhysicsWorld::WriteBack() {
    for (auto& bp : bodies_) {
        BodyRecord& b = *bp;
        if (!b.inWorld) continue;
        btRigidBody& body = *b.body;
        if (b.kinematic) {
            // The transform leads a kinematic body; it is written only when a move target was
            // applied in this step.
            if (!b.movedThisStep) continue;
        } else {
            const bool active = body.isActive();
            // A body that has just fallen asleep is written once more, so its transform shows the
            // resting pose, and then left alone.
            if (!active && !b.wasActive) continue;
            b.wasActive = active;
        }
        const btTransform objectPose =
            b.comIsIdentity ? body.getWorldTransform() : body.getWorldTransform() * b.comInverse;
        Transform& t = b.component->transform();
        t.SetPositionAndRotation(FromBt(objectPose.getOrigin()), FromBt(objectPose.getRotation()));
        // Stored after the write, or the next Sync would take physics' own change for a move by
        // the game and teleport the body.
        b.stamp = ChainStamp(&t, nullptr);
        b.previousPose = b.currentPose;
        b.currentPose = objectPose;
        if (!b.triggers.empty()) PlaceTriggers(b, objectPose);
    }
}

void PhysicsWorld::ApplyInterpolation() {
    if (interpolating_ <= 0) return;
    const float dt = Time::FixedDeltaTime();
    if (!(dt > 0.f)) return;
    const float elapsed = static_cast<float>(Time::GameTime() - Time::FixedTime());
    // With steps of 0.02 s, a game time 0.01 s past the last fixed step gives 0.5, halfway between
    // the two poses. The clamp holds the blend at the newest pose when the frame runs later than
    // that.
    const float alpha = std::clamp(elapsed / dt, 0.f, 1.f);
    for (auto& bp : bodies_) {
        BodyRecord& b = *bp;
        const RigidbodyInterpolation mode = b.component->interpolation_;
        if (mode == RigidbodyInterpolation::None || b.kinematic || !b.inWorld || !b.body->isActive())
            continue;
        btTransform pose;
        if (mode == RigidbodyInterpolation::Interpolate) {
            pose.setOrigin(b.previousPose.getOrigin().lerp(b.currentPose.getOrigin(), alpha));
            pose.setRotation(b.previousPose.getRotation().slerp(b.currentPose.getRotation(), alpha));
        } else {
            btTransformUtil::integrateTransform(b.currentPose, b.body->getLinearVelocity(),
                                                b.body->getAngularVelocity(), alpha * dt, pose);
        }
        Transform& t = b.component->transform();
        t.SetPositionAndRotation(FromBt(pose.getOrigin()), FromBt(pose.getRotation()));
        // The transform now shows a pose that Bullet does not have. Recording its stamp keeps Sync
        // from teleporting the body to this in-between place.
        b.stamp = ChainStamp(&t, nullptr);
    }
}

}  // namespace engine::detail
