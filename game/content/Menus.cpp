// The main menu scene.

#include "game/content/ContentParts.h"

namespace game::content {

void RegisterMenuScenes() {}

}  // namespace game::content
