#include "framework/localization/LanguageSelection.h"

#include <algorithm>

#include "framework/core/KorviDebug.h"
#include "framework/core/KorviSettings.h"
#include "framework/core/NextFrameCall.h"
#include "framework/localization/LocalizationManager.h"
#include "platform/engine/io/KeyValueStore.h"
#include "platform/engine/system/Platform.h"

namespace Korvi::Languages {

Language GetLanguage() {
    return LocalizationManager::GetLanguage();
}

void SetLanguage(Language lang) {
    KorviDebugExtensions::Log(KorviDebug::Localization, "SetLanguage: " + LanguageName(lang));
    LocalizationManager::SetLanguage(lang);
}

// The comparison is case-sensitive. A name that matches no offered language leaves the current one
// in place and logs nothing, so a caller that must know has to check GetLanguage afterwards.
void SetLanguageByName(std::string_view lname) {
    for (Language lang : available_languages()) {
        if (LanguageName(lang) == lname) {
            SetLanguage(lang);
            return;
        }
    }
}

std::string GetLanguageName() {
    return LanguageName(GetLanguage());
}

const std::vector<Language>& available_languages() {
    return KorviSettings::settings().available_languages;
}

// None is refused even if the project's list contains it, so true means a real, offered language.
bool IsAvailable(Language lang) {
    const auto& list = available_languages();
    return lang != Language::None && std::find(list.begin(), list.end(), lang) != list.end();
}

int IndexOfLocalStorage(Language lang) {
    if (lang == Language::None) return -1;
    const auto& list = KorviSettings::settings().localized_local_storage;
    auto it = std::find(list.begin(), list.end(), lang);
    return it == list.end() ? -1 : static_cast<int>(it - list.begin());
}

bool IsLocalStorage(Language lang) {
    return IndexOfLocalStorage(lang) >= 0;
}

Language GetMainLanguage() {
    const auto& list = available_languages();
    // The empty test comes first because front() below needs at least one element. {German,
    // French} gives German, while {German, English} gives English in spite of the order.
    if (list.empty() || std::find(list.begin(), list.end(), Language::English) != list.end())
        return Language::English;
    return list.front();
}

Language GetNextLanguage() {
    const auto& list = available_languages();
    const Language current = GetLanguage();
    auto it = std::find(list.begin(), list.end(), current);
    // An empty list ends here too, since the search then finds nothing.
    if (it == list.end()) return current;
    ++it;
    // With {English, French, German}, French moves on to German, and German steps past the end and
    // wraps to English.
    return it == list.end() ? list.front() : *it;
}

Language FromDeviceLanguage(engine::SystemLanguage device) {
    switch (device) {
        case engine::SystemLanguage::Catalan:
            return FinlterNotSupported(Language::Catalan);
        case engine::SystemLanguage::ChineseSimplified:
        case engine::SystemLanguage::ChineseTraditional:
            return Language::Chinese;
        case engine::SystemLanguage::Unknown:
            return Language::None;
        default:
            break;
    }
    // The remaining codes are converted by number, so this relies on both enumerations giving a
    // language the same value; one that differs needs its own case above. IsDefined turns a number
    // without a member into None.
    const auto lang = static_cast<Language>(static_cast<int>(device));
    return IsDefined(lang) ? lang : Language::None;
}

Language GetOSLanguage() {
    return FromDeviceLanguage(engine::Application::GetSystemLanguage());
}

Language GetSystemLanguage() {
    const Language lang = GetOSLanguage();
    KorviDebugExtensions::Log(KorviDebug::Localization, "Device language is " + LanguageName(lang));
    return lang;
}

// With checkAvailable false the result may be None or a language the project does not offer, so
// the caller must cope with both.
Language DetectLanguage(bool checkAvailable) {
    const auto stored = static_cast<Language>(engine::Settings::Store().GetInt(kCurrentLanguageKey, 0));
    if (stored != Language::None && IsAvailable(stored)) return stored;
    Language lang = GetSystemLanguage();
    if (checkAvailable && !IsAvailable(lang)) {
        lang = GetOverrideLanguage(lang);
        if (!IsAvailable(lang)) lang = GetMainLanguage();
    }
    return lang;
}

// Makes a single substitution and does not look at the offered list; DetectLanguage therefore
// checks the result again.
Language GetOverrideLanguage(Language target) {
    switch (target) {
        case Language::Belarusian:
        case Language::Latvian:
        case Language::Lithuanian:
        case Language::Ukrainian:
            return Language::Russian;
        default:
            return target;
    }
}

Language FinlterNotSupported(Language target) {
    return target == Language::Catalan ? Language::Spanish : target;
}

bool IsMuslim() {
    switch (GetOSLanguage()) {
        case Language::Arabic:
        case Language::Indonesian:
        case Language::Turkish:
        case Language::Kazakh:
            return true;
        default:
            return false;
    }
}

void SaveSetting(Language lang) {
    // The enumeration's number is stored, not its name, so renumbering Language would change the
    // meaning of choices already saved on devices.
    engine::Settings::Store().SetInt(kCurrentLanguageKey, static_cast<int>(lang));
    NextFrameCall::SavePrefs();
}

// This event tells of the language, not of its text. The table loads separately and is announced
// by LocalizationManager::OnTextLoaded.
void AddOnLangChange(Callback<Language> callback) {
    LocalizationManager::OnLanguageLoaded().Add(std::move(callback));
}

void RemoveOnLangChange(const Callback<Language>& callback) {
    LocalizationManager::OnLanguageLoaded().Remove(callback);
}

std::string GetLangText(Language lang) {
    switch (lang) {
        case Language::Belarusian:
            return "Мова: Беларуская";
        case Language::Catalan:
            return "Idioma: català";
        case Language::Chinese:
            return "语言中文";
        case Language::Czech:
            return "Jazyk: čeština";
        case Language::Danish:
            return "Sprog: dansk";
        case Language::Dutch:
            return "Taal: Nederlands";
        case Language::Finnish:
            return "Suomalainen";
        case Language::French:
            return "Langue: Française";
        case Language::German:
            return "Sprache: Deutsche";
        case Language::Greek:
            return "ελληνική γλώσσα";
        case Language::Indonesian:
            return "Bahasa: Indonesia";
        case Language::Italian:
            return "lingua italiana";
        case Language::Japanese:
            return "日本語";
        case Language::Korean:
            return "언어 한국어";
        case Language::Norwegian:
            return "Norsk språk";
        case Language::Polish:
            return "Język: Polski";
        case Language::Portuguese:
            return "Idioma: Portugues";
        case Language::Romanian:
            return "limba română";
        case Language::Russian:
            return "Язык: Русский";
        case Language::Spanish:
            return "Lengua: Española";
        case Language::Turkish:
            return "Dil Türkçe";
        case Language::Ukrainian:
            return "Мова: Українська";
        case Language::Vietnamese:
            return "Tiếng việt";
        case Language::Hindi:
            return "भाषा हिंदी";
        default:
            // English has no case of its own and ends here, as does a language newly added to the
            // enumeration until it gets a label.
            return "Language: " + LanguageName(lang);
    }
}

}  // namespace Korvi::Languages
