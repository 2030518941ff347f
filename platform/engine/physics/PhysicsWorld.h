#pragma once
// Internal to the physics module: the Bullet scene of one engine world (a WorldLocal, made by
// the first body or collider), the records that tie components to Bullet objects, the fixed
// step and the event bookkeeping. Game code uses Physics and the components instead.
//
// A step (FrameStage::PhysicsSimulate, once per fixed step):
//   1. sync: new and changed components enter Bullet (in the order they registered); records of
//      destroyed components leave the scene; moved transforms teleport their bodies and
//      colliders; layer, shape and attachment changes are applied. Standalone colliders are
//      looked at only when something changed at or above them (World::TakeChangedTransforms);
//   2. accumulated forces, impulses and velocity changes are applied; wheels push their bodies;
//   2b. drag multiplies the velocities of awake dynamic bodies (exactly the documented factor);
//   3. Bullet advances exactly Time::FixedDeltaTime() (one internal step, no sub-steps); bodies
//      with continuous collision detection that moved far are swept and pulled back to their
//      first hit;
//   4. dynamic bodies write their poses into their transforms; joints over their limits break;
//   5. touching pairs (as Bullet found them at the step's first poses) are compared with the
//      previous step's, and pairs of moving bodies that did not touch then are tested at the
//      end poses: enter / stay / exit events queue.
// FrameStage::PhysicsCallbacks delivers the queue. No user code runs inside a step.

#include <btBulletDynamicsCommon.h>

#include <array>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/engine/math/Vector3.h"
#include "platform/engine/physics/BulletBridge.h"
#include "platform/engine/physics/Collision.h"
#include "platform/engine/physics/RaycastHit.h"

namespace engine {
class Collider;
class Rigidbody;
class FixedJoint;
class WheelCollider;
class World;
class GameObject;
class Component;
}  // namespace engine

