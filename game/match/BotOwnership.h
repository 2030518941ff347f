#pragma once
// The room's bots and their hand-over to the master client. Only bots count (IsBot: tagged "Bot"
// with the kit's health): a player's character is never given away, whatever it carries.

#include <cstdint>
#include <vector>

#include "game/common/Port.h"

namespace net {
class NetworkView;
}

namespace game {

// The views of the bots in the loaded scenes. Not owned; valid for the current call.
std::vector<net::NetworkView*> BotViews();
// Transfers every bot's view to `actor`; nothing outside a room.
void GiveBotsTo(std::int32_t actor);

// What the match start asks of the map's bot spawner (bots folder, above this one), which
// registers itself with BotSpawnerPort.
class BotSpawner {
public:
    // Starts topping up the room's bots; a second call while it runs is ignored.
    virtual void SpawnEnemy() = 0;

protected:
    ~BotSpawner() = default;
};

using BotSpawnerPort = Port<BotSpawner>;

}  // namespace game
