#pragma once
// The room's bots and their hand-over to the master client. Only objects tagged "Bot" count:
// a player's character is never given away, whatever components it carries.

#include <cstdint>
#include <vector>

namespace net {
class NetworkView;
}

namespace game {

// The views of the bots in the loaded scenes. Not owned; valid for the current call.
std::vector<net::NetworkView*> BotViews();
// Transfers every bot's view to `actor`; nothing outside a room.
void GiveBotsTo(std::int32_t actor);

}  // namespace game
