#pragma once
// The one place the player list reaches the voice chat's mute: the player-list rows call these,
// and they pass on to the match's mute list (nothing, and false, without one).

#include <cstdint>

namespace game {

// Mutes (true) or unmutes the voice of the player with that actor number on this peer.
void MutePlayerVoice(std::int32_t actor, bool mute);
// Whether this peer mutes that player's voice now (mute-everybody counts).
bool IsPlayerVoiceMuted(std::int32_t actor);

}  // namespace game
