#include "game/combat/PlayerManager.h"

namespace game {

void PlayerManager::Die() {
    if (isDead_) return;
    isDead_ = true;
    OnDead.Invoke();
}

}  // namespace game
