#pragma once
// The game as the applications see it: the one header of game/ they include. With a world
// current, an application seeds the game's randomness, registers the game, settles the nickname,
// arranges the first scene and tells the lobby its room server; then it ticks the world, or
// hands it to the headless autopilot match (Autopilot.h). The rest of game/ is the game's own.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "game/autopilot/Autopilot.h"
#include "game/common/Nickname.h"

namespace net {
struct NetworkSettings;
}

namespace game {

// ----- start-up, in this order

// Every start plays differently (spawn points, bonuses, a first nickname); a new world without
// this keeps its fixed seed, as tests want.
void SeedRandomness(std::uint64_t seed);

struct GameScene {
    int buildIndex;
    std::string_view name;
};
// The game's scenes by build index (the menus, the maps, the level choice); the zero scene is
// the framework's. The application lists placeholders for them before RegisterGame, which gives
// those with content their real builders at the same index.
std::vector<GameScene> GameScenes();
// The scenes a run can start in or switch to, as a player meets them: the main menu and the level
// choice, then the maps, in build order. The others in the build list are placeholders of scenes
// still to come.
std::vector<std::string> PlayableScenes();

// Registers the game in the current world: templates, map scenes and network vocabulary, and the
// framework hooks (scene offers, the banner lifecycle, the ads manager's start-up). Once per
// world, before the first scene load.
void RegisterGame();

// Why `given` cannot be a nickname, in words; empty when it can. The one rule the menu's field
// and the room server keep: at most kMaxNicknameLength characters, at least one letter once markup
// and control characters are taken out.
std::string NicknameProblem(std::string_view given);

// The player's name for this run. An acceptable given name becomes the stored nickname, which the
// menu shows and the lobby uses, and is returned as it will show (markup and control characters
// taken out); without one, the stored nickname (a new "Player" + number on the first start).
std::string SettleNickname(const std::optional<std::string>& given);

// The scene the start-up transition goes to for `scene`. A map is played in its room: the level
// choice comes first, and the map is loaded once the client is in the map's room. Any other scene
// (or none) is itself.
std::string ArrangeFirstScene(const std::string& scene);

// The most bots a room may ask for (its "BOTS"), as the lobby offers them.
inline constexpr int kMaxRoomBots = 10;
// The bots a room made straight into a map (ArrangeFirstScene) asks for; none unless set.
void SetStraightIntoMapBots(int bots);

// The room server the lobby connects, and reconnects, with.
void SetLobbyServer(const net::NetworkSettings& settings);

// ----- for looking at things: acts on the current world's match, when there is one

// The local character exists and is alive.
bool LocalCharacterAlive();
// Kills the local character at once, credited to an explosion. Nothing unless it is alive.
void KillLocalCharacter();
// The HUD's respawn button exists and can be pressed (it unlocks a while after a death).
bool RespawnUnlocked();
// Presses the HUD's respawn button. Nothing unless it is unlocked.
void PressRespawn();
// Sets off the exploding props within `reach` metres of the local character (each blows up on its
// owner and chains as in play); how many. Nothing while there is no local character.
std::optional<int> DetonatePropsNearLocalCharacter(float reach);
// Takes the local character to the door of the vehicle scene object `name` ("Helicopter", "Plane",
// a car's name) and gets in there once the seat lets it, as a player pressing the enter button
// would. Call it frame after frame: true once the local player drives that vehicle; false while on
// the way, and when there is no such vehicle or no local character.
bool BoardVehicle(std::string_view name);
// Stands the local character on its ground kStandBeforeDistance metres behind the scene object
// `name` (a door's button, a checkpoint), as seen along the object's forward, facing that way and
// placed so that the middle of its camera's view falls on the object: where a player stands to
// press a button. False when there is no such object or no local character.
inline constexpr float kStandBeforeDistance = 4.f;
bool StandBefore(std::string_view name);
// Builds a small house through the build system's preview, a piece at a time, as a player aiming
// at each socket and pressing "Fire" does: a foundation 6 m in front of the local character, a wall
// on each edge (one with a door, one with a window) and a roof. Call it frame after frame: true
// once every piece has been tried (each placed or, with no place for it, skipped and logged).
bool BuildHouseStep();
// Stands the local character off the first building piece placed in the room, facing it, so that
// the camera sees what is built there. False while the room has no piece or there is no character.
bool WatchBuilds();

}  // namespace game
