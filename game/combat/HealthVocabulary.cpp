/*
 * Ties three remote-call names to their member handlers; callers must use exactly these strings
 * for a call to reach PlayerManager or Bonus.
 */
#include "game/combat/HealthVocabulary.h"

#include "game/combat/Bonus.h"
#include "game/combat/PlayerManager.h"
#include "platform/net/view/RemoteCalls.h"

namespace game {

void RegisterHealthVocabulary() {
    net::RemoteCalls::Register<PlayerManager>("TakeDamage", &PlayerManager::RpcTakeDamage);
    net::RemoteCalls::Register<PlayerManager>("Death", &PlayerManager::RpcDeath);
    net::RemoteCalls::Register<Bonus>("PickUp", &Bonus::PickUp);
}

}  // namespace game
