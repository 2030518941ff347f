/*
 * Cleans, checks and persists the local nickname. SanitizeNickname is the common step: the
 * acceptance test, the store and the read all go through it, so they judge and keep the same text.
 * LocalNickname falls back to a generated name when the setting fails that test.
 */
#include "game/common/Nickname.h"

#include <cstdint>

#include "game/common/BotIdentity.h"
#include "game/common/MyUtils.h"
#include "platform/engine/io/KeyValueStore.h"
#include "platform/engine/math/Random.h"
#include "platform/engine/system/WorldLocal.h"
#include "platform/net/protocol/Nickname.h"

namespace game {
namespace {

// The names explosions and bots are credited with on the scoreboard (PlayerManager::kExplosionKiller,
// kBotKiller).
constexpr std::string_view kReservedNames[] = {"Explosion", kBotKiller};

// Owns the string that LocalNickname returns by reference; each call assigns it again.
struct NicknameState {
    std::string name;
};
engine::WorldLocal<NicknameState> g_nickname;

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

}  // namespace

std::string SanitizeNickname(std::string_view raw) {
    std::string text = net::CleanNickname(raw);
    // Runs after cleaning, so markup can't hide a reserved name: "<b>bot</b>" becomes "bot", then
    // "bot_".
    for (std::string_view reserved : kReservedNames)
        if (EqualsIgnoringAsciiCase(text, reserved)) text += "_";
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
        // Sanitized again on reading, because the setting may hold text that did not come through
        // StoreNickname.
        s.name = SanitizeNickname(stored);
        return s.name;
    }
    s.name = "Player" + std::to_string(MyUtils::Rng().Range(0, 10000));
    // Saved at once so later calls find this name, which passes the letter test, instead of
    // drawing another number.
    store.SetString(kNicknameSetting, s.name);
    return s.name;
}

bool StoreNickname(std::string_view name) {
    if (!IsAcceptableNickname(name)) return false;
    engine::Settings::Store().SetString(kNicknameSetting, SanitizeNickname(name));
    return true;
}

}  // namespace game
