/*
 * Binds three remote-call names to the WeaponManager methods that handle them, so a call sent
 * under such a name reaches its handler.
 */
#include "game/combat/WeaponVocabulary.h"

#include "game/combat/WeaponManager.h"
#include "platform/net/view/RemoteCalls.h"

namespace game {

void RegisterWeaponVocabulary() {
    net::RemoteCalls::Register<WeaponManager>(kParticleHit, &WeaponManager::ParticleHit);
    net::RemoteCalls::Register<WeaponManager>(kRPGShoot, &WeaponManager::RPGShoot);
    net::RemoteCalls::Register<WeaponManager>(kGrenadeLauncherShoot, &WeaponManager::GrenadeLauncherShoot);
}

}  // namespace game
