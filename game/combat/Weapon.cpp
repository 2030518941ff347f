#include "game/combat/Weapon.h"

#include "game/combat/RotationWeapon.h"
#include "platform/engine/core/Time.h"

namespace game {

bool Weapon::IS_ATTACKING() const {
    return engine::Time::FixedTime() < NEXT_ATTACK_EVENT;
}

bool Weapon::IS_RELOADING() const {
    return engine::Time::FixedTime() < NEXT_RELOAD_EVENT;
}

std::string Weapon::BulletsText() const {
    return std::to_string(ShownClip()) + "/" + std::to_string(HAS_AMMO);
}

int Weapon::Refill() {
    if (HAS_AMMO <= 0 || AMMO_IN_CLIP >= CLIP_SIZE) return 0;
    const int need = CLIP_SIZE - AMMO_IN_CLIP;
    // A short reserve goes into the clip on top of what is left there: replacing the clip by the
    // reserve would throw the remaining cartridges away.
    const int moved = HAS_AMMO < need ? HAS_AMMO : need;
    HAS_AMMO -= moved;
    AMMO_IN_CLIP += moved;
    return moved;
}

}  // namespace game