namespace engine::detail {

struct BodyRecord;
struct JointRecord;

// What the user pointer of every Bullet object of ours points to.
struct ObjectRecord {
    enum class Kind : std::uint8_t { Body, Collider };
    explicit ObjectRecord(Kind k) : kind(k) {}
    Kind kind;
    bool trigger = false;
    bool queued = false;  // waiting in PhysicsWorld's insertion queue
    // Bodies: a solid collider of the body has a component that hears contacts (refreshed by the
    // sync before each step), so that contact gathering need not look further.
    bool solidsListen = false;
    bool compoundShape = false;  // bodies: their shape has several children (per-child records)
    // The body this object belongs to (itself for a body), null for static colliders.
    BodyRecord* owner = nullptr;
};

struct ColliderRecord : ObjectRecord {
    ColliderRecord() : ObjectRecord(Kind::Collider) {}
    Collider* component = nullptr;
    BodyRecord* body = nullptr;  // attached body; null = static
    ShapeBuild build;
    Vector3 builtScale{};
    bool builtConvexOnly = false;
    bool shapeDirty = true;
    bool suspended = false;  // its component died; out of the scene until OnDisable removes it
    // Standalone Bullet object: static colliders and triggers (attached triggers follow their body).
    std::unique_ptr<btCollisionObject> object;
    bool inWorld = false;
    // Static objects live in the broadphase only, not in Bullet's list of objects, which every
    // step walks several times (bounds, islands, activation): standing colliders cost nothing
    // there. Attached triggers are listed like bodies.
    bool listed = false;
    // Attached: shape pose in the body object's frame.
    btTransform local = btTransform::getIdentity();
    std::uint64_t stamp = 0;
    int layer = 0;
    std::size_t standaloneIndex = SIZE_MAX;
    // Standalone only: position in PhysicsWorld's list of records to look at in the next sync, and
    // the next standalone record on the same transform.
    std::size_t dirtyIndex = SIZE_MAX;
    ColliderRecord* nextOnTransform = nullptr;
    std::size_t store = SIZE_MAX;
    // Listener cache (keyed by component counts of the collider's and the body's object), checked
    // at most once per step.
    std::size_t ownCount = SIZE_MAX;
    std::size_t bodyCount = SIZE_MAX;
    std::uint32_t listensStep = 0;
    bool listens = false;
};

struct BodyRecord : ObjectRecord {
    BodyRecord() : ObjectRecord(Kind::Body) { owner = this; }
    Rigidbody* component = nullptr;
    std::unique_ptr<btRigidBody> body;
    std::unique_ptr<btCompoundShape> compound;
    std::unique_ptr<btCompoundShape> empty;  // shape of a body without colliders
    std::vector<ColliderRecord*> solids;     // in the order they were attached
    std::vector<ColliderRecord*> children;   // compound child index -> collider
    std::vector<ColliderRecord*> triggers;
    std::vector<WheelCollider*> wheels;
    std::vector<JointRecord*> joints;
    btTransform com = btTransform::getIdentity();  // object frame -> body (centre of mass) frame
    btTransform comInverse = btTransform::getIdentity();
    bool comIsIdentity = true;
    bool removing = false;  // leaving: colliders must not attach to it
    Vector3 scale{1.f, 1.f, 1.f};
    std::uint64_t stamp = 0;
    int layer = 0;
    bool kinematic = false;
    bool inWorld = false;
    bool suspended = false;
    bool shapeDirty = true;
    bool refilter = false;
    bool wasActive = true;
    bool movePosition = false;
    bool moveRotation = false;
    bool movedThisStep = false;
    bool pendingQueued = false;
    btVector3 moveTargetPosition{0, 0, 0};  // object origin, world
    btQuaternion moveTargetRotation = btQuaternion::getIdentity();
    btVector3 linearImpulse{0, 0, 0};                       // N*s
    btVector3 linearDeltaV{0, 0, 0};                        // m/s
    btVector3 angularImpulse{0, 0, 0};                      // N*m*s
    btVector3 angularDeltaW{0, 0, 0};                       // rad/s
    btVector3 preVelocity{0, 0, 0};                         // linear velocity before the step
    // Continuous collision detection: radius of the swept sphere (from the shapes, at each
    // rebuild) and the centre of mass before the step, when the body is swept this step.
    float sweepRadius = 0.f;
    bool sweeping = false;
    btVector3 sweepFrom{0, 0, 0};
    btTransform previousPose = btTransform::getIdentity();  // object frame, for interpolation
    btTransform currentPose = btTransform::getIdentity();
    std::size_t index = SIZE_MAX;
};

struct JointRecord {
    FixedJoint* component = nullptr;
    std::unique_ptr<btFixedConstraint> constraint;
    btJointFeedback feedback;
    BodyRecord* a = nullptr;
    BodyRecord* b = nullptr;
    btTransform relative = btTransform::getIdentity();  // A's object frame in B's object frame
    bool hasRelative = false;
};

// A query's filter: layers reported, triggers reported, one body left out (a wheel's own car).
struct QueryFilter {
    std::uint32_t mask = 0xFFFFFFFFu;
    bool triggers = true;
    const BodyRecord* exclude = nullptr;
};

class PhysicsWorld {
public:
    PhysicsWorld();
    ~PhysicsWorld();
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    // The current world's physics scene, made on first use.
    static PhysicsWorld& Get();
    // Null when the current world has none yet (or no world is current).
    static PhysicsWorld* TryGet();

    // Components (called from their enable / disable hooks and setters).
    void AddBody(Rigidbody& rb);
    void RemoveBody(Rigidbody& rb);
    void BodySettingsChanged(Rigidbody& rb);   // mass, drag, gravity, constraints
    void BodyStructureChanged(Rigidbody& rb);  // kinematic flag, centre of mass: rebuild
    void QueueForces(BodyRecord& body);
    // Builds the body now if it waits for the next sync (for getters of its mass properties).
    void EnsureBuilt(BodyRecord& body);
    void AddCollider(Collider& collider);
    void RemoveCollider(Collider& collider);
    enum class Change : std::uint8_t { Shape, Trigger, Material };
    void ColliderChanged(Collider& collider, Change change);
    void AddJoint(FixedJoint& joint);
    void RemoveJoint(FixedJoint& joint);
    void AttachJoint(FixedJoint& joint);   // (re)computes the relative placement now
    void RefreshJoint(FixedJoint& joint);  // rebuilds the constraint, same placement
    void AddWheel(WheelCollider& wheel);
    void RemoveWheel(WheelCollider& wheel);
    void CountInterpolation(int delta) { interpolating_ += delta; }

    // Frame work.
    // Pushes moved transforms and changed components into the scene. `forStep` also records the
    // bodies' velocities before the step.
    void Sync(bool forStep = false);
    void Step();
    void DeliverEvents();
    void ApplyInterpolation();

