#pragma once
// The tag the kit's bot templates carry, so that game code and the kit agree on what a bot is.

#include <string_view>

namespace aikit {

inline constexpr std::string_view BotTag = "Bot";

}  // namespace aikit
