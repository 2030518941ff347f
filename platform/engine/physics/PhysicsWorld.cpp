/*
 * Holds a world's Bullet scene and the records that tie rigidbodies, colliders, joints and wheels
 * to it. Solid colliders under a rigidbody are merged into that body's one shape, while static
 * colliders and triggers get Bullet objects of their own. Changes of shape, structure or ownership
 * flag or queue the records, and FlushQueue and the sync build from them later, so several changes
 * can share one rebuild. Collider records own their shapes, so a Bullet object has to let go of a
 * shape before it is rebuilt or its record is deleted.
 */
#include "platform/engine/physics/PhysicsWorld.h"

#include <algorithm>
#include <cmath>
#include <mutex>

#include "platform/engine/core/CallGuard.h"
#include "platform/engine/core/GameObject.h"
#include "platform/engine/core/Time.h"
#include "platform/engine/core/World.h"
#include "platform/engine/physics/Collider.h"
#include "platform/engine/physics/FixedJoint.h"
#include "platform/engine/physics/PhysicsTunables.h"
#include "platform/engine/physics/Rigidbody.h"
#include "platform/engine/physics/WheelCollider.h"
#include "platform/engine/system/Log.h"
#include "platform/engine/system/WorldLocal.h"

namespace engine::detail {

namespace {

WorldLocal<PhysicsWorld> g_physics;

// Our objects carry their material combine modes in user index 2 (tagged, so objects of other
// Bullet worlds in the process keep Bullet's default product).
constexpr int kMaterialTag = 1 << 8;

// Friction mode sits in bits 0 and 1, bounce mode in bits 2 and 3, and the tag above them.
// Friction Multiply (2) with bounce Maximum (3) gives 256 + 2 + 12 = 270. Two bits hold the four
// modes; a fifth would need wider fields here and in the readers.
int EncodeCombine(const PhysicMaterial& m) {
    return kMaterialTag | static_cast<int>(m.frictionCombine) | (static_cast<int>(m.bounceCombine) << 2);
}

btScalar Combine(btScalar a, btScalar b, int modeA, int modeB) {
    switch (static_cast<PhysicMaterialCombine>(std::max(modeA, modeB))) {
        case PhysicMaterialCombine::Minimum:
            return std::min(a, b);
        case PhysicMaterialCombine::Multiply:
            return a * b;
        case PhysicMaterialCombine::Maximum:
            return std::max(a, b);
        case PhysicMaterialCombine::Average:
            break;
    }
    return (a + b) * 0.5f;
}

btScalar CombinedFriction(const btCollisionObject* a, const btCollisionObject* b) {
    const int ia = a->getUserIndex2();
    const int ib = b->getUserIndex2();
    // Bullet's default user index is -1, which has every bit set and would pass the tag test; the
    // sign is therefore checked first.
    if (ia < 0 || ib < 0 || !(ia & kMaterialTag) || !(ib & kMaterialTag)) {
        return std::clamp(a->getFriction() * b->getFriction(), btScalar(-10), btScalar(10));
    }
    return Combine(a->getFriction(), b->getFriction(), ia & 3, ib & 3);
}

btScalar CombinedRestitution(const btCollisionObject* a, const btCollisionObject* b) {
    const int ia = a->getUserIndex2();
    const int ib = b->getUserIndex2();
    if (ia < 0 || ib < 0 || !(ia & kMaterialTag) || !(ib & kMaterialTag)) {
        return a->getRestitution() * b->getRestitution();
    }
    return Combine(a->getRestitution(), b->getRestitution(), (ia >> 2) & 3, (ib >> 2) & 3);
}

// Bullet reads the combiners through process-wide hooks; ours are stateless and fall back to
// Bullet's own rule for foreign objects, so installing them once is safe for every world.
void InstallCombiners() {
    static std::once_flag once;
    std::call_once(once, [] {
        gCalculateCombinedFrictionCallback = &CombinedFriction;
        gCalculateCombinedRestitutionCallback = &CombinedRestitution;
    });
}

// What the pair filter needs of an object, packed into its user index (so that the filter reads
// only the two Bullet objects); user index 3 holds the owning body's id (0 = static).
constexpr int kFilterOurs = 1;
constexpr int kFilterTrigger = 2;
constexpr int kFilterDynamic = 4;  // belongs to a non-kinematic body

// PairFilter reads these values when pairs form, so they have to be set before the object enters
// the broadphase. A trigger under a dynamic body counts as dynamic through its owner.
void SetFilterInfo(btCollisionObject& object, const ObjectRecord& rec) {
    int flags = kFilterOurs;
    if (rec.trigger) flags |= kFilterTrigger;
    if (rec.owner && !rec.owner->kinematic) flags |= kFilterDynamic;
    object.setUserIndex(flags);
    object.setUserIndex3(rec.owner ? rec.owner->component->GetInstanceID() : 0);
}

// Decides which pairs Bullet considers at all: layers (group = layer bit, mask = matrix row),
// then the rules of the components (one body never touches itself, statics never meet, solid
// pairs need a dynamic body).
struct PairFilter final : btOverlapFilterCallback {
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
        // Both directions must agree: one side whose mask lacks the other's layer is enough to
        // drop the pair.
        if ((p0->m_collisionFilterGroup & p1->m_collisionFilterMask) == 0 ||
            (p1->m_collisionFilterGroup & p0->m_collisionFilterMask) == 0) {
            return false;
        }
        const auto* o0 = static_cast<const btCollisionObject*>(p0->m_clientObject);
        const auto* o1 = static_cast<const btCollisionObject*>(p1->m_clientObject);
        const int f0 = o0->getUserIndex();
        const int f1 = o1->getUserIndex();
        // Objects without our flags are left to the layer test above. The sign check is needed
        // here too, because an unset index of -1 would look as if all flags were set.
        if (f0 < 0 || f1 < 0 || !(f0 & kFilterOurs) || !(f1 & kFilterOurs)) return true;
        if (o0->getUserIndex3() == o1->getUserIndex3()) return false;  // one body, or two statics
        // Two solids need a dynamic one between them, so a kinematic body does not pair with a
        // static collider. With a trigger involved the pair is kept, which lets a kinematic body
        // set off a static trigger.
        if (!((f0 | f1) & kFilterTrigger)) return ((f0 | f1) & kFilterDynamic) != 0;
        return true;
    }
};

template <class T>
void EraseValue(std::vector<T*>& list, const T* value) {
    list.erase(std::remove(list.begin(), list.end(), value), list.end());
}

}  // namespace

