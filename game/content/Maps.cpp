// The maps besides Desert take over the framework's placeholders of the same names and indices.

#include "game/content/Maps.h"
#include "game/common/NetworkNames.h"
#include "game/content/ContentParts.h"
#include "platform/engine/scene/SceneManager.h"

namespace game::content {

void RegisterMaps() {
    engine::SceneManager::ReplaceScene(names::kSquidGame, BuildSquidGame, names::kSquidGameIndex);
    engine::SceneManager::ReplaceScene(names::kLand, BuildLand, names::kLandIndex);
    engine::SceneManager::ReplaceScene(names::kDust, BuildDust, names::kDustIndex);
    engine::SceneManager::ReplaceScene(names::kMansion, BuildMansion, names::kMansionIndex);
}

}  // namespace game::content
