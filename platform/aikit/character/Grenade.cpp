/*
 * Carries a thrown explosive from release to blast: Throw starts a game-time fuse, and Update, a
 * contact or a direct call ends in Explode. The flags thrown_ and exploded_ gate these paths, so
 * the blast happens once and neither fuse nor contact acts before a throw. Explode gathers and
 * sorts everything it reached before raising events, because a subscriber may destroy anything,
 * this grenade included.
 */
#include "platform/aikit/character/Grenade.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/aikit/character/Hearing.h"
#include "platform/aikit/character/LineQueries.h"
#include "platform/engine/core/GameObject.h"
#include "platform/engine/core/Time.h"
#include "platform/engine/core/Transform.h"
#include "platform/engine/physics/Collider.h"
#include "platform/engine/physics/Physics.h"
#include "platform/engine/physics/Rigidbody.h"

namespace aikit {

float Grenade::Falloff(float share) {
    // Negated so that NaN, which fails every comparison, also gives 0.
    if (!(share <= 1.f)) return 0.f;
    if (share <= FalloffTable.front().distanceShare) return FalloffTable.front().damageShare;
    for (std::size_t i = 1; i < FalloffTable.size(); ++i) {
        const FalloffRow& a = FalloffTable[i - 1];
        const FalloffRow& b = FalloffTable[i];
        if (share <= b.distanceShare) {
            // A share of 0.35 falls between the rows at 0.2 and 0.5, so t is 0.5 and the result is
            // 1 + (0.5 - 1) * 0.5 = 0.75.
            const float t = (share - a.distanceShare) / (b.distanceShare - a.distanceShare);
            return a.damageShare + (b.damageShare - a.damageShare) * t;
        }
    }
    return FalloffTable.back().damageShare;
}

void Grenade::Throw(const engine::Vector3& velocity) {
    if (thrown_ || exploded_ || !velocity.IsFinite()) return;
    thrown_ = true;
    explodeAt_ = engine::Time::GameTime() + settings.fuseTime;
    engine::Rigidbody* body = GetComponent<engine::Rigidbody>();
    // Without a dynamic body no velocity is set, but the fuse is already running and the grenade
    // still explodes.
    if (body && !body->IsKinematic()) body->SetVelocity(velocity);
}

void Grenade::Update() {
    if (thrown_ && !exploded_ && engine::Time::GameTime() >= explodeAt_) Explode();
}

void Grenade::OnCollisionEnter(const engine::Collision& /*collision*/) {
    if (thrown_ && settings.explodeOnImpact) Explode();
}

void Grenade::Explode() {
    if (exploded_) return;
    // Set before any event, so a subscriber that calls Explode again returns at once.
    exploded_ = true;
    const engine::Vector3 centre = transform().Position();
    const float radius = settings.radius > 0.f ? settings.radius : 0.f;

    // One entry per object: its nearest collider.
    std::vector<GrenadeHit> reached;
    for (engine::Collider* c : engine::Physics::OverlapSphere(centre, radius, settings.layerMask,
                                                              engine::QueryTriggerInteraction::Ignore)) {
        if (!c || BelongsTo(*c, &transform().Root())) continue;
        engine::Rigidbody* body = c->AttachedRigidbody();
        engine::GameObject* object = body ? &body->gameObject() : &c->gameObject();
        const float distance = std::sqrt(c->GetBounds().SqrDistance(centre));
        if (distance > radius) continue;
        // Colliders of one body at 3 m and 1 m leave a single entry at 1 m, so the object takes
        // damage once.
        auto it = std::find_if(reached.begin(), reached.end(),
                               [&](const GrenadeHit& h) { return h.object == object; });
        if (it == reached.end()) {
            reached.push_back({object, c, distance, 0.f});
        } else if (distance < it->distance) {
            it->collider = c;
            it->distance = distance;
        }
    }
    // OverlapSphere has no order; ties go by creation so that every run reports alike.
    std::sort(reached.begin(), reached.end(), [](const GrenadeHit& a, const GrenadeHit& b) {
        if (a.distance != b.distance) return a.distance < b.distance;
        return a.object->GetInstanceID() < b.object->GetInstanceID();
    });

    engine::Ref<Grenade> self(this);
    // Built after the sort, so handles[i] matches reached[i], and before the first event, while
    // the pointers are still good.
    std::vector<engine::Ref<engine::Collider>> handles;
    for (const GrenadeHit& h : reached)
        handles.emplace_back(h.collider);
    Exploded.Invoke(centre);
    if (!self) return;
    Hearing::ReportShot(centre, settings.noiseRadius, &gameObject());
    for (std::size_t i = 0; i < reached.size() && self; ++i) {
        // A subscriber may have destroyed an object reached later in the list.
        if (!handles[i]) continue;
        GrenadeHit hit = reached[i];
        // With radius 5 and distance 3.75 the share is 0.75, which gives 0.3 of the damage. A zero
        // radius uses share 0, hence full damage, and avoids dividing by zero.
        hit.damage = settings.damage * Falloff(radius > 0.f ? hit.distance / radius : 0.f);
        ObjectReached.Invoke(hit);
    }
    if (self && settings.destroyOnExplode) engine::Destroy(&gameObject());
}

}  // namespace aikit
