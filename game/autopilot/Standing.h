#pragma once
// Where the looking-at-things drivers put the local character: standing at `at` on its own ground
// height, facing `forward` (horizontal, unit length), its camera rig turned the same way.

#include "platform/engine/math/Vector3.h"

namespace engine {
class GameObject;
}

namespace game {

class PlayerMyController;

void StandFacing(engine::GameObject& character, PlayerMyController& controller, engine::Vector3 at,
                 engine::Vector3 forward);

}  // namespace game
