/*
 * Ties hit testing to the object's active state, parents included, ignoring the pointer position.
 */
#include "game/ui/IgnoreUiRaycastWhenInactive.h"

#include "platform/engine/core/GameObject.h"

namespace game {

bool IgnoreUiRaycastWhenInactive::IsRaycastLocationValid(engine::Vector2) const {
    return gameObject().ActiveInHierarchy();
}

}  // namespace game
