// Contact and trigger events of the physics world: which pairs touch after a step, and the
// enter / stay / exit callbacks on the components of both sides.

#include <algorithm>

#include "platform/engine/core/CallGuard.h"
#include "platform/engine/core/GameObject.h"
#include "platform/engine/physics/Collider.h"
#include "platform/engine/physics/FixedJoint.h"
#include "platform/engine/physics/PhysicsWorld.h"
#include "platform/engine/physics/Rigidbody.h"
#include "platform/engine/physics/WheelCollider.h"

namespace engine::detail {

namespace {

// Transforms, colliders, bodies, joints and wheels do not count as listeners. An object made only
// of these is treated as having nobody to call, so its contacts need no tracking on its account.
bool IsPhysicsComponent(const Component* c) {
    return dynamic_cast<const Transform*>(c) || dynamic_cast<const Collider*>(c) ||
           dynamic_cast<const Rigidbody*>(c) || dynamic_cast<const FixedJoint*>(c) ||
           dynamic_cast<const WheelCollider*>(c);
}

// Any component outside the physics set counts, whether or not it overrides a contact callback;
// the test can only say that somebody might be listening.
bool HasReceivers(const GameObject& object) {
    for (const auto& c : object.Components()) {
        if (!IsPhysicsComponent(c.get())) return true;
    }
    return false;
}

// The order of the arguments matters: `a` fills the high half and `b` the low half, so callers
// pass the smaller instance id first. Ids 3 and 7 give 0x0000000300000007, while the reverse order
// would be a different key. Going through 32 unsigned bits keeps a negative id from spreading sign
// bits over the other half.
std::uint64_t PairKey(const Collider* a, const Collider* b) {
    return (static_cast<std::uint64_t>(static_cast<std::uint32_t>(a->GetInstanceID())) << 32) |
           static_cast<std::uint32_t>(b->GetInstanceID());
}

// The body's object when the collider sits on another object of that body: it hears too.
GameObject* HostOf(const ColliderRecord& rec) {
    if (!rec.body) return nullptr;
    GameObject* host = &rec.body->component->gameObject();
    // Null here means that the collider's own object already is the body's object. Deliver gathers
    // the components of both, so returning the same object would call each of them twice.
    return host == &rec.component->gameObject() ? nullptr : host;
}

}  // namespace

// Maps what Bullet reports, an object and a child index, to one collider. A compound body uses the
// index directly, so `children` has to stay in the order of the compound's child shapes. Without a
// compound the index is ignored, because it may be a triangle number of a mesh. An index outside
// the list falls back to the first child; a body without children gives null.
ColliderRecord* PhysicsWorld::RecordOf(ObjectRecord* object, int index) const {
    if (object->kind == ObjectRecord::Kind::Collider) return static_cast<ColliderRecord*>(object);
    auto* body = static_cast<BodyRecord*>(object);
    if (body->children.empty()) return nullptr;
    if (!body->compound) return body->children.front();
    if (index < 0 || static_cast<std::size_t>(index) >= body->children.size()) return body->children.front();
    return body->children[static_cast<std::size_t>(index)];
}

Collider* PhysicsWorld::ColliderOf(const btCollisionObject* object, int childIndex) const {
    auto* rec = static_cast<ObjectRecord*>(object->getUserPointer());
    if (!rec) return nullptr;
    ColliderRecord* c = RecordOf(rec, childIndex);
    return c ? c->component : nullptr;
}

// Dynamic bodies answer with the velocity stored in `preVelocity`, since the solver has already
// changed the one Bullet holds by the time contacts are gathered. Kinematic bodies are not altered
// by the solver, so theirs is read directly. No body means a static collider, hence zero.
btVector3 PhysicsWorld::VelocityOf(const BodyRecord* body) const {
    if (!body) return btVector3(0, 0, 0);
    return body->kinematic ? body->body->getLinearVelocity() : body->preVelocity;
}

// The answer is worked out at most once per step and kept in `rec.listens`, as a collider can show
// up in many manifolds. The step is stamped before ListensNow runs, and later calls in the same
// step return the stored flag.
bool PhysicsWorld::Listens(ColliderRecord& rec) {
    if (rec.listensStep == stepCount_) return rec.listens;
    rec.listensStep = stepCount_;
    return ListensNow(rec);
}

// A body answers for its solid colliders as a whole through `solidsListen`. Which child is really
// involved is known only once a contact point gives an index.
bool PhysicsWorld::Listens(ObjectRecord& rec) {
    if (rec.kind == ObjectRecord::Kind::Body) return rec.solidsListen;
    return Listens(static_cast<ColliderRecord&>(rec));
}

bool PhysicsWorld::ListensNow(ColliderRecord& rec) {
    GameObject& own = rec.component->gameObject();
    GameObject* host = HostOf(rec);
    const std::size_t ownCount = own.Components().size();
    const std::size_t hostCount = host ? host->Components().size() : 0;
    // The scan over components uses several dynamic casts per component, so it is repeated only
    // when the component count of the collider's object or of the host differs from the last one
    // seen.
    if (ownCount != rec.ownCount || hostCount != rec.bodyCount) {
        rec.ownCount = ownCount;
        rec.bodyCount = hostCount;
        rec.listens = HasReceivers(own) || (host && HasReceivers(*host));
    }
    return rec.listens;
}

// Records one touching point of a pair. The first call for a pair in a step stamps it and queues
// its Enter or Stay event; further calls in that step only add points and impulse to that same
// event.
void PhysicsWorld::TrackPoint(ColliderRecord& ra, ColliderRecord& rb, bool trigger,
                              const btManifoldPoint* point, bool aIsBody0) {
    // Pairs are keyed by instance id so that the order of events does not depend on addresses.
    ColliderRecord* a = &ra;
    ColliderRecord* b = &rb;
    if (a->component->GetInstanceID() > b->component->GetInstanceID()) {
        std::swap(a, b);
        // The flag says which side is Bullet's body 0, so it has to flip with the swap. Otherwise
        // the normal and the impulse of the pair would point the wrong way.
        aIsBody0 = !aIsBody0;
    }
    const std::uint64_t key = PairKey(a->component, b->component);
    auto [it, inserted] = pairs_.try_emplace(key);
    PairState& pair = it->second;
    if (inserted || pair.step != stepCount_) {
        EventKind kind = inserted ? EventKind::Enter : EventKind::Stay;
        // QueueExit copies the pair's old trigger flag, hosts and bodies, so it must run before
        // the fields below are overwritten.
        if (!inserted && pair.trigger != trigger) {
            QueueExit(pair);  // the pair changed kind: the old contact ends, a new one begins
            kind = EventKind::Enter;
        }
        pair.a = a->component;
        pair.b = b->component;
        pair.hostA = HostOf(*a);
        pair.hostB = HostOf(*b);
        pair.bodyA = a->body ? a->body->component : nullptr;
        pair.bodyB = b->body ? b->body->component : nullptr;
        pair.trigger = trigger;
        pair.step = stepCount_;
        // An index is kept rather than a pointer, because `events_` may reallocate as it grows. It
        // is read after the possible QueueExit above, so it names the slot the next line fills.
        pair.event = static_cast<std::uint32_t>(events_.size());
        PendingEvent& e = events_.emplace_back();
        e.kind = kind;
        e.trigger = trigger;
        e.a = pair.a;
        e.b = pair.b;
        e.hostA = pair.hostA;
        e.hostB = pair.hostB;
        e.bodyA = pair.bodyA;
        e.bodyB = pair.bodyB;
        // Velocity of b as seen from a. If a is a ball falling at (0, -5, 0) and b is static
        // ground, this gives (0, 0, 0) - (0, -5, 0) = (0, 5, 0). Deliver flips the sign for b.
        e.relativeVelocity = FromBt(VelocityOf(b->body) - VelocityOf(a->body));
    }
    if (trigger || !point) return;
    PendingEvent& e = events_[pair.event];
    // Bullet's normal points from body 1 to body 0.
    const btVector3 normal = aIsBody0 ? point->m_normalWorldOnB : -point->m_normalWorldOnB;
    // Summed before the limit check, so the total covers points that no longer fit in `contacts`.
    e.impulseOnA += FromBt(normal * point->getAppliedImpulse());
    if (e.count >= PhysicsTunables::kMaxContactsPerCollision) return;
    ContactPoint& cp = e.contacts[static_cast<std::size_t>(e.count++)];
    cp.point = FromBt((point->getPositionWorldOnA() + point->getPositionWorldOnB()) * 0.5f);
    cp.normal = FromBt(normal);
    cp.separation = point->getDistance();
    cp.impulse = point->getAppliedImpulse();
    cp.thisCollider = e.a;
    cp.otherCollider = e.b;
}

// Walks Bullet's manifolds and stamps each touching pair that has a listener with the current
// step. Pairs that did not touch but involve a moving body are set aside for a second test at the
// end poses. Whatever is still unstamped afterwards has ended and gets an exit.
void PhysicsWorld::GatherContacts() {
    // Bullet finds contacts at the poses a step begins with: these events are those of the
    // previous step's end, which is also when they began for everything but moving bodies.
    candidates_.clear();
    const int manifolds = dispatcher_->getNumManifolds();
    for (int i = 0; i < manifolds; ++i) {
        const btPersistentManifold* m = dispatcher_->getManifoldByIndexInternal(i);
        auto* r0 = static_cast<ObjectRecord*>(m->getBody0()->getUserPointer());
        auto* r1 = static_cast<ObjectRecord*>(m->getBody1()->getUserPointer());
        if (!r0 || !r1) continue;
        const int points = m->getNumContacts();
        const bool trigger = r0->trigger || r1->trigger;
        const float threshold = trigger ? PhysicsTunables::kTriggerOffset : PhysicsTunables::kContactOffset;
        // One collider each side: nobody to tell, nothing to track.
        const bool compound = r0->compoundShape || r1->compoundShape;
        // Compounds skip this shortcut: their children can have different listeners, so the
        // question is asked again per child below.
        if (!compound && !Listens(*r0) && !Listens(*r1)) continue;
        bool touched = false;
        ColliderRecord* lastA = nullptr;
        ColliderRecord* lastB = nullptr;
        bool lastListens = false;
        for (int p = 0; p < points; ++p) {
            const btManifoldPoint& pt = m->getContactPoint(p);
            // A manifold can hold points whose surfaces are already apart, so being listed is not
            // enough. Only a gap within the threshold counts as touching.
            if (pt.getDistance() > threshold) continue;
            ColliderRecord* a = RecordOf(r0, pt.m_index0);
            ColliderRecord* b = RecordOf(r1, pt.m_index1);
            if (!a || !b || a->suspended || b->suspended) continue;
            // Points of one collider pair often follow each other, so the listening test is redone
            // only when the pair changes. In a compound the pair can differ from point to point.
            if (a != lastA || b != lastB) {
                lastA = a;
                lastB = b;
                lastListens = Listens(*a) || Listens(*b);
            }
            if (!lastListens) continue;
            TrackPoint(*a, *b, trigger, &pt, true);
            touched = true;
        }
        // Nothing counted at the poses the step began with, but a body has moved since, so the
        // pair may touch now. A pair skipped for lack of listeners can land here too;
        // GatherEarlyEnters checks that again.
        if (!touched && (MovedInStep(r0) || MovedInStep(r1)))
            candidates_.emplace_back(m->getBody0(), m->getBody1());
    }
    // Has to come before the search for stale pairs. A pair that touches again at the end poses is
    // stamped here and continues as Stay instead of being given an exit.
    GatherEarlyEnters();
    // Keys are collected first because erasing inside the range loop would invalidate its
    // iterator. Sorting them makes the order of exits follow instance ids instead of the map's
    // layout.
    staleKeys_.clear();
    for (const auto& [key, pair] : pairs_) {
        if (pair.step != stepCount_) staleKeys_.push_back(key);
    }
    std::sort(staleKeys_.begin(), staleKeys_.end());
    for (std::uint64_t key : staleKeys_) {
        auto it = pairs_.find(key);
        QueueExit(it->second);
        pairs_.erase(it);
    }
}

// True only for something carried by a dynamic body that is in the world and awake. Static
// colliders have no owner, and sleeping bodies have not moved, so their contacts need no second
// test.
bool PhysicsWorld::MovedInStep(const ObjectRecord* rec) const {
    const BodyRecord* body = rec->owner;
    return body && !body->kinematic && body->inWorld && body->body->isActive();
}

namespace {

// Contact points of one pair at the poses the objects have now.
struct PairPoints final : btCollisionWorld::ContactResultCallback {
    // The point is copied, since Bullet's reference is good only during the callback. Both objects
    // are stored with it because Bullet may report the two sides in another order than they were
    // passed in, and each index belongs to its own side.
    struct Found {
        const btCollisionObject* a;
        int indexA;
        const btCollisionObject* b;
        int indexB;
        btManifoldPoint point;
    };
    std::vector<Found>* out = nullptr;
    bool needsCollision(btBroadphaseProxy*) const override { return true; }  // filtered already
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int index0,
                             const btCollisionObjectWrapper* w1, int, int index1) override {
        out->push_back({w0->getCollisionObject(), index0, w1->getCollisionObject(), index1, cp});
        return 0.f;
    }
};

// Collects the objects whose broadphase boxes overlap a given box. The pair filter is applied by
// hand because a plain box query does not consult it; without that, pairs whose layers ignore each
// other would be reported. Returning true keeps the query going.
struct NearbyObjects final : btBroadphaseAabbCallback {
    const btBroadphaseProxy* self = nullptr;
    const btOverlapFilterCallback* filter = nullptr;
    std::vector<const btCollisionObject*>* out = nullptr;
    bool process(const btBroadphaseProxy* proxy) override {
        if (proxy == self) return true;
        if (!filter->needBroadphaseCollision(const_cast<btBroadphaseProxy*>(self),
                                             const_cast<btBroadphaseProxy*>(proxy)))
            return true;
        out->push_back(static_cast<const btCollisionObject*>(proxy->m_clientObject));
        return true;
    }
};

}  // namespace

