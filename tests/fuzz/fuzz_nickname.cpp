// Fuzz target for nickname cleaning (game::SanitizeNickname), which every name typed into the
// text field or stored in the settings goes through before other peers see it. Checks what its
// header promises: well-formed UTF-8 that the protocol's string check accepts, no markup and no
// control characters, trimmed, at most kMaxNicknameLength code points, never the reserved killer
// name, and cleaning a clean name changes nothing.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "game/common/Nickname.h"
#include "platform/engine/ui/RichText.h"
#include "tests/fuzz/FuzzSupport.h"

namespace {

constexpr const char* kTarget = "fuzz_nickname";

bool IsReservedName(std::string_view name) {
    constexpr std::string_view kReserved = "explosion";
    if (name.size() != kReserved.size()) return false;
    for (std::size_t i = 0; i < name.size(); ++i) {
        char c = name[i];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c != kReserved[i]) return false;
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view raw(reinterpret_cast<const char*>(data), size);
    const std::string name = game::SanitizeNickname(raw);

    if (!fuzz::IsWellFormedUtf8(name)) fuzz::Fail(kTarget, "the cleaned name is not well-formed UTF-8");
    for (char ch : name) {
        const auto c = static_cast<unsigned char>(ch);
        if (c == '<' || c == '>') fuzz::Fail(kTarget, "the cleaned name keeps markup");
        if (c < 0x20 || c == 0x7F) fuzz::Fail(kTarget, "the cleaned name keeps a control character");
    }
    if (!name.empty() && (name.front() == ' ' || name.back() == ' '))
        fuzz::Fail(kTarget, "the cleaned name is not trimmed");
    if (engine::DecodeUtf8(name).size() > game::kMaxNicknameLength)
        fuzz::Fail(kTarget, "the cleaned name is too long");
    if (IsReservedName(name)) fuzz::Fail(kTarget, "the cleaned name is the reserved one");
    if (game::SanitizeNickname(name) != name) fuzz::Fail(kTarget, "cleaning a clean name changes it");
    if (game::IsAcceptableNickname(raw) && name.empty())
        fuzz::Fail(kTarget, "an accepted name cleans to nothing");
    return 0;
}
