#pragma once
// The chat's text rules, apart from the components that show lines: which typed lines may be
// sent, how long a line may be, and how a line looks on screen. Names and texts that come from
// other players are always escaped here, so that nobody's nickname or line can open a markup tag
// in everybody's chat.

#include <cstddef>
#include <cstdint>
#include <deque>
#include <map>
#include <string>
#include <string_view>

namespace game::chat {

// Characters (code points) of a chat text kept on the wire and on screen; the rest is cut off.
inline constexpr std::size_t kMaxLineChars = 200;
// Characters of a nickname shown in front of a line.
inline constexpr std::size_t kMaxNameChars = 32;
// Entries the large chat panel keeps; the oldest go first.
inline constexpr std::size_t kMaxHistory = 100;
// Lines one sender may have shown within kRateWindowSeconds (unscaled time).
inline constexpr int kMaxLinesPerWindow = 5;
inline constexpr double kRateWindowSeconds = 5.0;
// Seconds (real time) between a line's arrival and its display.
inline constexpr double kDisplayDelaySeconds = 0.5;

// Shown to the local player when a line of theirs is refused for the rate.
inline constexpr const char* kTooFastNotice = "Too many messages: wait a moment before sending more.";

// Whether `text` (UTF-8) holds at least one letter of any script. Digits, punctuation, spaces
// and symbols are no letters.
bool HasLetter(std::string_view text);
// `text` with control characters made spaces and cut to `maxChars` code points (malformed UTF-8
// becomes U+FFFD).
std::string Cap(std::string_view text, std::size_t maxChars = kMaxLineChars);

// "<color=red>" + name + ":</color> " + text, both escaped and capped.
std::string PlayerLine(std::string_view nickname, std::string_view text);
// "<color=green>" + killed + "</color>  was killed by <color=red>" + killer + "</color> ", names
// escaped and capped.
std::string KillLine(std::string_view killer, std::string_view killed);
// nickname + " Connected" / nickname + " Disconnected", escaped and capped.
std::string JoinLine(std::string_view nickname);
std::string LeaveLine(std::string_view nickname);

// At most kMaxLinesPerWindow lines per sender in any kRateWindowSeconds. Times are seconds of
// one clock that never goes back.
class SenderRate {
public:
    // Whether `sender` may have one more line at `now`; counts it when so.
    bool Admit(std::int32_t sender, double now);
    // Whether Admit would say yes, without counting.
    bool WouldAdmit(std::int32_t sender, double now) const;
    // Forgets a sender (who left the room).
    void Forget(std::int32_t sender) { times_.erase(sender); }

private:
    std::map<std::int32_t, std::deque<double>> times_;
};

}  // namespace game::chat