// Finds pairs that touch at the poses the step ended with, so that they enter now and not one step
// later. Candidates are the untouched manifolds left by GatherContacts plus whatever lies near
// triggers carried by moving bodies.
void PhysicsWorld::GatherEarlyEnters() {
    // Triggers carried by moving bodies: their boxes were not swept, so the pairs they form at
    // the end of the step are not in Bullet's list yet.
    for (auto& bp : bodies_) {
        BodyRecord& body = *bp;
        if (body.triggers.empty() || !MovedInStep(&body)) continue;
        for (ColliderRecord* trig : body.triggers) {
            // This check comes before the proxy is used: an object has a broadphase handle only
            // while it is in the world.
            if (!trig->inWorld || trig->suspended) continue;
            btBroadphaseProxy* proxy = trig->object->getBroadphaseHandle();
            nearby_.clear();
            NearbyObjects near;
            near.self = proxy;
            near.filter = filter_.get();
            near.out = &nearby_;
            broadphase_->aabbTest(proxy->m_aabbMin, proxy->m_aabbMax, near);
            for (const btCollisionObject* other : nearby_)
                candidates_.emplace_back(trig->object.get(), other);
        }
    }
    if (candidates_.empty()) return;
    // Sorting by the unordered pair puts (A, B) and (B, A) next to each other, so the loop below
    // can drop duplicates by looking at the previous entry only. The same pair can come from a
    // manifold and from a box query, or from two triggers near each other.
    std::sort(candidates_.begin(), candidates_.end(), [](const auto& x, const auto& y) {
        const auto kx = std::minmax(x.first, x.second);
        const auto ky = std::minmax(y.first, y.second);
        return kx < ky;
    });
    // What was tracked before this pass was seen at the step's first poses.
    const auto tracked = [this](const ColliderRecord& a, const ColliderRecord& b) {
        const bool order = a.component->GetInstanceID() < b.component->GetInstanceID();
        const auto it = pairs_.find(order ? PairKey(a.component, b.component) : PairKey(b.component, a.component));
        return it != pairs_.end() && it->second.step == stepCount_;
    };
    std::vector<PairPoints::Found> found;
    // Keys first stamped by this pass. After its first point such a pair looks tracked like the
    // others, and without this list its second and later points would be dropped.
    std::vector<std::uint64_t> entered;
    const std::pair<const btCollisionObject*, const btCollisionObject*>* previous = nullptr;
    for (const auto& candidate : candidates_) {
        if (previous && std::minmax(previous->first, previous->second) ==
                            std::minmax(candidate.first, candidate.second))
            continue;
        previous = &candidate;
        auto* r0 = static_cast<ObjectRecord*>(candidate.first->getUserPointer());
        auto* r1 = static_cast<ObjectRecord*>(candidate.second->getUserPointer());
        if (!r0 || !r1) continue;
        const bool trigger = r0->trigger || r1->trigger;
        PairPoints test;
        found.clear();
        test.out = &found;
        // Makes Bullet also report points with a small gap, up to the same limit GatherContacts
        // uses, so both passes agree on what touching means.
        test.m_closestDistanceThreshold =
            trigger ? PhysicsTunables::kTriggerOffset : PhysicsTunables::kContactOffset;
        world_->contactPairTest(const_cast<btCollisionObject*>(candidate.first),
                                const_cast<btCollisionObject*>(candidate.second), test);
        for (const PairPoints::Found& f : found) {
            if (f.point.getDistance() > test.m_closestDistanceThreshold) continue;
            auto* o0 = static_cast<ObjectRecord*>(f.a->getUserPointer());
            auto* o1 = static_cast<ObjectRecord*>(f.b->getUserPointer());
            if (!o0 || !o1) continue;
            ColliderRecord* a = RecordOf(o0, f.indexA);
            ColliderRecord* b = RecordOf(o1, f.indexB);
            if (!a || !b || a->suspended || b->suspended || a == b) continue;
            const std::uint64_t key = a->component->GetInstanceID() < b->component->GetInstanceID()
                                          ? PairKey(a->component, b->component)
                                          : PairKey(b->component, a->component);
            const bool mine = std::find(entered.begin(), entered.end(), key) != entered.end();
            // A pair already seen at the first poses keeps those points, which carry the solver's
            // impulses. Adding points from the end poses would describe the same contact twice.
            if (!mine && tracked(*a, *b)) continue;
            if (!Listens(*a) && !Listens(*b)) continue;
            if (!mine) entered.push_back(key);
            TrackPoint(*a, *b, trigger, &f.point, true);
        }
    }
}

