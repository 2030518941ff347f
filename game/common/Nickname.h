#pragma once
// The player's nickname: what other peers see above the character, in kill messages and on the
// scoreboard. It comes from a text field and travels to every peer, so it is cleaned before it is
// stored or sent.

#include <cstddef>
#include <string>
#include <string_view>

#include "platform/net/Tunables.h"

namespace game {

// The persistent setting holding the nickname.
inline constexpr const char* kNicknameSetting = "Nickname";
// Longest nickname kept, in characters (UTF-8 code points): the room server's rule.
inline constexpr std::size_t kMaxNicknameLength = net::tunables::kMaxNicknameCodePoints;

// `raw` made fit to show on every peer, by the room server's rule (net::CleanNickname): rich-text
// markup (`<...>` tags) and control characters removed, surrounding spaces trimmed, at most
// kMaxNicknameLength code points (never a broken UTF-8 sequence). The names kills by explosions and bots are
// credited to ("Explosion" and "Bot", any case) are reserved: they come back with a trailing "_". The result
// may be empty.
std::string SanitizeNickname(std::string_view raw);

// Whether `name` may be stored as a nickname: after SanitizeNickname it is not empty and holds at
// least one letter (a name of only digits, spaces or signs is refused).
bool IsAcceptableNickname(std::string_view name);

// The local player's nickname in the current world: the stored "Nickname" setting, sanitized.
// On first use with none stored (or an unusable one), "Player" + a random number in [0, 10000)
// is stored and returned. The reference stays valid until the next call in the same world.
const std::string& LocalNickname();

// Stores `name` (sanitized) as the nickname when IsAcceptableNickname; returns whether it did.
bool StoreNickname(std::string_view name);

}  // namespace game