    // Settings.
    Vector3 Gravity() const { return gravity_; }
    void SetGravity(const Vector3& gravity);
    bool queriesHitTriggers = true;
    bool autoSyncTransforms = true;
    std::uint32_t LayerMask(int layer) const { return layerMasks_[static_cast<std::size_t>(layer)]; }
    void SetLayerCollision(int a, int b, bool collide);

    // Queries (no sync; the public Physics functions sync first). Segment from `from` to `to`.
    bool RaycastClosest(const btVector3& from, const btVector3& to, const QueryFilter& filter,
                        RaycastHit& hit);
    void RaycastAll(const btVector3& from, const btVector3& to, const QueryFilter& filter,
                    std::vector<RaycastHit>& out);
    bool SphereCast(const btVector3& from, const btVector3& to, float radius, const QueryFilter& filter,
                    RaycastHit* closest, std::vector<RaycastHit>* all);
    // Appends the colliders overlapping the sphere (each once); stops at the first when `firstOnly`.
    void OverlapSphere(const btVector3& centre, float radius, const QueryFilter& filter, bool firstOnly,
                       std::vector<Collider*>& out);

    // The collider behind a Bullet object (child index for compound bodies; -1 otherwise).
    Collider* ColliderOf(const btCollisionObject* object, int childIndex) const;
    bool Accepts(const Collider& collider, const QueryFilter& filter) const;

    btDiscreteDynamicsWorld& Bullet() { return *world_; }
    std::size_t BodyCount() const { return bodies_.size(); }
    // Standalone colliders the syncs have looked at so far (tests: a still world looks at none).
    std::uint64_t StandaloneVisits() const { return standaloneVisits_; }

private:
    struct PairState {
        Collider* a = nullptr;  // the one with the lower instance id
        Collider* b = nullptr;
        GameObject* hostA = nullptr;
        GameObject* hostB = nullptr;
        Rigidbody* bodyA = nullptr;
        Rigidbody* bodyB = nullptr;
        std::uint32_t step = 0;
        std::uint32_t event = 0;  // index of this step's event for the pair
        bool trigger = false;
    };
    enum class EventKind : std::uint8_t { Enter, Stay, Exit, JointBreak };
    struct PendingEvent {
        EventKind kind = EventKind::Enter;
        bool trigger = false;
        Collider* a = nullptr;
        Collider* b = nullptr;
        GameObject* hostA = nullptr;  // body object of a when it differs from a's own object
        GameObject* hostB = nullptr;
        Rigidbody* bodyA = nullptr;
        Rigidbody* bodyB = nullptr;
        FixedJoint* joint = nullptr;
        float breakForce = 0.f;
        Vector3 relativeVelocity{};  // velocity of b's body minus a's
        Vector3 impulseOnA{};
        int count = 0;
        std::array<ContactPoint, PhysicsTunables::kMaxContactsPerCollision> contacts{};  // seen from a
    };

    // Records. Components join and change at once in the records; Bullet objects are (re)built in
    // registration order at the next sync, so that a batch of new objects costs one insertion each.
    void Queue(ObjectRecord& rec);
    void Unqueue(ObjectRecord& rec);
    void FlushQueue();
    void DropShape(BodyRecord& body);
    BodyRecord* FindBodyFor(const Collider& collider) const;
    void Attach(ColliderRecord& rec, BodyRecord* body);
    void Detach(ColliderRecord& rec);
    void BuildShape(ColliderRecord& rec, const Vector3& scale, bool convexOnly);
    void AddStandalone(ColliderRecord& rec);
    void RemoveStandalone(ColliderRecord& rec);
    // Puts the standalone object into the scene / takes it out (inWorld), with its layer's filter.
    void InsertObject(ColliderRecord& rec);
    void EraseObject(ColliderRecord& rec);
    void PlaceStandalone(ColliderRecord& rec);
    void RebuildBody(BodyRecord& body);
    void AddBodyToWorld(BodyRecord& body);
    void RemoveBodyFromWorld(BodyRecord& body);
    void Teleport(BodyRecord& body);
    void PlaceTriggers(BodyRecord& body, const btTransform& objectPose);
    void SuspendBody(BodyRecord& body);
    void ApplyMaterial(btCollisionObject& object, const Collider* collider) const;
    void ApplyBodySettings(BodyRecord& body);
    void ReresolveColliders(const std::vector<Collider*>& colliders);
    void ReresolveWheels();
    void RebuildStandaloneShape(ColliderRecord& rec);
    // Standalone records whose transform chain, layer or life may have changed: only these are
    // looked at by the next sync.
    void MarkDirty(ColliderRecord& rec);
    void UnmarkDirty(ColliderRecord& rec);
    void MarkChangedSubtrees();
    ColliderRecord* RecordOf(ObjectRecord* object, int index) const;
    btVector3 VelocityOf(const BodyRecord* body) const;
    int FilterGroup(int layer) const { return static_cast<int>(1u << layer); }
    int FilterMask(int layer) const { return static_cast<int>(layerMasks_[static_cast<std::size_t>(layer)]); }

