/*
 * Converts between language values, their member names and locale strings by scanning two constant
 * tables from the top. One table serves both directions of the name conversion; the other maps
 * lowercase codes to languages. Chinese is settled by separate code, because its value depends on
 * the subtags after the language. The environment lookup only picks a string and passes it to the
 * locale parser. No state is kept between calls, so they may come in any order.
 */
#include "platform/engine/system/SystemLanguage.h"

#include <string>

#include "platform/engine/system/AsciiText.h"

namespace engine {

namespace {

// One row is read in both directions. The name points to a string literal, so a pointer handed out
// by SystemLanguageName stays valid for the whole run.
struct NamedLanguage {
    SystemLanguage language;
    const char* name;
};

// A new enum member needs a row here: without one its name comes out as "Unknown" and parsing its
// name gives no value. Rows are found by comparing values, not by index, since the enum numbers
// jump from 42 to 50.
constexpr NamedLanguage kNames[] = {
    {SystemLanguage::Afrikaans, "Afrikaans"},
    {SystemLanguage::Arabic, "Arabic"},
    {SystemLanguage::Basque, "Basque"},
    {SystemLanguage::Belarusian, "Belarusian"},
    {SystemLanguage::Bulgarian, "Bulgarian"},
    {SystemLanguage::Catalan, "Catalan"},
    {SystemLanguage::Chinese, "Chinese"},
    {SystemLanguage::Czech, "Czech"},
    {SystemLanguage::Danish, "Danish"},
    {SystemLanguage::Dutch, "Dutch"},
    {SystemLanguage::English, "English"},
    {SystemLanguage::Estonian, "Estonian"},
    {SystemLanguage::Faroese, "Faroese"},
    {SystemLanguage::Finnish, "Finnish"},
    {SystemLanguage::French, "French"},
    {SystemLanguage::German, "German"},
    {SystemLanguage::Greek, "Greek"},
    {SystemLanguage::Hebrew, "Hebrew"},
    {SystemLanguage::Hungarian, "Hungarian"},
    {SystemLanguage::Icelandic, "Icelandic"},
    {SystemLanguage::Indonesian, "Indonesian"},
    {SystemLanguage::Italian, "Italian"},
    {SystemLanguage::Japanese, "Japanese"},
    {SystemLanguage::Korean, "Korean"},
    {SystemLanguage::Latvian, "Latvian"},
    {SystemLanguage::Lithuanian, "Lithuanian"},
    {SystemLanguage::Norwegian, "Norwegian"},
    {SystemLanguage::Polish, "Polish"},
    {SystemLanguage::Portuguese, "Portuguese"},
    {SystemLanguage::Romanian, "Romanian"},
    {SystemLanguage::Russian, "Russian"},
    {SystemLanguage::SerboCroatian, "SerboCroatian"},
    {SystemLanguage::Slovak, "Slovak"},
    {SystemLanguage::Slovenian, "Slovenian"},
    {SystemLanguage::Spanish, "Spanish"},
    {SystemLanguage::Swedish, "Swedish"},
    {SystemLanguage::Thai, "Thai"},
    {SystemLanguage::Turkish, "Turkish"},
    {SystemLanguage::Ukrainian, "Ukrainian"},
    {SystemLanguage::Vietnamese, "Vietnamese"},
    {SystemLanguage::ChineseSimplified, "ChineseSimplified"},
    {SystemLanguage::ChineseTraditional, "ChineseTraditional"},
    {SystemLanguage::Unknown, "Unknown"},
    {SystemLanguage::Hindi, "Hindi"},
    {SystemLanguage::Filipino, "Filipino"},
    {SystemLanguage::Kazakh, "Kazakh"},
};

// ISO 639 codes (two letters, and the three-letter or retired ones locales still use).
struct LanguageCode {
    // Must be lower case: the code from the locale is lowercased and then compared exactly.
    const char* code;
    SystemLanguage language;
};

// Several codes may lead to one language, as "he" and "iw" do. "zh" has no row, since
// LanguageFromLocale handles it. "mo" here is a language code; the "mo" in IsTraditionalChineseTag
// is a region and is compared only with subtags that follow "zh".
constexpr LanguageCode kCodes[] = {
    {"af", SystemLanguage::Afrikaans},     {"ar", SystemLanguage::Arabic},
    {"eu", SystemLanguage::Basque},        {"be", SystemLanguage::Belarusian},
    {"bg", SystemLanguage::Bulgarian},     {"ca", SystemLanguage::Catalan},
    {"cs", SystemLanguage::Czech},         {"da", SystemLanguage::Danish},
    {"nl", SystemLanguage::Dutch},         {"en", SystemLanguage::English},
    {"et", SystemLanguage::Estonian},      {"fo", SystemLanguage::Faroese},
    {"fi", SystemLanguage::Finnish},       {"fr", SystemLanguage::French},
    {"de", SystemLanguage::German},        {"el", SystemLanguage::Greek},
    {"he", SystemLanguage::Hebrew},        {"iw", SystemLanguage::Hebrew},
    {"hu", SystemLanguage::Hungarian},     {"is", SystemLanguage::Icelandic},
    {"id", SystemLanguage::Indonesian},    {"in", SystemLanguage::Indonesian},
    {"it", SystemLanguage::Italian},       {"ja", SystemLanguage::Japanese},
    {"ko", SystemLanguage::Korean},        {"lv", SystemLanguage::Latvian},
    {"lt", SystemLanguage::Lithuanian},    {"no", SystemLanguage::Norwegian},
    {"nb", SystemLanguage::Norwegian},     {"nn", SystemLanguage::Norwegian},
    {"pl", SystemLanguage::Polish},        {"pt", SystemLanguage::Portuguese},
    {"ro", SystemLanguage::Romanian},      {"mo", SystemLanguage::Romanian},
    {"ru", SystemLanguage::Russian},       {"sh", SystemLanguage::SerboCroatian},
    {"sr", SystemLanguage::SerboCroatian}, {"hr", SystemLanguage::SerboCroatian},
    {"bs", SystemLanguage::SerboCroatian}, {"sk", SystemLanguage::Slovak},
    {"sl", SystemLanguage::Slovenian},     {"es", SystemLanguage::Spanish},
    {"sv", SystemLanguage::Swedish},       {"th", SystemLanguage::Thai},
    {"tr", SystemLanguage::Turkish},       {"uk", SystemLanguage::Ukrainian},
    {"vi", SystemLanguage::Vietnamese},    {"hi", SystemLanguage::Hindi},
    {"fil", SystemLanguage::Filipino},     {"tl", SystemLanguage::Filipino},
    {"kk", SystemLanguage::Kazakh},
};

// Expects a single subtag without separators and compares it whole, in either case: the script
// Hant, or the regions Taiwan, Hong Kong and Macao.
bool IsTraditionalChineseTag(std::string_view subtag) {
    return EqualsIgnoreCaseAscii(subtag, "hant") || EqualsIgnoreCaseAscii(subtag, "tw") ||
           EqualsIgnoreCaseAscii(subtag, "hk") || EqualsIgnoreCaseAscii(subtag, "mo");
}

}  // namespace

const char* SystemLanguageName(SystemLanguage language) {
    for (const NamedLanguage& entry : kNames) {
        if (entry.language == language) return entry.name;
    }
    // Reached by a number cast to the enum that has no row, such as 45.
    return "Unknown";
}

// "Unknown" is a row too, so parsing "unknown" succeeds with SystemLanguage::Unknown; only a name
// without a row, the empty one included, gives nullopt.
std::optional<SystemLanguage> ParseSystemLanguage(std::string_view name) {
    for (const NamedLanguage& entry : kNames) {
        if (EqualsIgnoreCaseAscii(name, entry.name)) return entry.language;
    }
    return std::nullopt;
}

SystemLanguage LanguageFromLocale(std::string_view locale) {
    // Codeset and modifier say nothing about the language: "sr_RS.UTF-8@latin" -> "sr_RS".
    locale = locale.substr(0, locale.find_first_of(".@"));
    // Tested after the cut, so "C.UTF-8" counts as "C" and ".UTF-8" as empty. The comparison is
    // case-sensitive.
    if (locale.empty() || locale == "C" || locale == "POSIX") return SystemLanguage::English;

    // Both separators are accepted: "pt_BR" and "pt-BR" give end = 2 and the code "pt". Without a
    // separator end is npos and substr takes the whole name.
    const std::size_t end = locale.find_first_of("_-");
    const std::string code = ToLowerAscii(locale.substr(0, end));
    SystemLanguage language = SystemLanguage::Unknown;
    for (const LanguageCode& entry : kCodes) {
        // The whole code must match, so "fil" is not taken for "fi".
        if (code == entry.code) {
            language = entry.language;
            break;
        }
    }
    if (code == "zh") {
        // The answer for a bare "zh" and for subtags that name no traditional script or region, as
        // in "zh_CN".
        language = SystemLanguage::ChineseSimplified;
        std::string_view rest = end == std::string_view::npos ? std::string_view() : locale.substr(end + 1);
        // For "zh-Hant-TW" the first pass tests "Hant" and leaves "TW"; the second tests "TW" and
        // leaves nothing.
        while (!rest.empty()) {
            const std::size_t next = rest.find_first_of("_-");
            if (IsTraditionalChineseTag(rest.substr(0, next))) language = SystemLanguage::ChineseTraditional;
            // The npos test ends the loop: npos + 1 wraps to 0, so rest would otherwise stay the
            // same forever.
            rest = next == std::string_view::npos ? std::string_view() : rest.substr(next + 1);
        }
    }
    return language;
}

SystemLanguage LanguageFromEnvironment(const EnvLookup& env) {
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = env(name);
        // A variable set to an empty string counts as unset. The first non-empty one decides even
        // when its language is not in the list; later variables are then not consulted.
        if (value && *value) return LanguageFromLocale(value);
    }
    return SystemLanguage::English;
}

}  // namespace engine