// ----- lifetime -----

PhysicsWorld::PhysicsWorld() {
    // The Bullet parts are made in the order they need each other: the world keeps plain pointers
    // to the dispatcher, broadphase, solver and configuration, and its pair cache one to the
    // filter, so these must outlive their use by it.
    InstallCombiners();
    configuration_ = std::make_unique<btDefaultCollisionConfiguration>();
    dispatcher_ = std::make_unique<btCollisionDispatcher>(configuration_.get());
    broadphase_ = std::make_unique<btDbvtBroadphase>();
    solver_ = std::make_unique<btSequentialImpulseConstraintSolver>();
    world_ = std::make_unique<btDiscreteDynamicsWorld>(dispatcher_.get(), broadphase_.get(), solver_.get(),
                                                       configuration_.get());
    filter_ = std::make_unique<PairFilter>();
    world_->getPairCache()->setOverlapFilterCallback(filter_.get());
    // Static and sleeping objects keep their boxes; we update the ones we move.
    world_->setForceUpdateAllAabbs(false);
    gravity_ = Vector3{0.f, PhysicsTunables::kDefaultGravityY, 0.f};
    world_->setGravity(ToBt(gravity_));
    // Each layer starts out colliding with all the others; SetLayerCollision clears single bits.
    layerMasks_.fill(0xFFFFFFFFu);

    owner_ = World::Current();
    // Without an owner no hook is registered, and the destructor skips their removal by the same
    // test.
    if (!owner_) {
        Log::Error("physics: no world is current, so the physics scene will never step");
        return;
    }
    simulateHook_ = owner_->AddStageHook(FrameStage::PhysicsSimulate, [this] { Step(); });
    callbacksHook_ = owner_->AddStageHook(FrameStage::PhysicsCallbacks, [this] { DeliverEvents(); });
    // Right after the per-frame updates, before late update and rendering.
    interpolationHook_ = owner_->AddStageHook(
        FrameStage::Routines, [this] { ApplyInterpolation(); }, -1000);
}

PhysicsWorld::~PhysicsWorld() {
    // The hooks capture this object, so they have to go before anything they would touch.
    if (owner_) {
        owner_->RemoveStageHook(simulateHook_);
        owner_->RemoveStageHook(callbacksHook_);
        owner_->RemoveStageHook(interpolationHook_);
    }
    // Components that outlive the scene (only when the local is reset by hand) forget it.
    for (auto& j : joints_) {
        // Constraints go first, because Bullet's constraint refers to both bodies and
        // DestroyConstraint edits their records.
        DestroyConstraint(*j);
        j->component->record_ = nullptr;
    }
    for (auto& c : colliders_) {
        // Takes back the count that AddStandalone added to the transform. The lists themselves are
        // not repaired, as they go away with the scene.
        if (c->object) c->component->transform().AddMirror(-1);
        if (c->object) EraseObject(*c);
        c->component->record_ = nullptr;
    }
    for (auto& b : bodies_) {
        RemoveBodyFromWorld(*b);
        b->component->record_ = nullptr;
    }
    for (WheelCollider* w : wheels_) {
        w->body_ = nullptr;
        w->registered_ = false;
    }
}

PhysicsWorld& PhysicsWorld::Get() {
    return g_physics.Get();
}
PhysicsWorld* PhysicsWorld::TryGet() {
    return g_physics.TryGet();
}

// ----- settings -----

void PhysicsWorld::SetGravity(const Vector3& gravity) {
    settled_ = false;
    gravity_ = gravity;
    world_->setGravity(ToBt(gravity));
    // Bullet only updates awake bodies: wake all and set each one ourselves.
    for (auto& b : bodies_) {
        if (b->kinematic) continue;
        b->body->activate(true);
        b->body->setGravity(b->component->useGravity_ ? ToBt(gravity) : btVector3(0, 0, 0));
    }
}

// Keeps the matrix symmetric: for layers 3 and 5 it changes bit 5 in row 3 and bit 3 in row 5.
// Both numbers must lie between 0 and 31, as they are used as shifts of a 32-bit value.
void PhysicsWorld::SetLayerCollision(int a, int b, bool collide) {
    settled_ = false;
    const auto ua = static_cast<std::size_t>(a);
    const auto ub = static_cast<std::size_t>(b);
    const std::uint32_t before = layerMasks_[ua];
    if (collide) {
        layerMasks_[ua] |= 1u << b;
        layerMasks_[ub] |= 1u << a;
    } else {
        layerMasks_[ua] &= ~(1u << b);
        layerMasks_[ub] &= ~(1u << a);
    }
    // Comparing row a is enough, since both rows change together. Setting a pair to the value it
    // already has costs no refiltering.
    if (layerMasks_[ua] != before) filterDirty_ = true;  // pairs are filtered when they form: redo them
}

// ----- records -----

BodyRecord* PhysicsWorld::FindBodyFor(const Collider& collider) const {
    // Starts at the collider's own object and climbs, so the nearest usable body wins. Bodies
    // being removed, suspended or not yet registered are passed over, which hands their colliders
    // to the next body further up.
    for (const Transform* t = &collider.transform(); t; t = t->Parent()) {
        for (const auto& c : t->gameObject().Components()) {
            auto* rb = dynamic_cast<Rigidbody*>(c.get());
            if (rb && rb->record_ && rb->IsAlive() && !rb->record_->suspended && !rb->record_->removing) {
                return rb->record_;
            }
        }
    }
    return nullptr;
}

void PhysicsWorld::BuildShape(ColliderRecord& rec, const Vector3& scale, bool convexOnly) {
    // Resets the old build before making the new one, so no Bullet object in the scene may still
    // use the old shape: RebuildStandaloneShape and RebuildBody detach it first. The scale and the
    // convex choice are kept to tell later whether the shape still fits.
    rec.build = ShapeBuild{};
    rec.component->BuildShape(scale, convexOnly, rec.build);
    rec.builtScale = scale;
    rec.builtConvexOnly = convexOnly;
    rec.shapeDirty = false;
}

