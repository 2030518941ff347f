/*
 * Keeps a per-world list of enabled cover points, which OnEnable and OnDisable maintain and the
 * cover search reads through All.
 */
#include "platform/aikit/character/CoverPoint.h"

#include <algorithm>

#include "platform/engine/system/WorldLocal.h"

namespace aikit {
namespace {

engine::WorldLocal<std::vector<engine::Ref<CoverPoint>>> g_points;

}  // namespace

// Returns the live list, not a copy: enabling or disabling a point while iterating over it can
// invalidate the iteration.
const std::vector<engine::Ref<CoverPoint>>& CoverPoint::All() {
    std::vector<engine::Ref<CoverPoint>>& points = g_points.Get();
    // Destroyed points read null before their OnDisable runs.
    std::erase_if(points, [](const engine::Ref<CoverPoint>& p) { return !p; });
    return points;
}

void CoverPoint::OnEnable() {
    std::vector<engine::Ref<CoverPoint>>& points = g_points.Get();
    // Searching first keeps a point from being listed twice.
    if (std::find(points.begin(), points.end(), engine::Ref<CoverPoint>(this)) == points.end())
        points.emplace_back(this);
}

void CoverPoint::OnDisable() {
    std::erase_if(g_points.Get(), [this](const engine::Ref<CoverPoint>& p) { return !p || p.Get() == this; });
}

}  // namespace aikit
