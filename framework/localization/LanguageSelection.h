#pragma once
// The language choice: which languages the project offers, which one the device speaks, which one
// to start with, and the stored choice ("CurrentLanguage"). Functions of Korvi::Languages beside
// the enumeration (framework/core/Languages.h).
//
// Detection: the stored choice when it is still offered; else the device language; when that is
// not offered, its stand-in (Russian for Belarusian, Latvian, Lithuanian and Ukrainian); else the
// main language. Device codes that name no language of the list give None.

#include <string>
#include <string_view>
#include <vector>

#include "framework/core/Callback.h"
#include "framework/core/Languages.h"
#include "platform/engine/system/SystemLanguage.h"

namespace Korvi::Languages {

inline constexpr std::string_view kCurrentLanguageKey = "CurrentLanguage";

// The manager's current language.
Language GetLanguage();
// Logs "SetLanguage: " + name and asks the manager to switch.
void SetLanguage(Language lang);
// The first offered language whose member name equals `lname` exactly; nothing otherwise.
void SetLanguageByName(std::string_view lname);
std::string GetLanguageName();

const std::vector<Language>& available_languages();
bool IsAvailable(Language lang);
bool IsLocalStorage(Language lang);
// Index in localized_local_storage; -1 when absent (always for None).
int IndexOfLocalStorage(Language lang);
// English when nothing is offered or English is; else the first offered.
Language GetMainLanguage();
// The offered language after the current one, wrapping; the current one when it is not offered.
Language GetNextLanguage();

// The device language, logged as "Device language is " + name.
Language GetSystemLanguage();
Language GetOSLanguage();
// The device language code as the framework's language (Catalan as Spanish, both Chinese codes as
// Chinese, codes without a language of the list as None).
Language FromDeviceLanguage(engine::SystemLanguage device);
Language DetectLanguage(bool checkAvailable);
Language GetOverrideLanguage(Language target);
Language FinlterNotSupported(Language target);
bool IsMuslim();
// Writes "CurrentLanguage" (flushed to disk at the next frame).
void SaveSetting(Language lang);

// Raised when a language becomes the current one (the same subscription as
// LocalizationManager::OnLanguageLoaded).
void AddOnLangChange(Callback<Language> callback);
void RemoveOnLangChange(const Callback<Language>& callback);

// The label of a language button: "Язык: Русский", ... "Language: " + name for the others.
std::string GetLangText(Language lang);

}  // namespace Korvi::Languages
