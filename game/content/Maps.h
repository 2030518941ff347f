#pragma once
// The builders of the map scenes besides Desert, one per file (Map*.cpp); RegisterMaps binds them
// to their scene names and build indices.

namespace game::content {

void BuildSquidGame();
void BuildLand();
void BuildDust();
void BuildMansion();

}  // namespace game::content
