#include "platform/net/protocol/Nickname.h"

#include <cstdint>

#include "platform/net/Tunables.h"

namespace net {
namespace {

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

// The code point of one valid sequence.
std::uint32_t CodePointAt(std::string_view sequence) {
    const auto lead = static_cast<unsigned char>(sequence[0]);
    if (sequence.size() == 1) return lead;
    std::uint32_t cp = lead & (0x7Fu >> sequence.size());
    for (std::size_t k = 1; k < sequence.size(); ++k)
        cp = (cp << 6) | (static_cast<unsigned char>(sequence[k]) & 0x3Fu);
    return cp;
}

// Marks, embeddings, overrides and isolates that reorder the text around them on screen.
bool IsBidiControl(std::uint32_t cp) {
    return cp == 0x061C || cp == 0x200E || cp == 0x200F || (cp >= 0x202A && cp <= 0x202E) ||
           (cp >= 0x2066 && cp <= 0x2069);
}

std::string Trim(std::string s) {
    const auto first = s.find_first_not_of(' ');
    if (first == std::string::npos) return {};
    const auto last = s.find_last_not_of(' ');
    return s.substr(first, last - first + 1);
}

}  // namespace

std::size_t CodePointCount(std::string_view text) {
    std::size_t points = 0;
    for (std::size_t i = 0; i < text.size(); ++points) {
        const std::size_t n = SequenceLength(static_cast<unsigned char>(text[i]));
        i += n == 0 ? 1 : n;
    }
    return points;
}

std::string CleanNickname(std::string_view raw) {
    return CleanText(raw, tunables::kMaxNicknameCodePoints);
}

std::string CleanText(std::string_view raw, std::size_t maxCodePoints) {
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
        // Overlong and surrogate forms of three- and four-byte sequences are not text either.
        if (valid && n == 3) {
            const auto second = static_cast<unsigned char>(raw[i + 1]);
            valid = !(c == 0xE0 && second < 0xA0) && !(c == 0xED && second >= 0xA0);
        }
        if (valid && n == 4) {
            const auto second = static_cast<unsigned char>(raw[i + 1]);
            valid = !(c == 0xF0 && second < 0x90) && !(c == 0xF4 && second >= 0x90);
        }
        if (!valid) {
            ++i;
            continue;
        }
        const std::uint32_t cp = CodePointAt(raw.substr(i, n));
        if ((n == 1 && (c < 0x20 || c == 0x7F)) || (cp >= 0x80 && cp <= 0x9F) || cp == 0x2028 || cp == 0x2029)
            text.push_back(' ');
        else if (!IsBidiControl(cp))
            text.append(raw.substr(i, n));
        i += n;
    }
    text = Trim(std::move(text));

    // Pass 2: the length cap, counted in code points.
    std::size_t points = 0, cut = 0;
    while (cut < text.size() && points < maxCodePoints) {
        cut += SequenceLength(static_cast<unsigned char>(text[cut]));
        ++points;
    }
    return Trim(text.substr(0, cut));
}

}  // namespace net
