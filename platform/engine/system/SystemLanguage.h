#pragma once
// The device language. Members 1-39 carry the numbers the framework's own language list uses
// for the same languages, so that it can convert by number; the languages that list adds
// (Hindi, Filipino, Kazakh) keep its numbers too.

#include <cstdint>
#include <optional>
#include <string_view>

#include "platform/engine/system/Environment.h"

namespace engine {

enum class SystemLanguage : std::uint8_t {
    Afrikaans = 0,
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
    ChineseSimplified = 40,
    ChineseTraditional = 41,
    Unknown = 42,
    Hindi = 50,
    Filipino = 51,
    Kazakh = 52,
};

// The member name, e.g. "English", "ChineseSimplified"; "Unknown" for a value outside the list.
const char* SystemLanguageName(SystemLanguage language);
// Parses a member name without regard to case.
std::optional<SystemLanguage> ParseSystemLanguage(std::string_view name);

// The language of a POSIX locale name ("ru_RU.UTF-8", "pt_BR", "sr_RS@latin") or a language
// tag ("en-US", "zh-Hant-TW"). "C", "POSIX" and an empty name give English; a language that
// is not in the list gives Unknown. Chinese is told apart by script or region: Hant, TW, HK and
// MO give ChineseTraditional, anything else ChineseSimplified.
SystemLanguage LanguageFromLocale(std::string_view locale);

// The language of the message locale: the first non-empty of LC_ALL, LC_MESSAGES and LANG
// (the order in which POSIX lets them override each other); English when none is set.
SystemLanguage LanguageFromEnvironment(const EnvLookup& env = ProcessEnvironment());

}  // namespace engine
