#pragma once
// The one rule for a player's nickname, kept by the room server for every name a peer sends and
// by the game for the name it shows and stores: valid UTF-8 only, control characters (C0, DEL,
// C1, line and paragraph separators) as spaces, bidirectional marks, embeddings, overrides and
// isolates dropped, rich-text markup (`<...>` tags, and a lone '<' or '>') dropped, surrounding
// spaces trimmed, at most tunables::kMaxNicknameCodePoints code points (never a broken sequence).
// Cleaning a clean name changes nothing.

#include <string>
#include <string_view>

namespace net {

std::string CleanNickname(std::string_view raw);

// The same rule with another length cap, for other names every peer shows (room names): the
// server refuses a name that cleaning would change.
std::string CleanText(std::string_view raw, std::size_t maxCodePoints);

// Code points of valid UTF-8 `text` (a byte that starts no sequence counts as one).
std::size_t CodePointCount(std::string_view text);

}  // namespace net
