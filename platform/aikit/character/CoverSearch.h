#pragma once
// Cover search: a place near a character that a threat cannot see. Candidates are the scene's
// CoverPoints and, for every obstacle (a static collider at least minCoverHeight tall and at most
// maxCoverSize wide) within the search radius, the point coverOffset metres beyond its far side as
// seen from the threat. A candidate counts when the segment from the threat's eyes to
// coverCheckHeight metres above it is blocked and it is not inside anything; the one nearest to
// the character wins.

#include <optional>

#include "platform/aikit/character/CharacterTunables.h"
#include "platform/engine/math/Vector3.h"

namespace engine {
class Transform;
}

namespace aikit {

struct CoverQuery {
    engine::Vector3 position;                   // the character's feet
    engine::Vector3 threatEye;                  // where the threat looks from
    const engine::Transform* self = nullptr;    // the character's root (its colliders are no cover)
    const engine::Transform* threat = nullptr;  // the threat's root (may be null)
    // Candidates closer than this many metres to `avoid` are skipped (the spot being left).
    std::optional<engine::Vector3> avoid;
    float avoidRadius = 1.5f;
};

// Whether the threat's view of a point coverCheckHeight above `point` is blocked.
bool IsHiddenFrom(const engine::Vector3& point, const CoverQuery& query, const BrainTunables& settings);

std::optional<engine::Vector3> FindCover(const CoverQuery& query, const BrainTunables& settings);

}  // namespace aikit
