/*
 * Reads and writes integer counters held as custom properties of players in the current room. The
 * public getters and setters pass their key to Read and Write, and the Add methods chain the two.
 * Nothing is cached here, so each read looks the player up again.
 */
#include "game/common/PlayerProperties.h"

#include <limits>

#include "game/common/PropiertiesKeys.h"
#include "platform/net/view/NetworkClient.h"

namespace game {
namespace {

// Tries the 32-bit type first, then the 64-bit one; any other type falls through to 0.
int Read(std::int32_t actor, const char* key) {
    const net::Player* player = net::NetworkClient::Current().Client().FindPlayer(actor);
    if (!player) return 0;
    const net::Value* value = player->properties.Find(key);
    if (!value) return 0;
    if (const std::int32_t* i = value->TryGet<std::int32_t>()) return *i;
    // The server's increment keeps a 64-bit value 64-bit; counts that large read clamped.
    if (const std::int64_t* l = value->TryGet<std::int64_t>()) {
        // Clamping keeps the sign and size plausible where a plain cast could not: 3000000000
        // reads as 2147483647.
        if (*l > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
        if (*l < std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
        return static_cast<int>(*l);
    }
    return 0;
}

void Write(std::int32_t actor, const char* key, int value) {
    net::RoomClient& client = net::NetworkClient::Current().Client();
    if (!client.FindPlayer(actor)) return;
    // The table carries just the one key being changed.
    net::Table changes;
    changes.Set(key, net::Value(static_cast<std::int32_t>(value)));
    client.SetPlayerProperties(actor, changes);
}

int Add(int current, int amount) {
    // Wraps like the 32-bit counter it is instead of overflowing.
    return static_cast<int>(static_cast<unsigned>(current) + static_cast<unsigned>(amount));
}

}  // namespace

int PlayerProperties::GetKills(std::int32_t actor) {
    return Read(actor, PropiertiesKeys::Kills);
}

int PlayerProperties::GetDeaths(std::int32_t actor) {
    return Read(actor, PropiertiesKeys::Deaths);
}

void PlayerProperties::SetKills(std::int32_t actor, int newScore) {
    Write(actor, PropiertiesKeys::Kills, newScore);
}

void PlayerProperties::SetDeaths(std::int32_t actor, int newScore) {
    Write(actor, PropiertiesKeys::Deaths, newScore);
}

void PlayerProperties::AddKills(std::int32_t actor, int scoreToAddToCurrent) {
    // Writes the finished sum, not an increment: with 4 read and 1 to add, 5 is sent. For an
    // absent player the read gives 0 and the write is then dropped.
    SetKills(actor, Add(GetKills(actor), scoreToAddToCurrent));
}

void PlayerProperties::AddDeaths(std::int32_t actor, int scoreToAddToCurrent) {
    SetDeaths(actor, Add(GetDeaths(actor), scoreToAddToCurrent));
}

}  // namespace game
