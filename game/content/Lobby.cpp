// The level choice and lobby scene.

#include "game/content/ContentParts.h"

namespace game::content {

void RegisterLobbyScene() {}

}  // namespace game::content
