/*
 * Hands mute requests and queries by actor number to MuteManager, keeping no state here.
 */
#include "game/social/PlayerMute.h"

#include "game/social/MuteManager.h"

namespace game {

void MutePlayerVoice(std::int32_t actor, bool mute) {
    MuteManager::SetActorMuted(actor, mute);
}

bool IsPlayerVoiceMuted(std::int32_t actor) {
    return MuteManager::IsActorMuted(actor);
}

}  // namespace game
