#pragma once
// The one rule for a player's nickname, kept by the room server for every name a peer sends and
// by the game for the name it shows and stores: valid UTF-8 only, control characters as spaces,
// rich-text markup (`<...>` tags, and a lone '<' or '>') dropped, surrounding spaces trimmed, at
// most tunables::kMaxNicknameCodePoints code points (never a broken sequence). Cleaning a clean
// name changes nothing.

#include <string>
#include <string_view>

namespace net {

std::string CleanNickname(std::string_view raw);

// Code points of valid UTF-8 `text` (a byte that starts no sequence counts as one).
std::size_t CodePointCount(std::string_view text);

}  // namespace net
