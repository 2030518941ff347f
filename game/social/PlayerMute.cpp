#include "game/social/PlayerMute.h"

#include <string>

#include "platform/engine/system/Log.h"

namespace game {

void MutePlayerVoice(std::int32_t actor, bool mute) {
    // The voice chat's mute list is not in the game yet: the choice is only noted.
    engine::Log::Info("PlayerMute: actor " + std::to_string(actor) + (mute ? " muted" : " unmuted"));
}

}  // namespace game
