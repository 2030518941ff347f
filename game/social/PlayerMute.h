#pragma once
// The one place the player list reaches the voice chat's mute: the player-list rows call it, and
// it passes the choice on to the match's mute list.

#include <cstdint>

namespace game {

// Mutes (true) or unmutes the voice of the player with that actor number on this peer.
void MutePlayerVoice(std::int32_t actor, bool mute);

}  // namespace game
