#pragma once
// The remote-call handlers of props ("TakeDamageProp", "PropExplode", "Remove") for the current
// world's room service.

namespace game {

void RegisterPropVocabulary();

}  // namespace game