    // Joints.
    bool CreateConstraint(JointRecord& joint);
    void DestroyConstraint(JointRecord& joint);
    void CheckJoints();

    // Step parts.
    void ApplyPendingForces();
    void PrepareBodies(float dt);  // moves, drag, sweep starts
    void SweepFastBodies();
    void GatherEarlyEnters();
    void StepWheels(BodyRecord& body, float dt);
    void WriteBack();
    void GatherContacts();
    bool Listens(ColliderRecord& rec);     // cached for the step
    bool ListensNow(ColliderRecord& rec);  // looked at again when the objects' components changed
    bool Listens(ObjectRecord& rec);       // either side of a pair with one collider a side
    bool MovedInStep(const ObjectRecord* rec) const;
    void QueueExitsFor(const Collider& collider);
    void TrackPoint(ColliderRecord& a, ColliderRecord& b, bool trigger, const btManifoldPoint* point,
                    bool aIsBody0);
    void QueueExit(const PairState& pair);
    void Deliver(const PendingEvent& event);
    void FlushIfIdle();

    std::unique_ptr<btDefaultCollisionConfiguration> configuration_;
    std::unique_ptr<btCollisionDispatcher> dispatcher_;
    std::unique_ptr<btBroadphaseInterface> broadphase_;
    std::unique_ptr<btSequentialImpulseConstraintSolver> solver_;
    std::unique_ptr<btOverlapFilterCallback> filter_;
    std::unique_ptr<btDiscreteDynamicsWorld> world_;

    std::vector<std::unique_ptr<BodyRecord>> bodies_;         // BodyRecord::index is the position
    std::vector<std::unique_ptr<ColliderRecord>> colliders_;  // ColliderRecord::store is the position
    std::vector<ColliderRecord*> standalone_;
    std::unordered_map<const Transform*, ColliderRecord*> standaloneOn_;  // heads of nextOnTransform
    std::vector<ColliderRecord*> dirty_;
    std::vector<ColliderRecord*> dirtyWalk_;
    std::vector<Transform*> changed_;
    std::vector<const Transform*> subtree_;
    std::uint64_t standaloneVisits_ = 0;
    std::vector<std::unique_ptr<JointRecord>> joints_;
    std::vector<WheelCollider*> wheels_;
    std::vector<BodyRecord*> pendingForces_;
    std::vector<BodyRecord*> carBodies_;  // bodies with wheels
    std::vector<ColliderRecord*> reattach_;
    std::vector<ObjectRecord*> queue_;
    int interpolating_ = 0;

    std::unordered_map<std::uint64_t, PairState> pairs_;
    std::vector<std::uint64_t> staleKeys_;
    std::vector<PendingEvent> events_;
    // Pairs that did not touch at the poses the step began with but may at the poses it ended
    // with: tested again after the step (so that a moving body's enter events are on time).
    std::vector<std::pair<const btCollisionObject*, const btCollisionObject*>> candidates_;
    std::vector<const btCollisionObject*> nearby_;
    std::vector<Component*> receivers_;
    std::uint32_t stepCount_ = 0;
    bool inStep_ = false;
    bool delivering_ = false;
    bool filterDirty_ = false;
    // The last full sync left nothing to do, and no component has changed since: a query's sync
    // with no transform changed returns at once.
    bool settled_ = false;

    Vector3 gravity_;
    std::array<std::uint32_t, 32> layerMasks_;

    World* owner_ = nullptr;
    int simulateHook_ = 0;
    int callbacksHook_ = 0;
    int interpolationHook_ = 0;
};

}  // namespace engine::detail