void PhysicsWorld::ApplyMaterial(btCollisionObject& object, const Collider* collider) const {
    const PhysicMaterial material = collider ? collider->Material() : PhysicMaterial{};
    object.setFriction(material.dynamicFriction);
    object.setRestitution(material.bounciness);
    object.setUserIndex2(EncodeCombine(material));
}

// Gives a static collider or a trigger its own Bullet object. It is entered in the lists even when
// no shape could be built, so that a later shape change can find it and bring it into the scene.
void PhysicsWorld::AddStandalone(ColliderRecord& rec) {
    const Transform& t = rec.component->transform();
    BuildShape(rec, t.LossyScale(), rec.body != nullptr);
    rec.object = std::make_unique<btCollisionObject>();
    btCollisionObject& obj = *rec.object;
    // Stored as the base type because a void pointer has to be read back as the type it was stored
    // as, and bodies store theirs in the same way.
    obj.setUserPointer(static_cast<ObjectRecord*>(&rec));
    // A trigger under a body moves with it and is therefore kinematic; anything without a body is
    // static.
    int flags = rec.body ? btCollisionObject::CF_KINEMATIC_OBJECT : btCollisionObject::CF_STATIC_OBJECT;
    if (rec.trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    obj.setCollisionFlags(flags);
    ApplyMaterial(obj, rec.component);
    rec.layer = rec.component->gameObject().Layer();
    rec.standaloneIndex = standalone_.size();
    standalone_.push_back(&rec);
    // This count lets MarkChangedSubtrees pass over branches that hold no standalone collider.
    rec.component->transform().AddMirror(1);
    // Several colliders can sit on one object, so the map holds the head of a list linked through
    // the records, and the new one goes in front.
    ColliderRecord*& head = standaloneOn_[&t];
    rec.nextOnTransform = head;
    head = &rec;
    MarkDirty(rec);
    if (rec.body) {
        const Transform& bt = rec.body->component->transform();
        rec.local = WorldPose(bt).inverse() * WorldPose(t) * rec.build.offset;
        rec.stamp = ChainStamp(&t, &bt);
    } else {
        rec.stamp = ChainStamp(&t, nullptr);
    }
    if (!rec.build.shape) return;  // nothing to collide with until the shape is usable
    obj.setCollisionShape(rec.build.shape.get());
    // Filter data and pose have to be in place before InsertObject, which computes the box from
    // the pose and lets the broadphase form pairs.
    SetFilterInfo(obj, rec);
    PlaceStandalone(rec);
    InsertObject(rec);
}

void PhysicsWorld::InsertObject(ColliderRecord& rec) {
    if (rec.inWorld) return;
    btCollisionObject& obj = *rec.object;
    rec.inWorld = true;
    // Remembers which of the two ways the object went in, since EraseObject has to take it out by
    // the same one.
    rec.listed = rec.body != nullptr;
    if (rec.listed) {
        world_->addCollisionObject(&obj, FilterGroup(rec.layer), FilterMask(rec.layer));
        obj.forceActivationState(DISABLE_DEACTIVATION);  // moving triggers stay awake
        return;
    }
    // A static sleeps, so that Bullet never looks at it on its own; only moving objects meet it.
    obj.forceActivationState(ISLAND_SLEEPING);
    btVector3 min, max;
    obj.getCollisionShape()->getAabb(obj.getWorldTransform(), min, max);
    // The proxy is made by hand instead of through addCollisionObject. The static is then missing
    // from the world's object list, which Bullet walks on every step, but moving objects still
    // find it in the broadphase.
    obj.setBroadphaseHandle(broadphase_->createProxy(min, max, obj.getCollisionShape()->getShapeType(), &obj,
                                                     FilterGroup(rec.layer), FilterMask(rec.layer),
                                                     dispatcher_.get()));
}

void PhysicsWorld::EraseObject(ColliderRecord& rec) {
    if (!rec.inWorld) return;
    rec.inWorld = false;
    btCollisionObject& obj = *rec.object;
    if (rec.listed) {
        world_->removeCollisionObject(&obj);
        return;
    }
    if (btBroadphaseProxy* proxy = obj.getBroadphaseHandle()) {
        // Cached pairs hold contact data for this proxy, so they are cleaned out before the proxy
        // itself is destroyed.
        broadphase_->getOverlappingPairCache()->cleanProxyFromPairs(proxy, dispatcher_.get());
        broadphase_->destroyProxy(proxy, dispatcher_.get());
        obj.setBroadphaseHandle(nullptr);
    }
}

void PhysicsWorld::RemoveStandalone(ColliderRecord& rec) {
    if (!rec.object) return;
    EraseObject(rec);
    if (rec.standaloneIndex < standalone_.size()) {
        // Removes by moving the last entry into the gap: taking index 1 out of four puts the entry
        // from index 3 there and corrects its index. If the record is itself the last one, it is
        // written over itself and popped.
        ColliderRecord* last = standalone_.back();
        standalone_[rec.standaloneIndex] = last;
        last->standaloneIndex = rec.standaloneIndex;
        standalone_.pop_back();
    }
    // Has to come after the swap, which writes the old index back when the record was the last
    // one.
    rec.standaloneIndex = SIZE_MAX;
    rec.object.reset();
    UnmarkDirty(rec);
    rec.component->transform().AddMirror(-1);
    const auto it = standaloneOn_.find(&rec.component->transform());
    if (it != standaloneOn_.end()) {
        ColliderRecord** link = &it->second;
        while (*link && *link != &rec)
            link = &(*link)->nextOnTransform;
        if (*link) *link = rec.nextOnTransform;
        // An empty entry is dropped, because MarkChangedSubtrees treats an empty map as nothing to
        // do and a transform left as a key could go stale.
        if (!it->second) standaloneOn_.erase(it);
    }
    rec.nextOnTransform = nullptr;
}

void PhysicsWorld::MarkDirty(ColliderRecord& rec) {
    // An index other than SIZE_MAX means the record is listed already, so marking twice adds no
    // second entry.
    if (rec.dirtyIndex != SIZE_MAX) return;
    rec.dirtyIndex = dirty_.size();
    dirty_.push_back(&rec);
}

void PhysicsWorld::UnmarkDirty(ColliderRecord& rec) {
    if (rec.dirtyIndex == SIZE_MAX) return;
    ColliderRecord* last = dirty_.back();
    dirty_[rec.dirtyIndex] = last;
    last->dirtyIndex = rec.dirtyIndex;
    dirty_.pop_back();
    // Set last, since the lines above store a valid index again when the record was the last in
    // the list.
    rec.dirtyIndex = SIZE_MAX;
}

void PhysicsWorld::MarkChangedSubtrees() {
    if (!owner_->HasChangedTransforms()) return;
    // The changes are taken even when no standalone collider exists; Sync's early return looks at
    // whether any are waiting.
    owner_->TakeChangedTransforms(changed_);
    if (standaloneOn_.empty()) return;
    for (const Transform* top : changed_) {
        // Walks the subtree with a stack of its own instead of recursion. When one changed
        // transform lies below another, its colliders are met twice, which MarkDirty ignores.
        subtree_.assign(1, top);
        while (!subtree_.empty()) {
            const Transform* t = subtree_.back();
            subtree_.pop_back();
            if (t->MirrorsBelow() == 0) continue;  // no standalone collider down there
            if (const auto it = standaloneOn_.find(t); it != standaloneOn_.end()) {
                for (ColliderRecord* rec = it->second; rec; rec = rec->nextOnTransform)
                    MarkDirty(*rec);
            }
            for (int i = 0; i < t->ChildCount(); ++i)
                subtree_.push_back(t->GetChild(i));
        }
    }
}

void PhysicsWorld::PlaceStandalone(ColliderRecord& rec) {
    if (!rec.object) return;
    btTransform pose;
    if (rec.body) {
        // Follows the pose Bullet has for the body and not the transform, which may show an
        // interpolated pose between two steps.
        const btTransform objectPose = rec.body->body->getWorldTransform() * rec.body->comInverse;
        pose = objectPose * rec.local;
    } else {
        pose = WorldPose(rec.component->transform()) * rec.build.offset;
    }
    rec.object->setWorldTransform(pose);
    rec.object->setInterpolationWorldTransform(pose);
    // Forced box updates are switched off and statics sleep, so an object that is moved needs its
    // box refreshed here.
    if (rec.inWorld) world_->updateSingleAabb(rec.object.get());
}

void PhysicsWorld::RebuildStandaloneShape(ColliderRecord& rec) {
    if (!rec.object) return;
    // The object has to leave the scene before BuildShape frees the shape it uses. If no new shape
    // comes out, it stays outside until a later change gives it one.
    EraseObject(rec);
    const Transform& t = rec.component->transform();
    BuildShape(rec, t.LossyScale(), rec.body != nullptr);
    if (!rec.build.shape) return;
    rec.object->setCollisionShape(rec.build.shape.get());
    SetFilterInfo(*rec.object, rec);
    if (rec.body)
        rec.local = WorldPose(rec.body->component->transform()).inverse() * WorldPose(t) * rec.build.offset;
    PlaceStandalone(rec);
    InsertObject(rec);
}

void PhysicsWorld::Queue(ObjectRecord& rec) {
    if (rec.queued) return;
    rec.queued = true;
    queue_.push_back(&rec);
}

void PhysicsWorld::Unqueue(ObjectRecord& rec) {
    if (!rec.queued) return;
    rec.queued = false;
    // Needed before a record is deleted or attached elsewhere, as the queue holds plain pointers.
    std::erase(queue_, &rec);
}

void PhysicsWorld::FlushQueue() {
    // Uses an index because Attach may append to the queue during the walk and move its storage;
    // records added that way are handled in the same pass.
    for (std::size_t i = 0; i < queue_.size(); ++i) {
        ObjectRecord* rec = queue_[i];
        // Cleared before the work, so the record can be queued again. It also makes the Unqueue
        // inside Detach do nothing, which keeps entries from shifting under the index.
        rec->queued = false;
        if (rec->kind == ObjectRecord::Kind::Body) {
            auto& b = static_cast<BodyRecord&>(*rec);
            if (!b.suspended) RebuildBody(b);
        } else {
            auto& c = static_cast<ColliderRecord&>(*rec);
            if (c.suspended) continue;
            // Its object may have been moved under a body since it registered.
            if (BodyRecord* target = FindBodyFor(*c.component); target != c.body) {
                Detach(c);
                Attach(c, target);  // queues it again, or its new body
                continue;
            }
            // A solid under a body gets no object of its own, as RebuildBody puts its shape into
            // the body.
            if ((c.trigger || !c.body) && !c.object) AddStandalone(c);
        }
    }
    queue_.clear();
}

// For callers that need the body's shape and mass before the next sync. The flag is tested after
// the flush, because a rebuild from the queue has already cleared it.
void PhysicsWorld::EnsureBuilt(BodyRecord& b) {
    settled_ = false;
    if (b.queued) FlushQueue();
    if (b.shapeDirty && !b.suspended) RebuildBody(b);
}

void PhysicsWorld::DropShape(BodyRecord& b) {
    settled_ = false;
    // Bullet may hold on to the shapes of the body's colliders: off the scene until rebuilt.
    RemoveBodyFromWorld(b);
    // Bullet's body needs some shape to point at, so it gets the empty compound before the real
    // one is freed.
    b.body->setCollisionShape(b.empty.get());
    b.compound.reset();
    b.children.clear();
    b.shapeDirty = true;
}

// Sorts a collider into the scene by what it is now. A solid under a body becomes part of that
// body and queues the body; a trigger or a static collider queues itself for an object of its own.
void PhysicsWorld::Attach(ColliderRecord& rec, BodyRecord* body) {
    settled_ = false;
    rec.body = body;
    rec.owner = body;
    rec.trigger = rec.component->IsTrigger();
    rec.ownCount = SIZE_MAX;  // listeners depend on the body's object too
    rec.layer = rec.component->gameObject().Layer();
    if (body && !rec.trigger) {
        body->solids.push_back(&rec);
        body->shapeDirty = true;
        if (!body->removing) Queue(*body);
        return;
    }
    if (body) body->triggers.push_back(&rec);
    Queue(rec);
}

void PhysicsWorld::Detach(ColliderRecord& rec) {
    settled_ = false;
    Unqueue(rec);
    // Has to run while the record still names its body and lists. The shape itself stays in the
    // record.
    RemoveStandalone(rec);
    BodyRecord* body = rec.body;
    rec.body = nullptr;
    rec.owner = nullptr;
    if (!body) return;
    EraseValue(body->triggers, &rec);
    const auto it = std::find(body->solids.begin(), body->solids.end(), &rec);
    // A trigger has no part in the body's shape, so the body needs no rebuild when one leaves.
    if (it == body->solids.end()) return;
    body->solids.erase(it);
    // The body must stop using the collider's shape before the shape can go.
    DropShape(*body);
    if (!body->removing) Queue(*body);
}

void PhysicsWorld::ReresolveColliders(const std::vector<Collider*>& colliders) {
    for (Collider* c : colliders) {
        ColliderRecord* rec = c->record_;
        if (!rec) continue;
        BodyRecord* target = FindBodyFor(*c);
        if (target == rec->body) continue;
        Detach(*rec);
        Attach(*rec, target);
    }
}

void PhysicsWorld::AddCollider(Collider& collider) {
    settled_ = false;
    if (collider.record_) return;
    auto owned = std::make_unique<ColliderRecord>();
    ColliderRecord& rec = *owned;
    rec.component = &collider;
    rec.store = colliders_.size();
    colliders_.push_back(std::move(owned));
    // The record is reached by address from here on. It stays valid when the store grows or is
    // reordered, since only the owning pointers move.
    collider.record_ = &rec;
    Attach(rec, FindBodyFor(collider));
}

void PhysicsWorld::RemoveCollider(Collider& collider) {
    settled_ = false;
    ColliderRecord* rec = collider.record_;
    if (!rec) return;
    // Exit events are gathered while the record is still attached, before Detach takes its object
    // away.
    QueueExitsFor(collider);
    Detach(*rec);
    // The record may be waiting to change body in a sync, and a pointer left there would outlive
    // it.
    std::erase(reattach_, rec);
    collider.record_ = nullptr;
    // The index is copied first because the move below deletes the record: it overwrites the
    // pointer that owns it.
    const std::size_t at = rec->store;
    if (at + 1 != colliders_.size()) {
        colliders_[at] = std::move(colliders_.back());
        colliders_[at]->store = at;
    }
    colliders_.pop_back();
    FlushIfIdle();
}

void PhysicsWorld::ColliderChanged(Collider& collider, Change change) {
    settled_ = false;
    ColliderRecord* rec = collider.record_;
    if (!rec) return;
    switch (change) {
        case Change::Trigger:
            // Solids and triggers are kept in different lists and represented differently in
            // Bullet, so the collider is taken out and attached anew.
            Detach(*rec);
            Attach(*rec, FindBodyFor(collider));
            break;
        case Change::Material:
            if (rec->object) {
                ApplyMaterial(*rec->object, &collider);
            } else if (rec->body && !rec->body->solids.empty() && rec->body->solids.front() == rec) {
                ApplyMaterial(*rec->body->body, &collider);
            }
            break;
        case Change::Shape:
            rec->shapeDirty = true;
            // A solid is rebuilt through its body, which Sync visits each time. A standalone
            // collider has to be put on the dirty list, since Sync looks at no others.
            if (rec->body && !rec->trigger) rec->body->shapeDirty = true;
            if (rec->standaloneIndex != SIZE_MAX) MarkDirty(*rec);
            break;
    }
}

// ----- bodies -----

void PhysicsWorld::AddBody(Rigidbody& rb) {
    settled_ = false;
    if (rb.record_) return;
    auto owned = std::make_unique<BodyRecord>();
    BodyRecord& b = *owned;
    b.component = &rb;
    b.kinematic = rb.kinematic_;
    b.empty = std::make_unique<btCompoundShape>(false, 0);
    // No motion state is given, as WriteBack copies the poses itself. The inertia stays zero until
    // ApplyBodySettings computes it from the shape.
    btRigidBody::btRigidBodyConstructionInfo info(rb.mass_, nullptr, b.empty.get(), btVector3(0, 0, 0));
    b.body = std::make_unique<btRigidBody>(info);
    b.body->setUserPointer(static_cast<ObjectRecord*>(&b));
    b.body->setWorldTransform(WorldPose(rb.transform()));  // Position() is right before the first sync
    b.index = bodies_.size();
    bodies_.push_back(std::move(owned));
    // Must be set before the colliders are resolved again, because FindBodyFor passes over
    // rigidbodies without a record.
    rb.record_ = &b;
    if (rb.interpolation_ != RigidbodyInterpolation::None) ++interpolating_;

    // Colliders below now move with this body (unless a nearer body holds them).
    std::vector<Collider*> colliders;
    rb.gameObject().GetComponentsInChildren<Collider>(colliders);
    ReresolveColliders(colliders);
    Queue(b);
    if (!b.kinematic) {
        b.body->setLinearVelocity(ToBt(rb.initialVelocity_) * b.body->getLinearFactor());
        b.body->setAngularVelocity(ToBt(rb.initialAngularVelocity_) * b.body->getAngularFactor());
    }
    ReresolveWheels();
}

void PhysicsWorld::RemoveBody(Rigidbody& rb) {
    settled_ = false;
    BodyRecord* bp = rb.record_;
    if (!bp) return;
    BodyRecord& b = *bp;
    Unqueue(b);
    // AddBody starts a dynamic body from these values, so one that is removed and added again goes
    // on moving as before.
    rb.initialVelocity_ = FromBt(b.body->getLinearVelocity());
    rb.initialAngularVelocity_ = FromBt(b.body->getAngularVelocity());
    // A copy, since DestroyConstraint erases from the list being walked.
    std::vector<JointRecord*> joints = b.joints;
    for (JointRecord* j : joints)
        DestroyConstraint(*j);
    RemoveBodyFromWorld(b);
    b.body->setCollisionShape(b.empty.get());
    b.compound.reset();
    b.children.clear();
    // From here on FindBodyFor passes this body over, and Detach does not queue it for a rebuild.
    b.removing = true;

    // Gathered first because Detach edits both lists. All colliders are detached before any is
    // attached again, so none still refers to the record when it is deleted.
    std::vector<Collider*> moved;
    for (ColliderRecord* c : b.solids)
        moved.push_back(c->component);
    for (ColliderRecord* c : b.triggers)
        moved.push_back(c->component);
    for (Collider* c : moved)
        Detach(*c->record_);
    rb.record_ = nullptr;
    for (Collider* c : moved)
        Attach(*c->record_, FindBodyFor(*c));

    std::erase(pendingForces_, &b);
    if (rb.interpolation_ != RigidbodyInterpolation::None) --interpolating_;
    // The index is read before the move, which deletes this record by overwriting its owner; b
    // must not be used after that.
    const std::size_t at = b.index;
    if (at + 1 != bodies_.size()) {
        bodies_[at] = std::move(bodies_.back());
        bodies_[at]->index = at;
        bodies_.pop_back();
    } else {
        bodies_.pop_back();  // destroys b
    }
    // Wheels hold pointers to body records, so they are resolved again once the record is gone.
    ReresolveWheels();
}

void PhysicsWorld::BodySettingsChanged(Rigidbody& rb) {
    settled_ = false;
    if (BodyRecord* b = rb.record_) {
        ApplyBodySettings(*b);
        if (!b->kinematic) b->body->activate(true);
    }
}

void PhysicsWorld::BodyStructureChanged(Rigidbody& rb) {
    settled_ = false;
    if (BodyRecord* b = rb.record_) {
        if (rb.kinematic_ && !b->kinematic) {
            // A kinematic body moves only as it is moved: no velocity left over.
            b->body->setLinearVelocity(btVector3(0, 0, 0));
            b->body->setAngularVelocity(btVector3(0, 0, 0));
        }
        b->kinematic = rb.kinematic_;
        // Whether a body is kinematic decides its mass, its filter flags and whether its shapes
        // must be convex, so it is rebuilt as a whole.
        DropShape(*b);
        Queue(*b);
    }
}

void PhysicsWorld::QueueForces(BodyRecord& body) {
    if (body.pendingQueued) return;
    // The flag keeps a body in the list once, however many forces it receives; ApplyPendingForces
    // clears it.
    body.pendingQueued = true;
    pendingForces_.push_back(&body);
}

// Copies the component's settings to Bullet. RebuildBody calls it after setting the shape, because
// the inertia is computed from that shape.
void PhysicsWorld::ApplyBodySettings(BodyRecord& b) {
    Rigidbody& rb = *b.component;
    btRigidBody& body = *b.body;
    int flags = body.getCollisionFlags();
    if (b.kinematic) {
        // Bullet marks a body without mass as static, so that flag is replaced by the kinematic
        // one, which lets the body be moved and push others.
        body.setMassProps(0, btVector3(0, 0, 0));
        flags = (flags & ~btCollisionObject::CF_STATIC_OBJECT) | btCollisionObject::CF_KINEMATIC_OBJECT;
    } else {
        btVector3 inertia(0, 0, 0);
        btCollisionShape* shape = body.getCollisionShape();
        if (shape && shape != b.empty.get()) {
            shape->calculateLocalInertia(rb.mass_, inertia);
        } else {
            // A cube with sides of 1 has an inertia of mass * (1 + 1) / 12 about each axis, so
            // mass 12 gives 2. It lets a body without colliders still turn under torque.
            inertia = btVector3(1, 1, 1) * (rb.mass_ / 6.f);  // a unit cube's
        }
        body.setMassProps(rb.mass_, inertia);
        flags &= ~(btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_KINEMATIC_OBJECT);
    }
    body.setCollisionFlags(flags);
    body.updateInertiaTensor();
    body.setDamping(0.f, 0.f);  // drag is applied by the step (PrepareBodies), exactly
    // Bullet turns this acceleration into a force using the current mass, so the mass has to be
    // set beforehand.
    if (rb.useGravity_) {
        body.setFlags(body.getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
        body.setGravity(ToBt(gravity_));
    } else {
        // Without the flag addRigidBody would give the body the world's gravity again, undoing the
        // zero set here.
        body.setFlags(body.getFlags() | BT_DISABLE_WORLD_GRAVITY);
        body.setGravity(btVector3(0, 0, 0));
    }
    const RigidbodyConstraints c = rb.constraints_;
    // Bullet multiplies velocity changes by these factors, so FreezePositionY alone gives (1, 0,
    // 1).
    auto free = [c](RigidbodyConstraints flag) { return HasFlag(c, flag) ? btScalar(0) : btScalar(1); };
    body.setLinearFactor(btVector3(free(RigidbodyConstraints::FreezePositionX),
                                   free(RigidbodyConstraints::FreezePositionY),
                                   free(RigidbodyConstraints::FreezePositionZ)));
    body.setAngularFactor(btVector3(free(RigidbodyConstraints::FreezeRotationX),
                                    free(RigidbodyConstraints::FreezeRotationY),
                                    free(RigidbodyConstraints::FreezeRotationZ)));
    body.setSleepingThresholds(PhysicsTunables::kLinearSleepSpeed, PhysicsTunables::kAngularSleepSpeed);
    const ColliderRecord* first = nullptr;
    for (const ColliderRecord* s : b.solids) {
        if (!s->suspended) {
            first = s;
            break;
        }
    }
    ApplyMaterial(body, first ? first->component : nullptr);
}

// Builds the body anew from its live solids: shapes, centre of mass, Bullet shape, settings, pose
// and joints. The old shape is let go first, as BuildShape may free parts of it. Scale and stamps
// are recorded here so that the next sync does not see the same changes again.
void PhysicsWorld::RebuildBody(BodyRecord& b) {
    Rigidbody& rb = *b.component;
    RemoveBodyFromWorld(b);
    b.body->setCollisionShape(b.empty.get());
    b.compound.reset();
    b.children.clear();

    const Transform& t = rb.transform();
    const btTransform objectPose = WorldPose(t);
    const btTransform objectInverse = objectPose.inverse();
    b.scale = t.LossyScale();
    b.stamp = ChainStamp(&t, nullptr);
    b.layer = rb.gameObject().Layer();

    std::vector<ColliderRecord*> live;
    for (ColliderRecord* s : b.solids) {
        if (!s->suspended) live.push_back(s);
    }
    // Only a kinematic body with a single live collider may use a shape that is not convex. Adding
    // a second collider changes the answer, and the test below then rebuilds the first one's shape
    // too.
    const bool convexOnly = !b.kinematic || live.size() > 1;
    btVector3 weighted(0, 0, 0);
    float volume = 0.f;
    for (ColliderRecord* s : live) {
        const Transform& st = s->component->transform();
        const Vector3 scale = st.LossyScale();
        if (s->shapeDirty || !(scale == s->builtScale) || convexOnly != s->builtConvexOnly) {
            BuildShape(*s, scale, convexOnly);
        }
        s->local = objectInverse * WorldPose(st) * s->build.offset;
        s->stamp = ChainStamp(&st, &t);
        s->layer = s->component->gameObject().Layer();
        if (s->build.shape) {
            // The shape's own middle (a hull's need not be at its origin), weighted by volume.
            btVector3 min, max;
            s->build.shape->getAabb(btTransform::getIdentity(), min, max);
            // The floor keeps a shape without volume in the average and the total above zero.
            // Volumes of 1 at x = 0 and 3 at x = 2 put the centre at 6 / 4 = 1.5.
            const float v = std::max(s->build.volume, 1e-9f);
            weighted += s->local((min + max) * 0.5f) * v;
            volume += v;
        }
    }
    Vector3 com = rb.explicitCenterOfMass_ ? rb.centerOfMass_
                  : volume > 0.f           ? FromBt(weighted / volume)
                                           : Vector3{};
    b.com = btTransform(btQuaternion::getIdentity(), ToBt(com));
    b.comInverse = b.com.inverse();
    // The squared length is compared, so an offset under a millionth of a metre counts as none and
    // WriteBack can leave out a multiplication.
    b.comIsIdentity = com.SqrMagnitude() < 1e-12f;

    btCollisionShape* shape = b.empty.get();
    std::vector<ColliderRecord*> shaped;
    for (ColliderRecord* s : live) {
        if (s->build.shape) shaped.push_back(s);
    }
    // A lone box centred at (0, 1, 0) puts the computed centre of mass there as well, so its pose
    // relative to that centre is the identity and Bullet can use the shape directly. An explicit
    // centre elsewhere needs the compound.
    if (shaped.size() == 1 && NearlyIdentity(b.comInverse * shaped[0]->local)) {
        shape = shaped[0]->build.shape.get();  // the common case: no compound in between
        b.children.push_back(shaped[0]);
    } else if (!shaped.empty()) {
        // Above eight children the compound gets a bounding tree of its own; with fewer Bullet
        // tests them one by one.
        b.compound = std::make_unique<btCompoundShape>(shaped.size() > 8, static_cast<int>(shaped.size()));
        for (ColliderRecord* s : shaped) {
            b.compound->addChildShape(b.comInverse * s->local, s->build.shape.get());
            b.children.push_back(s);
        }
        shape = b.compound.get();
    }
    b.body->setCollisionShape(shape);
    b.compoundShape = b.compound != nullptr;
    ApplyBodySettings(b);

    const btTransform bodyPose = objectPose * b.com;
    b.body->setWorldTransform(bodyPose);
    b.body->setInterpolationWorldTransform(bodyPose);
    // Both poses are set to the new place so that interpolation does not blend from where the body
    // was before.
    b.previousPose = b.currentPose = objectPose;
    b.shapeDirty = false;
    b.refilter = false;
    if (!b.suspended) AddBodyToWorld(b);
    PlaceTriggers(b, objectPose);

    // Joint frames are relative to the centres of mass, which may have moved.
    std::vector<JointRecord*> joints = b.joints;
    for (JointRecord* j : joints) {
        DestroyConstraint(*j);
        CreateConstraint(*j);
    }
}

void PhysicsWorld::AddBodyToWorld(BodyRecord& b) {
    if (b.inWorld) return;
    // The filter reads these flags as soon as the body is added, and they depend on whether it is
    // kinematic now.
    SetFilterInfo(*b.body, b);
    world_->addRigidBody(b.body.get(), FilterGroup(b.layer), FilterMask(b.layer));
    b.inWorld = true;
    if (b.kinematic) {
        b.body->forceActivationState(DISABLE_DEACTIVATION);
    } else {
        // Forced, because Bullet ignores an ordinary state change on a body whose deactivation is
        // disabled, as it is after having been kinematic.
        b.body->forceActivationState(ACTIVE_TAG);
        b.body->activate(true);
        b.wasActive = true;
    }
}

void PhysicsWorld::RemoveBodyFromWorld(BodyRecord& b) {
    if (!b.inWorld) return;
    world_->removeRigidBody(b.body.get());
    b.inWorld = false;
}

// Takes over a pose set from outside the physics. A dynamic body keeps its velocity, while a
// kinematic one is stopped; setting both Bullet poses keeps the jump from being read as a fast
// push.
void PhysicsWorld::Teleport(BodyRecord& b) {
    const btTransform objectPose = WorldPose(b.component->transform());
    const btTransform bodyPose = objectPose * b.com;
    btRigidBody& body = *b.body;
    body.setWorldTransform(bodyPose);
    body.setInterpolationWorldTransform(bodyPose);
    if (b.kinematic) {
        body.setLinearVelocity(btVector3(0, 0, 0));
        body.setAngularVelocity(btVector3(0, 0, 0));
    } else {
        body.activate(true);
    }
    if (b.inWorld) world_->updateSingleAabb(&body);
    b.previousPose = b.currentPose = objectPose;
    PlaceTriggers(b, objectPose);
}

// The caller passes the object's pose, so the triggers land where the body is now, whatever its
// transform shows.
void PhysicsWorld::PlaceTriggers(BodyRecord& b, const btTransform& objectPose) {
    for (ColliderRecord* trig : b.triggers) {
        if (!trig->object) continue;
        const btTransform pose = objectPose * trig->local;
        trig->object->setWorldTransform(pose);
        trig->object->setInterpolationWorldTransform(pose);
        if (trig->inWorld) world_->updateSingleAabb(trig->object.get());
    }
}

// Takes a destroyed body out of the scene but keeps its record and collider lists, which
// RemoveBody still needs to hand the colliders on.
void PhysicsWorld::SuspendBody(BodyRecord& b) {
    b.suspended = true;
    RemoveBodyFromWorld(b);
    for (ColliderRecord* trig : b.triggers) {
        if (trig->object) EraseObject(*trig);
    }
    std::vector<JointRecord*> joints = b.joints;
    for (JointRecord* j : joints)
        DestroyConstraint(*j);
}

// ----- wheels -----

void PhysicsWorld::AddWheel(WheelCollider& wheel) {
    settled_ = false;
    if (wheel.registered_) return;
    wheel.registered_ = true;
    wheels_.push_back(&wheel);
    ReresolveWheels();
}

void PhysicsWorld::RemoveWheel(WheelCollider& wheel) {
    settled_ = false;
    if (!wheel.registered_) return;
    wheel.registered_ = false;
    std::erase(wheels_, &wheel);
    if (wheel.body_) EraseValue(wheel.body_->wheels, &wheel);
    wheel.body_ = nullptr;
    ReresolveWheels();
}

void PhysicsWorld::ReresolveWheels() {
    // Rebuilds every wheel list from nothing, so no earlier link has to be found and undone.
    for (auto& b : bodies_)
        b->wheels.clear();
    carBodies_.clear();
    for (WheelCollider* w : wheels_) {
        w->body_ = nullptr;
        for (const Transform* t = &w->transform(); t && !w->body_; t = t->Parent()) {
            for (const auto& c : t->gameObject().Components()) {
                auto* rb = dynamic_cast<Rigidbody*>(c.get());
                if (rb && rb->record_ && !rb->record_->removing) {
                    w->body_ = rb->record_;
                    break;
                }
            }
        }
        if (!w->body_) continue;
        // An empty list means this is the body's first wheel, so each body enters carBodies_ once
        // and Step drives its wheels once.
        if (w->body_->wheels.empty()) carBodies_.push_back(w->body_);
        w->body_->wheels.push_back(w);
    }
}

// ----- joints -----

void PhysicsWorld::AddJoint(FixedJoint& joint) {
    settled_ = false;
    if (joint.record_) return;
    auto owned = std::make_unique<JointRecord>();
    owned->component = &joint;
    joint.record_ = owned.get();
    joints_.push_back(std::move(owned));
    AttachJoint(joint);
}

void PhysicsWorld::RemoveJoint(FixedJoint& joint) {
    settled_ = false;
    JointRecord* j = joint.record_;
    if (!j) return;
    DestroyConstraint(*j);
    joint.record_ = nullptr;
    std::erase_if(joints_, [j](const auto& p) { return p.get() == j; });
}

// Takes the present placement of the two bodies as the one to hold. Without two different bodies
// hasRelative stays false, which keeps CreateConstraint from acting.
void PhysicsWorld::AttachJoint(FixedJoint& joint) {
    settled_ = false;
    JointRecord* j = joint.record_;
    if (!j) return;
    DestroyConstraint(*j);
    j->hasRelative = false;
    Rigidbody* own = joint.GetComponent<Rigidbody>();
    Rigidbody* other = joint.connected_.Get();
    if (own && other && own != other) {
        // The placement now is what the joint keeps: nothing jumps.
        j->relative = WorldPose(other->transform()).inverse() * WorldPose(own->transform());
        j->hasRelative = true;
    }
    CreateConstraint(*j);
}

// Recreates the constraint with the placement stored earlier, where AttachJoint would measure it
// afresh.
void PhysicsWorld::RefreshJoint(FixedJoint& joint) {
    settled_ = false;
    if (JointRecord* j = joint.record_) {
        DestroyConstraint(*j);
        CreateConstraint(*j);
    }
}

bool PhysicsWorld::CreateConstraint(JointRecord& j) {
    FixedJoint& joint = *j.component;
    // False means there is no new constraint: it exists already, the joint has broken, or
    // something it needs is not ready. Sync asks again on a later pass.
    if (j.constraint || joint.broken_ || !j.hasRelative || !joint.IsAlive() || !joint.IsActiveAndEnabled()) {
        return false;
    }
    Rigidbody* own = joint.GetComponent<Rigidbody>();
    Rigidbody* other = joint.connected_.Get();
    if (!own || !other || own == other || !own->record_ || !other->record_) return false;
    BodyRecord& a = *own->record_;
    BodyRecord& b = *other->record_;
    if (!a.inWorld || !b.inWorld || a.suspended || b.suspended) return false;
    const btTransform frameInA = btTransform::getIdentity();
    // Leads from A's centre of mass to A's object, on to B's object and to B's centre of mass.
    // Without rotation, with A at (2, 0, 0) from B, A's centre at its origin and B's at (0.5, 0,
    // 0), the frame lies at (1.5, 0, 0).
    const btTransform frameInB = b.comInverse * j.relative * a.com;
    j.constraint = std::make_unique<btFixedConstraint>(*a.body, *b.body, frameInA, frameInB);
    j.feedback = btJointFeedback{};
    j.constraint->setJointFeedback(&j.feedback);
    j.constraint->enableFeedback(true);
    // Bullet's second argument turns collision between the linked bodies off, hence the negation.
    world_->addConstraint(j.constraint.get(), !joint.enableCollision_);
    j.a = &a;
    j.b = &b;
    // Listed with both bodies, so that removing or rebuilding either one finds the constraint.
    a.joints.push_back(&j);
    b.joints.push_back(&j);
    a.body->activate(true);
    b.body->activate(true);
    return true;
}

void PhysicsWorld::DestroyConstraint(JointRecord& j) {
    if (!j.constraint) return;
    world_->removeConstraint(j.constraint.get());
    if (j.a) EraseValue(j.a->joints, &j);
    if (j.b) EraseValue(j.b->joints, &j);
    // Woken because a sleeping body that the joint was holding up would otherwise hang in place.
    if (j.a && j.a->inWorld) j.a->body->activate(true);
    if (j.b && j.b->inWorld) j.b->body->activate(true);
    j.a = j.b = nullptr;
    j.constraint.reset();
}

// Reads the load Bullet reported for the last step and breaks joints that went over either limit.
// A load equal to the limit still holds.
void PhysicsWorld::CheckJoints() {
    for (auto& jp : joints_) {
        JointRecord& j = *jp;
        if (!j.constraint) continue;
        FixedJoint& joint = *j.component;
        joint.currentForce_ = FromBt(j.feedback.m_appliedForceBodyA);
        joint.currentTorque_ = FromBt(j.feedback.m_appliedTorqueBodyA);
        const float force = joint.currentForce_.Magnitude();
        const float torque = joint.currentTorque_.Magnitude();
        if (force > joint.breakForce_ || torque > joint.breakTorque_) {
            DestroyConstraint(j);
            // Keeps CreateConstraint from building the joint again at the next sync. The break is
            // queued as an event, so no callback runs in the middle of the step.
            joint.broken_ = true;
            PendingEvent e;
            e.kind = EventKind::JointBreak;
            e.joint = &joint;
            e.breakForce = force;
            events_.push_back(e);
        }
    }
}

}  // namespace engine::detail
