// The floating health bar and name label, the bonuses and the health box.

#include "game/content/ContentParts.h"

namespace game::content {

void AttachHealth(engine::GameObject&) {}
void RegisterHealthTemplates() {}
void AddBonusPoints(engine::GameObject&, const std::vector<engine::Vector3>&, int) {}
void PlaceHPBox(engine::Vector3) {}

}  // namespace game::content
