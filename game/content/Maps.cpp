// The maps besides Desert.

#include "game/content/ContentParts.h"

namespace game::content {

void RegisterMaps() {}

}  // namespace game::content
