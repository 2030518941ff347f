#pragma once
// The language enumeration. The numbering follows the engine's device-language codes for 0-39
// (0 = no language); the member name is the language key of text tables, sound folders and log
// lines, and its lower-case form is part of a text table's path. The rest of the language logic
// (detection, choice, persistence) belongs to localization.

#include <array>
#include <string>

#include "framework/core/EnumInfo.h"

namespace Korvi::Languages {

enum class Language : int {
    None = 0,
    Arabic = 1,
    Basque = 2,
    Belarusian = 3,
    Bulgarian = 4,
    Catalan = 5,
    Chinese = 6,
    Czech = 7,
    Danish = 8,
    Dutch = 9,
    English = 10,
    Estonian = 11,
    Faroese = 12,
    Finnish = 13,
    French = 14,
    German = 15,
    Greek = 16,
    Hebrew = 17,
    Hungarian = 18,
    Icelandic = 19,
    Indonesian = 20,
    Italian = 21,
    Japanese = 22,
    Korean = 23,
    Latvian = 24,
    Lithuanian = 25,
    Norwegian = 26,
    Polish = 27,
    Portuguese = 28,
    Romanian = 29,
    Russian = 30,
    SerboCroatian = 31,
    Slovak = 32,
    Slovenian = 33,
    Spanish = 34,
    Swedish = 35,
    Thai = 36,
    Turkish = 37,
    Ukrainian = 38,
    Vietnamese = 39,
    Hindi = 50,
    Filipino = 51,
    Kazakh = 52,
    Taiwanese = 53,
};

// "English"; the decimal value for a number that is no member.
std::string LanguageName(Language language);
// "english": the form used in text table paths.
std::string LanguageKeyLower(Language language);

}  // namespace Korvi::Languages

namespace Korvi {

template <>
struct EnumInfo<Languages::Language> {
    using L = Languages::Language;
    static constexpr std::array<EnumEntry<L>, 44> kEntries{{
        {L::None, "None"},
        {L::Arabic, "Arabic"},
        {L::Basque, "Basque"},
        {L::Belarusian, "Belarusian"},
        {L::Bulgarian, "Bulgarian"},
        {L::Catalan, "Catalan"},
        {L::Chinese, "Chinese"},
        {L::Czech, "Czech"},
        {L::Danish, "Danish"},
        {L::Dutch, "Dutch"},
        {L::English, "English"},
        {L::Estonian, "Estonian"},
        {L::Faroese, "Faroese"},
        {L::Finnish, "Finnish"},
        {L::French, "French"},
        {L::German, "German"},
        {L::Greek, "Greek"},
        {L::Hebrew, "Hebrew"},
        {L::Hungarian, "Hungarian"},
        {L::Icelandic, "Icelandic"},
        {L::Indonesian, "Indonesian"},
        {L::Italian, "Italian"},
        {L::Japanese, "Japanese"},
        {L::Korean, "Korean"},
        {L::Latvian, "Latvian"},
        {L::Lithuanian, "Lithuanian"},
        {L::Norwegian, "Norwegian"},
        {L::Polish, "Polish"},
        {L::Portuguese, "Portuguese"},
        {L::Romanian, "Romanian"},
        {L::Russian, "Russian"},
        {L::SerboCroatian, "SerboCroatian"},
        {L::Slovak, "Slovak"},
        {L::Slovenian, "Slovenian"},
        {L::Spanish, "Spanish"},
        {L::Swedish, "Swedish"},
        {L::Thai, "Thai"},
        {L::Turkish, "Turkish"},
        {L::Ukrainian, "Ukrainian"},
        {L::Vietnamese, "Vietnamese"},
        {L::Hindi, "Hindi"},
        {L::Filipino, "Filipino"},
        {L::Kazakh, "Kazakh"},
        {L::Taiwanese, "Taiwanese"},
    }};
};

}  // namespace Korvi
