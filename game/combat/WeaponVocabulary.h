#pragma once
// The weapons' remote-call handlers ("ParticleHit", "RPGShoot", "GrenadeLauncherShoot") for the
// current world's room service.

namespace game {

inline constexpr const char* kParticleHit = "ParticleHit";
inline constexpr const char* kRPGShoot = "RPGShoot";
inline constexpr const char* kGrenadeLauncherShoot = "GrenadeLauncherShoot";

void RegisterWeaponVocabulary();

}  // namespace game
