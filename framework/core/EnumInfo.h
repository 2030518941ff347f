#pragma once
// Names of enumeration members, for the enumerations that persist or print their member names
// (languages, log channels, ad types, ...). An enumeration takes part by specialising EnumInfo
// with the table of its members in declaration order:
//
//   template <> struct EnumInfo<Color> {
//       static constexpr std::array<EnumEntry<Color>, 2> kEntries{{{Color::Red, "Red"}, {Color::Blue,
//       "Blue"}}};
//   };

#include <cctype>
#include <optional>
#include <string>
#include <string_view>

namespace Korvi {

template <class E>
struct EnumEntry {
    E value;
    std::string_view name;
};

template <class E>
struct EnumInfo;

template <class E>
concept DescribedEnum = requires {
    EnumInfo<E>::kEntries;
};

// The member's name; the decimal value when the value is not a member.
template <DescribedEnum E>
std::string EnumName(E value) {
    for (const auto& entry : EnumInfo<E>::kEntries)
        if (entry.value == value) return std::string(entry.name);
    return std::to_string(static_cast<long long>(value));
}

inline bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    }
    return true;
}

// The member named `text`; nullopt when none is.
template <DescribedEnum E>
std::optional<E> ParseEnum(std::string_view text, bool ignoreCase = true) {
    for (const auto& entry : EnumInfo<E>::kEntries) {
        if (ignoreCase ? EqualsIgnoreCase(entry.name, text) : entry.name == text) return entry.value;
    }
    return std::nullopt;
}

// Whether `value` is one of the members.
template <DescribedEnum E>
bool IsDefined(E value) {
    for (const auto& entry : EnumInfo<E>::kEntries)
        if (entry.value == value) return true;
    return false;
}

}  // namespace Korvi
