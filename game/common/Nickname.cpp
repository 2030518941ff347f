#include "game/common/Nickname.h"

#include <cstdint>

#include "game/common/MyUtils.h"
#include "platform/engine/io/KeyValueStore.h"
#include "platform/engine/math/Random.h"
#include "platform/engine/system/WorldLocal.h"

namespace game {
namespace {

// The name explosions are credited with on the scoreboard (PlayerManager::kExplosionKiller).
constexpr std::string_view kReservedName = "Explosion";

struct NicknameState {
    std::string name;
};
engine::WorldLocal<NicknameState> g_nickname;

// Length of the UTF-8 sequence starting with `lead`; 0 for a byte that cannot start one.
std::size_t SequenceLength(unsigned char lead) {
    if (lead < 0x80) return 1;
    if (lead >= 0xC2 && lead <= 0xDF) return 2;
    if (lead >= 0xE0 && lead <= 0xEF) return 3;
    if (lead >= 0xF0 && lead <= 0xF4) return 4;
    return 0;
}

bool IsContinuation(unsigned char c) {
    return (c & 0xC0) == 0x80;
}

bool EqualsIgnoringAsciiCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
        if (x != y) return false;
    }
    return true;
}

std::string Trim(std::string s) {
    const auto first = s.find_first_not_of(' ');
    if (first == std::string::npos) return {};
    const auto last = s.find_last_not_of(' ');
    return s.substr(first, last - first + 1);
}

}  // namespace

std::string SanitizeNickname(std::string_view raw) {
    // Pass 1: valid UTF-8 only, control characters as spaces, markup tags dropped. A '<' that is
    // never closed is dropped alone, so "<b" cannot join a later ">" into a tag on screen.
    std::string text;
    text.reserve(raw.size());
    for (std::size_t i = 0; i < raw.size();) {
        const auto c = static_cast<unsigned char>(raw[i]);
        if (c == '<') {
            const auto close = raw.find('>', i + 1);
            i = close == std::string_view::npos ? i + 1 : close + 1;
            continue;
        }
        if (c == '>') {
            ++i;
            continue;
        }
        const std::size_t n = SequenceLength(c);
        bool valid = n != 0 && i + n <= raw.size();
        for (std::size_t k = 1; valid && k < n; ++k)
            valid = IsContinuation(static_cast<unsigned char>(raw[i + k]));
        if (!valid) {
            ++i;
            continue;
        }
        if (n == 1 && (c < 0x20 || c == 0x7F))
            text.push_back(' ');
        else
            text.append(raw.substr(i, n));
        i += n;
    }
    text = Trim(std::move(text));

    // Pass 2: the length cap, counted in code points.
    std::size_t points = 0, cut = 0;
    while (cut < text.size() && points < kMaxNicknameLength) {
        cut += SequenceLength(static_cast<unsigned char>(text[cut]));
        ++points;
    }
    text = Trim(text.substr(0, cut));

    if (EqualsIgnoringAsciiCase(text, kReservedName)) text += "_";
    return text;
}

bool IsAcceptableNickname(std::string_view name) {
    const std::string clean = SanitizeNickname(name);
    for (char ch : clean) {
        const auto c = static_cast<unsigned char>(ch);
        // Letters of other scripts are all outside ASCII.
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c >= 0x80) return true;
    }
    return false;
}

const std::string& LocalNickname() {
    NicknameState& s = g_nickname.Get();
    engine::KeyValueStore& store = engine::Settings::Store();
    const std::string stored = store.GetString(kNicknameSetting);
    if (store.HasKey(kNicknameSetting) && IsAcceptableNickname(stored)) {
        s.name = SanitizeNickname(stored);
        return s.name;
    }
    s.name = "Player" + std::to_string(MyUtils::Rng().Range(0, 10000));
    store.SetString(kNicknameSetting, s.name);
    return s.name;
}

bool StoreNickname(std::string_view name) {
    if (!IsAcceptableNickname(name)) return false;
    engine::Settings::Store().SetString(kNicknameSetting, SanitizeNickname(name));
    return true;
}

}  // namespace game
