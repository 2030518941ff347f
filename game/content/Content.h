#pragma once
// The game's content for the current world: templates (characters and skins, the HUD, the voice
// object, props), the map scenes and the network vocabulary. Call once per world before the
// first scene load; a second call does nothing.

#include <string>
#include <vector>

namespace game {

void RegisterContent();
// The map scenes RegisterContent added (for the client's --scene list).
std::vector<std::string> ContentScenes();
// Character templates, "MyPlayer" first.
const std::vector<std::string>& CharacterSkins();
// Objects the spawn menu offers.
const std::vector<std::string>& SpawnMenuObjects();

}  // namespace game