// Builds the exit from what the pair stored when it was last stamped, without reading the collider
// records, which may be gone by now. The event has no points and no impulse. Removing the pair
// from `pairs_` is left to the caller.
void PhysicsWorld::QueueExit(const PairState& pair) {
    PendingEvent& e = events_.emplace_back();
    e.kind = EventKind::Exit;
    e.trigger = pair.trigger;
    e.a = pair.a;
    e.b = pair.b;
    e.hostA = pair.hostA;
    e.hostB = pair.hostB;
    e.bodyA = pair.bodyA;
    e.bodyB = pair.bodyB;
    // Exits use the body's present velocity, not the one from before the solver. A body that is
    // missing, destroyed or without a record counts as standing still.
    auto velocity = [](Rigidbody* rb) {
        return rb && rb->IsAlive() && rb->record_ ? FromBt(rb->record_->body->getLinearVelocity())
                                                  : Vector3{};
    };
    e.relativeVelocity = velocity(pair.bodyB) - velocity(pair.bodyA);
}

// Ends the pairs this collider takes part in. They are erased along with queuing the exit, so the
// next GatherContacts does not end them a second time. The events wait in the queue until
// DeliverEvents runs.
void PhysicsWorld::QueueExitsFor(const Collider& collider) {
    staleKeys_.clear();
    for (const auto& [key, pair] : pairs_) {
        if (pair.a == &collider || pair.b == &collider) staleKeys_.push_back(key);
    }
    std::sort(staleKeys_.begin(), staleKeys_.end());
    for (std::uint64_t key : staleKeys_) {
        auto it = pairs_.find(key);
        QueueExit(it->second);
        pairs_.erase(it);
    }
}

