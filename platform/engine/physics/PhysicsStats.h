#pragma once
// Internal to the physics module, for its tests: what the syncs of the current world's physics
// scene did, without Bullet's headers.

#include <cstdint>

namespace engine::detail {

// Standalone colliders (static colliders and triggers) the syncs of the current world have looked
// at since its physics scene was made; 0 without one. A world where nothing moves adds none.
std::uint64_t StandaloneSyncVisits();

}  // namespace engine::detail
