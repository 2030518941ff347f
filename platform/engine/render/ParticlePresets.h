#pragma once
// The game's particle effects, as settings applied to a ParticleSystem, and a helper that spawns
// a one-shot effect object that removes itself when done.

#include <cstdint>

#include "platform/engine/math/Quaternion.h"
#include "platform/engine/math/Vector3.h"

namespace engine {

class GameObject;
class ParticleSystem;

// The last five dress up the others: the flash, the lingering smoke and the flying debris of an
// explosion, the dust that a shot kicks up where it lands, and the spent cases a gun throws out.
enum class ParticleEffect : std::uint8_t {
    MuzzleFlash,
    HitSparks,
    Blood,
    Smoke,
    Fire,
    Explosion,
    ExplosionFlash,
    ExplosionSmoke,
    Debris,
    DustPuff,
    Shells,
};

class ParticlePresets {
public:
    // Overwrites the system's settings with the effect's. Smoke and fire loop; the others are
    // single bursts.
    static void Apply(ParticleSystem& system, ParticleEffect effect);
    // An object at `position` turned by `rotation` (the effect sprays along its forward axis)
    // that plays the effect once and destroys itself when the last particle dies (looping
    // effects play until stopped or destroyed). The world owns it.
    static GameObject* Spawn(ParticleEffect effect, const Vector3& position,
                             const Quaternion& rotation = Quaternion::Identity());
    static const char* Name(ParticleEffect effect);
};

}  // namespace engine
