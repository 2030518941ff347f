#pragma once
// Weapon: one weapon object of a character. Everything but the two event times is a template
// value; the event times are on the physics clock (engine::Time::FixedTime, seconds).

#include <memory>
#include <string>

#include "game/combat/RotationWeapon.h"
#include "platform/engine/core/Component.h"
#include "platform/engine/core/Ref.h"

namespace engine {
class AudioClip;
class ParticleSystem;
class Transform;
}  // namespace engine
namespace net {
class NetworkView;
}

namespace game {

enum class WeaponType {
    Rifle = 0,            // one ray, kRayLength
    Shootgun = 1,         // three rays, kRayLength each
    RPG = 2,              // launches a "Rocket"
    GrenadeLauncher = 3,  // launches a "GrenadeLauncherAmmo"
    FlameThrower = 4,     // three rays, kFlameLength each
};

class Weapon : public engine::Component {
public:
    static constexpr float kRayLength = 1000.f;  // metres
    static constexpr float kFlameLength = 7.f;   // metres

    engine::Ref<RotationWeapon> _rotationWeapon;
    WeaponType type = WeaponType::Rifle;
    int HAS_AMMO = 0;      // reserve cartridges
    int CLIP_SIZE = 0;     // clip capacity
    int AMMO_IN_CLIP = 0;  // cartridges in the clip; a launcher may leave it at -1
    float MOTION_TYPE_MOVEMENT_DIRECTIONAL = 0.f;
    float MOTION_TYPE_MOVEMENT_BASE = 0.f;
    float MOTION_TYPE_ATTACK = 0.f;
    float MOTION_TYPE_RELOAD = 0.f;
    float ATTACK_RATE = 0.35f;  // seconds between shots
    float RELOAD_RATE = 1.f;    // seconds per reload
    double NEXT_ATTACK_EVENT = 0.0;
    double NEXT_RELOAD_EVENT = 0.0;
    float damage = 0.f;  // per ray hit
    float random = 0.f;  // largest viewport offset of a ray from the screen centre
    engine::Ref<net::NetworkView> networkView;
    std::shared_ptr<engine::AudioClip> fire_sound;
    // Position of this weapon in the character template's full list. It does not change when the
    // owner drops optional weapons from its own list, so it is what the stream carries.
    int weapon_id = -1;
    // Muzzle of the model (tracers start here) and its flash, played per shot. Optional.
    engine::Ref<engine::Transform> muzzle;
    engine::Ref<engine::ParticleSystem> muzzle_flash;

    RotationWeapon* RotaiteWeapon() const { return _rotationWeapon.Get(); }

    bool IS_ATTACKING() const;
    bool IS_RELOADING() const;
    bool CLIP_EMPTY() const { return AMMO_IN_CLIP <= 0; }
    bool CLIP_FULL() const { return AMMO_IN_CLIP == CLIP_SIZE; }
    bool HAS_AMMO_BOOL() const { return HAS_AMMO > 0; }
    // Clip and reserve spent: the weapon is dropped.
    bool Exhausted() const { return AMMO_IN_CLIP <= 0 && HAS_AMMO <= 0; }
    // The clip as the HUD shows it: never below zero.
    int ShownClip() const { return AMMO_IN_CLIP < 0 ? 0 : AMMO_IN_CLIP; }
    // "clip/reserve", e.g. "30/90".
    std::string BulletsText() const;
    // Moves cartridges from the reserve into the clip, up to CLIP_SIZE (a clip of -1 takes
    // CLIP_SIZE + 1). Returns the number moved.
    int Refill();
};

}  // namespace game
