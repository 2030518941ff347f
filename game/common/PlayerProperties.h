#pragma once
// Kills and deaths as custom properties of a room's player ("Kills", "Deaths"), so every peer
// sees everybody's counts. A player is named by its actor number in the current world's room;
// reads of an absent key, an absent player or a value that is not a 32-bit integer give 0, and
// writes for a player who is not in the room do nothing.

#include <cstdint>

namespace game {

struct PlayerProperties {
    static int GetKills(std::int32_t actor);
    static int GetDeaths(std::int32_t actor);
    static void SetKills(std::int32_t actor, int newScore);
    static void SetDeaths(std::int32_t actor, int newScore);
    // Current value (as read above) plus the amount.
    static void AddKills(std::int32_t actor, int scoreToAddToCurrent);
    static void AddDeaths(std::int32_t actor, int scoreToAddToCurrent);
};

}  // namespace game
