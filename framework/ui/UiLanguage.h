#pragma once
// UiLanguage: what the framework's dialogs need of localization, which is built above them: the
// current language (from the scene services, where localization installs it) and the localized
// text of a key. Until localization installs a lookup for the current world, every key reads as
// its fallback.

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "framework/core/Languages.h"

namespace Korvi {

class UiLanguage {
public:
    using Lookup = std::function<std::optional<std::string>(std::string_view key)>;

    static Languages::Language Current();
    // The localized text of `key`, or `fallback` when there is none.
    static std::string GetString(std::string_view key, std::string_view fallback);
    // Installs the current world's lookup (empty to remove).
    static void SetLookup(Lookup lookup);
};

}  // namespace Korvi
