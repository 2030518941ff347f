// Per-match services on a map's match-manager object.

#include "game/content/ContentParts.h"

namespace game::content {

void AttachMatchServices(engine::GameObject&) {}

}  // namespace game::content
