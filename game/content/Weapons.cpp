// The character's weapons, the weapon parts of the HUD and the hit effects.

#include "game/content/ContentParts.h"

namespace game::content {

void AttachWeapons(engine::GameObject&) {}
void AttachWeaponHud(engine::GameObject&) {}
void RegisterWeaponTemplates() {}

}  // namespace game::content
