#pragma once
// Custom property keys of rooms and players.

namespace game {

struct PropiertiesKeys {
    // Room properties.
    static constexpr const char* MapKey = "Map";
    static constexpr const char* GameMode = "GameMode";
    static constexpr const char* Password = "pass";  // present only when the room has one
    static constexpr const char* Bots = "BOTS";
    // Player properties.
    static constexpr const char* Kills = "Kills";
    static constexpr const char* Deaths = "Deaths";
    // 0 at match start, the vehicle's view id while driving, -1 after leaving it.
    static constexpr const char* CurVehicleViewId = "curVehicleViewId";
};

}  // namespace game
