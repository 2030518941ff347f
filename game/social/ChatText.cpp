#include "game/social/ChatText.h"

#include <algorithm>
#include <iterator>

#include "game/common/BotIdentity.h"
#include "game/common/VisibleText.h"
#include "platform/engine/ui/RichText.h"

namespace game::chat {
namespace {

struct Range {
    std::uint32_t first;
    std::uint32_t last;
};

// Letter blocks outside ASCII, enough for the languages the game is played in: the Latin
// supplements, Greek, Cyrillic, Armenian, Hebrew, Arabic, the Indic scripts, Thai, Georgian,
// Hangul, kana and the CJK ideographs. Signs inside these blocks (the multiplication and
// division signs, Greek and Cyrillic punctuation) are left out.
constexpr Range kLetters[] = {
    {0x00AA, 0x00AA}, {0x00B5, 0x00B5}, {0x00BA, 0x00BA}, {0x00C0, 0x00D6}, {0x00D8, 0x00F6},
    {0x00F8, 0x02AF}, {0x0370, 0x0373}, {0x0376, 0x0377}, {0x037B, 0x037D}, {0x0386, 0x0386},
    {0x0388, 0x03FF}, {0x0400, 0x0481}, {0x048A, 0x052F}, {0x0531, 0x0556}, {0x0561, 0x0587},
    {0x05D0, 0x05EA}, {0x0620, 0x064A}, {0x066E, 0x06D3}, {0x0904, 0x0939}, {0x0985, 0x09B9},
    {0x0A05, 0x0A39}, {0x0B85, 0x0BB9}, {0x0E01, 0x0E30}, {0x10A0, 0x10FF}, {0x1E00, 0x1FFF},
    {0x3041, 0x3096}, {0x30A1, 0x30FA}, {0x3400, 0x4DBF}, {0x4E00, 0x9FFF}, {0xAC00, 0xD7A3},
};

bool IsLetter(std::uint32_t c) {
    if (c < 0x80) return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    return std::any_of(std::begin(kLetters), std::end(kLetters),
                       [c](const Range& r) { return c >= r.first && c <= r.last; });
}

std::string Shown(std::string_view text, std::size_t maxChars) {
    return engine::RichText::Escape(Cap(text, maxChars));
}

}  // namespace

bool HasLetter(std::string_view text) {
    const std::vector<std::uint32_t> points = engine::DecodeUtf8(text);
    return std::any_of(points.begin(), points.end(), IsLetter);
}

std::string Cap(std::string_view text, std::size_t maxChars) {
    std::string out;
    std::size_t count = 0;
    for (std::uint32_t c : engine::DecodeUtf8(text)) {
        if (count == maxChars) break;
        // A line is one line: breaks and other controls would let it push the chat around.
        if (c < 0x20 || c == 0x7F || (c >= 0x80 && c < 0xA0)) c = ' ';
        engine::AppendUtf8(out, c);
        ++count;
    }
    return out;
}

std::string PlayerLine(std::string_view nickname, std::string_view text) {
    return "<color=red>" + Shown(nickname, kMaxNameChars) + ":</color> " + Shown(text, kMaxLineChars);
}

std::string KillLine(std::string_view killer, std::string_view killed) {
    // "Explosion" and "Bot" are reserved names (no player has them): they read in the player's language.
    return "<color=green>" + Shown(killed, kMaxNameChars) + "</color>  " + Tr("was killed by") +
           " <color=red>" +
           Shown(killer == "Explosion" || killer == kBotKiller ? Tr(killer) : std::string(killer),
                 kMaxNameChars) +
           "</color> ";
}

std::string JoinLine(std::string_view nickname) {
    return Shown(nickname, kMaxNameChars) + " " + Tr("Connected");
}

std::string LeaveLine(std::string_view nickname) {
    return Shown(nickname, kMaxNameChars) + " " + Tr("Disconnected");
}

bool SenderRate::WouldAdmit(std::int32_t sender, double now) const {
    auto it = times_.find(sender);
    if (it == times_.end()) return true;
    const auto recent = std::count_if(it->second.begin(), it->second.end(),
                                      [now](double t) { return now - t < kRateWindowSeconds; });
    return recent < kMaxLinesPerWindow;
}

bool SenderRate::Admit(std::int32_t sender, double now) {
    std::deque<double>& times = times_[sender];
    while (!times.empty() && now - times.front() >= kRateWindowSeconds)
        times.pop_front();
    if (static_cast<int>(times.size()) >= kMaxLinesPerWindow) return false;
    times.push_back(now);
    return true;
}

}  // namespace game::chat
