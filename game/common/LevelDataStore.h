#pragma once
// LevelDataStore: how many matches this player started ("LEVEL_KEY" in the current world's
// settings store). The match manager counts every match start; the ad hooks read the count.

namespace game {

struct LevelDataStore {
    static constexpr const char* kLevelKey = "LEVEL_KEY";

    // Counts one more match start (the first stores 1).
    static void SaveOpenLevel();
    // Match starts so far, 0 before the first.
    static int GetCountOpenedLevel();
};

}  // namespace game
