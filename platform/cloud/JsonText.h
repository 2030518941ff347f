#pragma once
// Reading JSON that came from outside (a server's document, a cached copy of one): bounded in
// size and nesting before the parser sees it, never throwing.

#include <cstddef>
#include <optional>
#include <string_view>

#include <nlohmann/json.hpp>

namespace cloud {

inline constexpr std::size_t kMaxJsonBytes = 1024 * 1024;
inline constexpr int kMaxJsonDepth = 32;

// The deepest nesting of arrays and objects in `text`, counted outside strings.
int JsonNestingDepth(std::string_view text);

// The parsed value, or std::nullopt for text that is too long, nested deeper than kMaxJsonDepth,
// or not JSON.
std::optional<nlohmann::json> ParseJsonBounded(std::string_view text);

}  // namespace cloud
