/*
 * Offers an angle clamp and random values drawn from one generator per world.
 */
#include "game/common/MyUtils.h"

#include "platform/engine/math/Mathf.h"
#include "platform/engine/math/Random.h"
#include "platform/engine/system/WorldLocal.h"

namespace game {
namespace {

engine::WorldLocal<engine::Random> g_random;

}  // namespace

float MyUtils::ClampAngle(float angle, float min, float max) {
    // At most one turn is removed: 730 becomes 370 before the clamp, and exactly 360 stays 360.
    if (angle < -360.f) angle += 360.f;
    if (angle > 360.f) angle -= 360.f;
    return engine::Mathf::Clamp(angle, min, max);
}

float MyUtils::RandomValue(float threshold) {
    return Rng().Range(-threshold, threshold);
}

}  // namespace game

namespace game {

engine::Random& MyUtils::Rng() {
    return g_random.Get();
}

}  // namespace game
