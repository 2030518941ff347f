/*
 * Copies the followed character's position after the frame's regular updates; rotation is left
 * alone.
 */
#include "game/social/PlayerVoiceController.h"

#include "platform/engine/core/Transform.h"

namespace game {

void PlayerVoiceController::LateUpdate() {
    if (playerTransform) transform().SetPosition(playerTransform->Position());
}

}  // namespace game
