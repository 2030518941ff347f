#pragma once
// Small, fast, seeded pseudo-random generator (xoshiro128**, state seeded through splitmix64).
// A given seed yields the same sequence on every machine: the integer stream is exact, and the
// float results are built from it with single IEEE operations and square roots only (no
// trigonometry, whose last bits differ between C libraries).
//
// Not for secrets: the stream is predictable from a few outputs.

#include <cstdint>

#include "platform/engine/math/Quaternion.h"
#include "platform/engine/math/Vector2.h"
#include "platform/engine/math/Vector3.h"

namespace engine {

class Random {
public:
    explicit Random(std::uint64_t seed = 1) { Seed(seed); }

    // Restarts the sequence for seed.
    void Seed(std::uint64_t seed);

    // Next 32 raw bits.
    std::uint32_t NextUInt();
    // Uniform in [0, 1], both ends included.
    float Value();
    // Uniform in [min, max], both ends included (the bounds may come in either order).
    float Range(float min, float max);
    // Uniform integer in [min, max): max is excluded; min when max <= min. Unbiased.
    int Range(int min, int max);

    // Uniform point in the unit ball (length <= 1).
    Vector3 InsideUnitSphere();
    // Uniform unit direction.
    Vector3 OnUnitSphere();
    // Uniform point in the unit disc.
    Vector2 InsideUnitCircle();
    // Uniformly distributed rotation.
    Quaternion RotationUniform();

private:
    // Uniform in [-1, 1].
    float Signed() { return Value() * 2.f - 1.f; }

    std::uint32_t state_[4] = {};
};

}  // namespace engine
