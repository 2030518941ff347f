#pragma once
// Small math helpers shared by the game's components.

namespace engine {
class Random;
}

namespace game {

struct MyUtils {
    // Brings an angle in degrees back by one turn when it is beyond ±360, then clamps it to
    // [min, max]: ClampAngle(-370, -80, 80) == -10.
    static float ClampAngle(float angle, float min, float max);
    // Uniform in [-threshold, threshold], from the current world's random generator.
    static float RandomValue(float threshold);
    // The current world's generator of game randomness (spawn point picks, ...).
    static engine::Random& Rng();
};

}  // namespace game