// Delivers at once only when called outside a step and outside a delivery. During a delivery the
// running walk reaches the new events by itself.
void PhysicsWorld::FlushIfIdle() {
    if (!inStep_ && !delivering_) DeliverEvents();
}

void PhysicsWorld::DeliverEvents() {
    // A callback that leads back here returns at once, leaving the outer walk to handle what was
    // queued. A nested walk would start again at the first event and clear the list under the
    // outer one.
    if (delivering_ || events_.empty()) return;
    delivering_ = true;
    // Callbacks may queue more events (exits of colliders they disable): they run in this walk.
    for (std::size_t i = 0; i < events_.size(); ++i) {
        // A copy, because a callback can queue events and make `events_` reallocate while this one
        // is still in use. For the same reason the loop goes by index and rereads the size.
        const PendingEvent event = events_[i];
        Deliver(event);
    }
    events_.clear();
    delivering_ = false;
}

void PhysicsWorld::Deliver(const PendingEvent& e) {
    if (e.kind == EventKind::JointBreak) {
        FixedJoint* joint = e.joint;
        if (joint && joint->IsAlive()) {
            CallGuarded(joint, "jointBreak", [&] { joint->jointBreak.Invoke(e.breakForce); });
        }
        return;
    }
    // Exits pass even when one side is disabled or destroyed, so that the surviving side learns
    // the contact is over.
    if (e.kind != EventKind::Exit) {
        // Something earlier in this walk disabled or destroyed one of them: its exit follows.
        if (!e.a->IsAlive() || !e.b->IsAlive() || !e.a->record_ || !e.b->record_) return;
    }
    // Takes a snapshot of the receivers before the first call, so callbacks can change an object's
    // component list without disturbing the walk. A component added by a callback does not hear
    // this event for the side being served.
    auto collect = [this](Collider* c, GameObject* host) {
        receivers_.clear();
        for (const auto& comp : c->gameObject().Components())
            receivers_.push_back(comp.get());
        if (host) {
            for (const auto& comp : host->Components())
                receivers_.push_back(comp.get());
        }
    };
    auto send = [this](auto&& call) {
        // A callback may add components (the list can grow) or destroy them (they stay in memory
        // until the end of the frame but are no longer alive).
        for (std::size_t i = 0; i < receivers_.size(); ++i) {
            Component* c = receivers_[i];
            if (c->IsAlive() && c->IsActiveAndEnabled()) call(c);
        }
    };
    // Side a is served completely before side b, and on each side the collider's own object comes
    // before the host.
    for (int side = 0; side < 2; ++side) {
        Collider* self = side == 0 ? e.a : e.b;
        Collider* other = side == 0 ? e.b : e.a;
        GameObject* host = side == 0 ? e.hostA : e.hostB;
        collect(self, host);
        if (e.trigger) {
            switch (e.kind) {
                case EventKind::Enter:
                    send([&](Component* c) {
                        CallGuarded(c, "OnTriggerEnter", [&] { c->OnTriggerEnter(*other); });
                    });
                    break;
                case EventKind::Stay:
                    send([&](Component* c) {
                        CallGuarded(c, "OnTriggerStay", [&] { c->OnTriggerStay(*other); });
                    });
                    break;
                default:
                    send([&](Component* c) {
                        CallGuarded(c, "OnTriggerExit", [&] { c->OnTriggerExit(*other); });
                    });
                    break;
            }
        } else {
            Collision collision;
            Rigidbody* otherBody = side == 0 ? e.bodyB : e.bodyA;
            collision.collider = other;
            collision.rigidbody = otherBody && otherBody->IsAlive() ? otherBody : nullptr;
            collision.thisCollider = self;
            // The event is stored as a sees it, so directions are negated for b. With a relative
            // velocity of (0, 5, 0) and an impulse of (0, 2, 0) for a, b receives (0, -5, 0) and
            // (0, -2, 0). The impulse of a single point is an amount along the normal, so it keeps
            // its sign while the normal flips.
            const float sign = side == 0 ? 1.f : -1.f;
            collision.relativeVelocity = e.relativeVelocity * sign;
            collision.impulse = e.impulseOnA * sign;
            collision.contactCount = e.count;
            for (int i = 0; i < e.count; ++i) {
                ContactPoint cp = e.contacts[static_cast<std::size_t>(i)];
                cp.normal = cp.normal * sign;
                cp.thisCollider = self;
                cp.otherCollider = other;
                collision.contacts[static_cast<std::size_t>(i)] = cp;
            }
            switch (e.kind) {
                case EventKind::Enter:
                    send([&](Component* c) {
                        CallGuarded(c, "OnCollisionEnter", [&] { c->OnCollisionEnter(collision); });
                    });
                    break;
                case EventKind::Stay:
                    send([&](Component* c) {
                        CallGuarded(c, "OnCollisionStay", [&] { c->OnCollisionStay(collision); });
                    });
                    break;
                // Only Exit can reach this case, as joint breaks returned at the top. The contact
                // count is 0 then.
                default:
                    send([&](Component* c) {
                        CallGuarded(c, "OnCollisionExit", [&] { c->OnCollisionExit(collision); });
                    });
                    break;
            }
        }
    }
}

}  // namespace engine::detail
