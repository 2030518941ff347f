/*
 * Finds a hiding place in two passes: FindCover first gathers candidates from marked points and
 * from the far sides of nearby obstacles, then keeps the nearest one that passes the distance,
 * visibility and space tests. The tests work at coverCheckHeight above the ground point, and
 * colliders of the character and the threat count neither as cover nor as obstruction.
 */
#include "platform/aikit/character/CoverSearch.h"

#include <cmath>
#include <vector>

#include "platform/aikit/character/CoverPoint.h"
#include "platform/aikit/character/LineQueries.h"
#include "platform/engine/core/Transform.h"
#include "platform/engine/math/Bounds.h"
#include "platform/engine/physics/Collider.h"
#include "platform/engine/physics/Physics.h"

namespace aikit {
namespace {

// Radius of the body that must fit at a cover point, metres.
constexpr float kBodyRadius = 0.3f;

// Tests a sphere at chest height, not the whole body. With the default coverCheckHeight of 0.6 it
// spans 0.3 to 0.9 metres above the point, so flat ground does not count as an obstruction.
bool IsFree(const engine::Vector3& point, const CoverQuery& query, const BrainTunables& settings) {
    const engine::Vector3 chest = point + engine::Vector3::Up() * settings.coverCheckHeight;
    for (engine::Collider* c : engine::Physics::OverlapSphere(chest, kBodyRadius, settings.coverMask,
                                                              engine::QueryTriggerInteraction::Ignore)) {
        if (c && !BelongsTo(*c, query.self) && !BelongsTo(*c, query.threat)) return false;
    }
    return true;
}

float FlatDistance(const engine::Vector3& a, const engine::Vector3& b) {
    return engine::Vector3{a.x - b.x, 0.f, a.z - b.z}.Magnitude();
}

}  // namespace

bool IsHiddenFrom(const engine::Vector3& point, const CoverQuery& query, const BrainTunables& settings) {
    const engine::Vector3 chest = point + engine::Vector3::Up() * settings.coverCheckHeight;
    // The threat's own colliders and the character's do not hide anything.
    const engine::Vector3 delta = chest - query.threatEye;
    const float length = delta.Magnitude();
    // The eye is practically at the point, so nothing can stand between them and the ray would
    // have no usable direction.
    if (length < 1e-3f) return false;
    // All hits are needed, not just the first: the first may belong to the threat or the
    // character, with a wall behind it.
    for (const engine::RaycastHit& h : engine::Physics::RaycastAll(
             query.threatEye, delta, length, settings.coverMask, engine::QueryTriggerInteraction::Ignore)) {
        if (h.collider && !BelongsTo(*h.collider, query.self) && !BelongsTo(*h.collider, query.threat))
            return true;
    }
    return false;
}

std::optional<engine::Vector3> FindCover(const CoverQuery& query, const BrainTunables& settings) {
    std::vector<engine::Vector3> candidates;
    for (const engine::Ref<CoverPoint>& p : CoverPoint::All()) {
        if (const CoverPoint* point = p.Get()) candidates.push_back(point->transform().Position());
    }
    const engine::Vector3 centre = query.position + engine::Vector3::Up() * settings.coverCheckHeight;
    for (engine::Collider* c :
         engine::Physics::OverlapSphere(centre, settings.coverSearchRadius, settings.coverMask,
                                        engine::QueryTriggerInteraction::Ignore)) {
        // Anything attached to a rigidbody may move away, so it is not used as cover.
        if (!c || c->AttachedRigidbody() || BelongsTo(*c, query.self) || BelongsTo(*c, query.threat))
            continue;
        const engine::Bounds b = c->GetBounds();
        // Extents are half sizes: 6.5 means 13 metres across, which is over the default limit of
        // 12.
        if (b.extents.x * 2.f > settings.maxCoverSize || b.extents.z * 2.f > settings.maxCoverSize) continue;
        if (b.max().y < query.position.y + settings.minCoverHeight) continue;
        engine::Vector3 away{b.center.x - query.threatEye.x, 0.f, b.center.z - query.threatEye.z};
        away = away.Normalized();
        // With the threat's eye straight above or below the centre there is no far side to choose.
        if (away == engine::Vector3::Zero()) continue;
        // How far the box reaches along `away` from its centre (its support in that direction).
        const float reach = std::fabs(away.x) * b.extents.x + std::fabs(away.z) * b.extents.z;
        // For a box with half sizes 1 (x) and 0.5 (z) and a direction of (0.6, 0, 0.8), reach is
        // 0.6 + 0.4 = 1; the default offset of 0.7 puts the spot 1.7 metres from the centre.
        const engine::Vector3 spot = b.center + away * (reach + settings.coverOffset);
        candidates.push_back({spot.x, query.position.y, spot.z});
    }

    std::optional<engine::Vector3> best;
    float bestDistance = 0.f;
    for (const engine::Vector3& candidate : candidates) {
        const float distance = FlatDistance(candidate, query.position);
        // An obstacle can overlap the search sphere while its far side lies outside it, so the
        // distance is checked again.
        if (distance > settings.coverSearchRadius) continue;
        if (query.avoid && FlatDistance(candidate, *query.avoid) < query.avoidRadius) continue;
        // The cheap comparison spares the physics queries below for candidates that cannot win. On
        // a tie the earlier one stays, which favours marked points.
        if (best && distance >= bestDistance) continue;
        if (!IsHiddenFrom(candidate, query, settings) || !IsFree(candidate, query, settings)) continue;
        best = candidate;
        bestDistance = distance;
    }
    return best;
}

}  // namespace aikit
