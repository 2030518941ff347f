/*
 * Checks the arguments of settings calls and scene queries, then forwards them to the current
 * PhysicsWorld, which does the geometric work. A cast goes through PrepareCast, then QueryScene,
 * then MakeFilter, so a rejected query never pays for a transform sync. The overloads funnel into
 * the versions taking an origin and a direction, and casts of radius zero become rays. Bad input
 * is answered with an empty result or an unchanged setting, not an exception. The last functions
 * are helpers on the result types.
 */
#include "platform/engine/physics/Physics.h"

#include <cmath>
#include <string>

#include "platform/engine/core/GameObject.h"
#include "platform/engine/physics/Collider.h"
#include "platform/engine/physics/Collision.h"
#include "platform/engine/physics/PhysicsTunables.h"
#include "platform/engine/physics/PhysicsWorld.h"
#include "platform/engine/physics/Rigidbody.h"
#include "platform/engine/system/Log.h"

namespace engine {

namespace {

using detail::PhysicsWorld;

// Used at the entry points because one NaN or infinite component would spread through all later
// arithmetic.
bool Finite(const Vector3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// Layers index bits of a 32-bit mask, so the range also keeps the shifts by a layer number
// defined.
bool ValidLayer(int layer) {
    return layer >= 0 && layer < 32;
}

// The scene, synced with moved transforms when the world asks for it.
PhysicsWorld& QueryScene() {
    // The sync must come before the query, or colliders moved since the last step would be tested
    // at their old places.
    PhysicsWorld& world = PhysicsWorld::Get();
    if (world.autoSyncTransforms) world.Sync();
    return world;
}

detail::QueryFilter MakeFilter(const PhysicsWorld& world, std::uint32_t mask,
                               QueryTriggerInteraction triggers) {
    detail::QueryFilter filter;
    filter.mask = mask;
    // An explicit Collide or Ignore overrides the world setting; queriesHitTriggers is read only
    // for UseGlobal, at the time of the query.
    filter.triggers = triggers == QueryTriggerInteraction::Collide ||
                      (triggers == QueryTriggerInteraction::UseGlobal && world.queriesHitTriggers);
    return filter;
}

// Checks a cast's inputs; on success gives the segment to test. Non-finite input is a caller bug
// and logged; a zero direction or non-positive distance simply hits nothing.
bool PrepareCast(const char* what, const Vector3& origin, const Vector3& direction, float maxDistance,
                 btVector3& from, btVector3& to, Vector3& unit) {
    // An infinite maxDistance is legal and capped below, so only NaN is rejected here. Origin and
    // direction must be fully finite.
    if (!Finite(origin) || !Finite(direction) || std::isnan(maxDistance)) {
        Log::Error(std::string("Physics::") + what + ": ignored a query with non-finite input");
        return false;
    }
    // The squared limit 1e-12 means directions shorter than about 1e-6 count as zero, which keeps
    // Normalized away from a near-zero division.
    if (!(maxDistance > 0.f) || direction.SqrMagnitude() < 1e-12f) return false;
    const float length = std::min(maxDistance, PhysicsTunables::kMaxQueryDistance);
    // Scaling the unit vector makes the distance independent of the direction's length: direction
    // (0, 0, 10) with maxDistance 5 from the origin ends at (0, 0, 5).
    unit = direction.Normalized();
    from = detail::ToBt(origin);
    to = detail::ToBt(origin + unit * length);
    return true;
}

bool RadiusOk(const char* what, float radius) {
    // Zero is allowed: the sphere casts turn it into a ray, while the overlap queries pass it on
    // as it is.
    if (std::isfinite(radius) && radius >= 0.f) return true;
    Log::Error(std::string("Physics::") + what + ": refused a negative or non-finite radius");
    return false;
}

}  // namespace

// ----- settings -----

Vector3 Physics::Gravity() {
    return PhysicsWorld::Get().Gravity();
}

void Physics::SetGravity(const Vector3& gravity) {
    // Refusal keeps the previous gravity.
    if (!Finite(gravity)) {
        Log::Error("Physics::SetGravity: refused a non-finite gravity");
        return;
    }
    PhysicsWorld::Get().SetGravity(gravity);
}

bool Physics::QueriesHitTriggers() {
    return PhysicsWorld::Get().queriesHitTriggers;
}
void Physics::SetQueriesHitTriggers(bool hit) {
    PhysicsWorld::Get().queriesHitTriggers = hit;
}
bool Physics::AutoSyncTransforms() {
    return PhysicsWorld::Get().autoSyncTransforms;
}
void Physics::SetAutoSyncTransforms(bool sync) {
    PhysicsWorld::Get().autoSyncTransforms = sync;
}
void Physics::SyncTransforms() {
    PhysicsWorld::Get().Sync();
}

void Physics::IgnoreLayerCollision(int layerA, int layerB, bool ignore) {
    if (!ValidLayer(layerA) || !ValidLayer(layerB)) {
        Log::Error("Physics::IgnoreLayerCollision: layers must be 0..31, got " + std::to_string(layerA) +
                   " and " + std::to_string(layerB));
        return;
    }
    // The world's matrix stores which layers do collide, the opposite of this function's flag,
    // hence the negation.
    PhysicsWorld::Get().SetLayerCollision(layerA, layerB, !ignore);
}

bool Physics::GetIgnoreLayerCollision(int layerA, int layerB) {
    if (!ValidLayer(layerA) || !ValidLayer(layerB)) return false;
    // A cleared bit means ignored. If layer 3 ignores only layer 5, its mask is 0xFFFFFFDF;
    // shifted right by 5, its lowest bit is 0, so the result is true.
    return ((PhysicsWorld::Get().LayerMask(layerA) >> layerB) & 1u) == 0;
}

std::uint32_t Physics::GetLayerCollisionMask(int layer) {
    // An invalid layer reads as colliding with nothing here, without a log line, while
    // GetIgnoreLayerCollision answers false for it.
    if (!ValidLayer(layer)) return 0;
    return PhysicsWorld::Get().LayerMask(layer);
}

// ----- rays -----

bool Physics::Raycast(const Vector3& origin, const Vector3& direction, float maxDistance,
                      std::uint32_t layerMask, QueryTriggerInteraction triggers) {
    // The world call needs somewhere to write the hit, so a throwaway one is passed.
    RaycastHit ignored;
    return Raycast(origin, direction, ignored, maxDistance, layerMask, triggers);
}

bool Physics::Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit, float maxDistance,
                      std::uint32_t layerMask, QueryTriggerInteraction triggers) {
    btVector3 from, to;
    Vector3 unit;
    // On this early exit the world is not asked, so hit is left untouched; callers must look at
    // the return value before reading it.
    if (!PrepareCast("Raycast", origin, direction, maxDistance, from, to, unit)) return false;
    PhysicsWorld& world = QueryScene();
    return world.RaycastClosest(from, to, MakeFilter(world, layerMask, triggers), hit);
}

bool Physics::Raycast(const Ray& ray, RaycastHit& hit, float maxDistance, std::uint32_t layerMask,
                      QueryTriggerInteraction triggers) {
    return Raycast(ray.origin, ray.direction, hit, maxDistance, layerMask, triggers);
}

bool Physics::Linecast(const Vector3& start, const Vector3& end, RaycastHit& hit, std::uint32_t layerMask,
                       QueryTriggerInteraction triggers) {
    // The difference serves as both direction and length: from (0, 0, 0) to (3, 0, 4) the ray runs
    // 5 units along (0.6, 0, 0.8). Equal endpoints give a zero direction and no hit, and the usual
    // distance cap still applies.
    return Raycast(start, end - start, hit, (end - start).Magnitude(), layerMask, triggers);
}

std::vector<RaycastHit> Physics::RaycastAll(const Ray& ray, float maxDistance, std::uint32_t layerMask,
                                            QueryTriggerInteraction triggers) {
    return RaycastAll(ray.origin, ray.direction, maxDistance, layerMask, triggers);
}

std::vector<RaycastHit> Physics::RaycastAll(const Vector3& origin, const Vector3& direction,
                                            float maxDistance, std::uint32_t layerMask,
                                            QueryTriggerInteraction triggers) {
    std::vector<RaycastHit> hits;
    btVector3 from, to;
    Vector3 unit;
    if (!PrepareCast("RaycastAll", origin, direction, maxDistance, from, to, unit)) return hits;
    PhysicsWorld& world = QueryScene();
    world.RaycastAll(from, to, MakeFilter(world, layerMask, triggers), hits);
    return hits;
}

// ----- sphere casts -----

bool Physics::SphereCast(const Vector3& origin, float radius, const Vector3& direction, RaycastHit& hit,
                         float maxDistance, std::uint32_t layerMask, QueryTriggerInteraction triggers) {
    if (!RadiusOk("SphereCast", radius)) return false;
    // The radius is checked first, so only an exact zero takes this path; input errors are then
    // logged under the name Raycast.
    if (radius == 0.f) return Raycast(origin, direction, hit, maxDistance, layerMask, triggers);
    btVector3 from, to;
    Vector3 unit;
    if (!PrepareCast("SphereCast", origin, direction, maxDistance, from, to, unit)) return false;
    PhysicsWorld& world = QueryScene();
    // The world has one sweep for both forms: a single-hit pointer here, a list pointer in
    // SphereCastAll, with the other one null.
    return world.SphereCast(from, to, radius, MakeFilter(world, layerMask, triggers), &hit, nullptr);
}

bool Physics::SphereCast(const Ray& ray, float radius, RaycastHit& hit, float maxDistance,
                         std::uint32_t layerMask, QueryTriggerInteraction triggers) {
    return SphereCast(ray.origin, radius, ray.direction, hit, maxDistance, layerMask, triggers);
}

std::vector<RaycastHit> Physics::SphereCastAll(const Ray& ray, float radius, float maxDistance,
                                               std::uint32_t layerMask, QueryTriggerInteraction triggers) {
    return SphereCastAll(ray.origin, radius, ray.direction, maxDistance, layerMask, triggers);
}

std::vector<RaycastHit> Physics::SphereCastAll(const Vector3& origin, float radius, const Vector3& direction,
                                               float maxDistance, std::uint32_t layerMask,
                                               QueryTriggerInteraction triggers) {
    if (!RadiusOk("SphereCastAll", radius)) return {};
    // Keeps a zero radius consistent with SphereCast: both follow the ray rules.
    if (radius == 0.f) return RaycastAll(origin, direction, maxDistance, layerMask, triggers);
    std::vector<RaycastHit> hits;
    btVector3 from, to;
    Vector3 unit;
    if (!PrepareCast("SphereCastAll", origin, direction, maxDistance, from, to, unit)) return hits;
    PhysicsWorld& world = QueryScene();
    world.SphereCast(from, to, radius, MakeFilter(world, layerMask, triggers), nullptr, &hits);
    return hits;
}

// ----- overlaps -----

std::vector<Collider*> Physics::OverlapSphere(const Vector3& position, float radius, std::uint32_t layerMask,
                                              QueryTriggerInteraction triggers) {
    std::vector<Collider*> found;
    // No PrepareCast runs for overlaps, so the position is checked here.
    if (!Finite(position)) {
        Log::Error("Physics::OverlapSphere: ignored a non-finite position");
        return found;
    }
    if (!RadiusOk("OverlapSphere", radius)) return found;
    PhysicsWorld& world = QueryScene();
    world.OverlapSphere(detail::ToBt(position), radius, MakeFilter(world, layerMask, triggers), false, found);
    return found;
}

bool Physics::CheckSphere(const Vector3& position, float radius, std::uint32_t layerMask,
                          QueryTriggerInteraction triggers) {
    if (!Finite(position)) {
        Log::Error("Physics::CheckSphere: ignored a non-finite position");
        return false;
    }
    if (!RadiusOk("CheckSphere", radius)) return false;
    std::vector<Collider*> found;
    PhysicsWorld& world = QueryScene();
    // Same world call as OverlapSphere but with the flag set to true, since only whether the list
    // is empty matters here.
    world.OverlapSphere(detail::ToBt(position), radius, MakeFilter(world, layerMask, triggers), true, found);
    return !found.empty();
}

// ----- result helpers -----

const ContactPoint& Collision::GetContact(int index) const {
    // An index out of range gets a shared default contact, so the returned reference is valid even
    // then. A reference to a real contact lives only as long as this Collision, so copy it to keep
    // it after a callback.
    static const ContactPoint none{};
    if (index < 0 || index >= contactCount) return none;
    return contacts[static_cast<std::size_t>(index)];
}

GameObject& Collision::gameObject() const {
    // During event delivery, collider is the other side's collider, so this is the object that was
    // touched. It must not be null.
    return collider->gameObject();
}
Transform& Collision::transform() const {
    return collider->transform();
}

Transform* RaycastHit::transform() const {
    // The body wins over the collider: a hit on a child object's collider gives the transform of
    // the object carrying the Rigidbody. A hit with neither set gives null.
    if (rigidbody) return &rigidbody->transform();
    return collider ? &collider->transform() : nullptr;
}

}  // namespace engine
