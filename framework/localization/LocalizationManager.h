#pragma once
// LocalizationManager: texts by key from the current language's table, sounds by name from the
// storage, and the language switch. Static over the current world.
//
//   Korvi::LocalizationManager::GetString("menu.play");    // "####" when the key is missing
//
// A table arrives from a loadable (LoadableLangText): at start with the first transition (which
// waits for it), later in the background. Only the table of the language wanted at its arrival is
// installed (or the main language's, standing in for a current language whose table failed);
// OnTextLoaded is raised then, so that labels drawn before refresh themselves.

#include <memory>
#include <string>
#include <string_view>

#include "framework/core/KorviSettingsData.h"
#include "framework/core/Languages.h"
#include "framework/core/SafeEvent.h"
#include "framework/localization/LocalizationStorage.h"
#include "framework/localization/LocalizationText.h"

namespace Korvi {

class LocalizationManager {
public:
    static void Initialize(std::unique_ptr<LocalizationStorage> storage_handler, Languages::Language target);
    static void SetLanguage(Languages::Language lang);
    static Languages::Language GetLanguage();

    static std::string GetString(std::string_view key);
    static std::string GetString(std::string_view key, std::string_view defValue);

    static void AddSound(const ClipRef& clip, bool multilanguage);
    static ClipRef GetSound(std::string_view name);

    static Languages::Language loaded_text_lang();
    static std::shared_ptr<const LocalizationText> localization_text();
    static LocalizationStorage* storage();

    // Starts loading the table of `lang` unless the project has none or it is loaded already.
    static void InitLanguageText(Languages::Language lang);
    static std::string FileExtension(TextFormat format);
    // Where the table of `lang` is read from (resource path or https address, no extension).
    static std::string TextIdentifier(Languages::Language lang);

    // A language became current (before its table may have arrived).
    static SafeEvent<void(Languages::Language)>& OnLanguageLoaded();
    // A text table was installed (its language).
    static SafeEvent<void(Languages::Language)>& OnTextLoaded();

    // Drops storage and table (tests).
    static void ResetForTests();

    // Installs a table as if it had been loaded for `lang` (tests, tools).
    static void InstallTable(std::shared_ptr<LocalizationText> table, Languages::Language lang);
};

// The start-up hook of the second phase (gated).
class InitLocalization {
public:
    static void Init();
};

}  // namespace Korvi
