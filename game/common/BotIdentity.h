#pragma once
// What a bot is, in one place: the root of an object tagged with the kit's bot tag ("Bot") that
// carries the kit's health component. Every folder that must tell bots from players (the weapons'
// hit branch, the hand-over of bots, the spawner's count, the bots' own targeting) asks here.

#include <cstdint>

namespace engine {
class GameObject;
}
namespace aikit {
class CharacterHealth;
}

namespace game {

// The killer name that travels with a bot's damage to a player. The nickname rule reserves it, so
// it matches no player and a kill by a bot credits nobody.
inline constexpr const char* kBotKiller = "Bot";

// Whether `object` is a bot's root.
bool IsBot(const engine::GameObject& object);
// The health of the bot that `object` belongs to (the object or one of its parents), or null when
// it is part of no bot. Not owned; valid for the current call.
aikit::CharacterHealth* BotHealthOf(engine::GameObject& object);
// Whether `actor` controls the view of at least one bot in the loaded scenes.
bool ControlsABot(std::int32_t actor);

}  // namespace game
