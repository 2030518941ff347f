#pragma once
// The build list of the framework and hooks tests: the framework's zero scene and a placeholder
// for each of the game's scenes (game/common/Scenes.h), at the game's build indices, so that
// transitions run between the scenes the game has.

#include <vector>

#include "framework/placeholders/PlaceholderScenes.h"
#include "game/common/Scenes.h"

namespace game::support {

// The game's scenes, None left out (index 0 is the framework's zero scene).
inline std::vector<Korvi::Placeholders::PlaceholderScene> GameScenePlaceholders() {
    std::vector<Korvi::Placeholders::PlaceholderScene> scenes;
    for (const Korvi::NamedScene& scene : Korvi::kSceneList)
        if (scene.value != Korvi::Scenes::None) scenes.push_back({static_cast<int>(scene.value), scene.name});
    return scenes;
}

// Lists them in the current world.
inline void RegisterGameScenePlaceholders() {
    Korvi::Placeholders::Register(GameScenePlaceholders());
}

}  // namespace game::support
