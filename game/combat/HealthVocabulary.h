#pragma once
// The remote-call handlers of health and bonuses ("TakeDamage", "Death", "PickUp") for the
// current world's room service.

namespace game {

void RegisterHealthVocabulary();

}  // namespace game
