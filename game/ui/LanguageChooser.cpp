/*
 * Steps the project's language forwards or backwards and shows its name. The arrows only ask for a
 * switch; the label follows through the language-loaded event, which is listened to while the row
 * is enabled.
 */
#include "game/ui/LanguageChooser.h"

#include <algorithm>
#include <vector>

#include "framework/localization/LanguageSelection.h"
#include "framework/localization/LocalizationManager.h"
#include "platform/engine/core/Delegate.h"

namespace game {

using Korvi::Languages::Language;

std::string LanguageChooser::NativeName(Language lang) {
    switch (lang) {
        case Language::English:
            return "English";
        case Language::Russian:
            return "Русский";
        default:
            return Korvi::Languages::LanguageName(lang);
    }
}

void LanguageChooser::Next() {
    Korvi::Languages::SetLanguage(Korvi::Languages::GetNextLanguage());
}

void LanguageChooser::Previous() {
    const std::vector<Language>& list = Korvi::Languages::available_languages();
    if (list.empty()) return;
    auto it = std::find(list.begin(), list.end(), Korvi::Languages::GetLanguage());
    // A current language outside the list has no neighbour, so nothing changes.
    if (it == list.end()) return;
    // Wraps around: from the first of three languages it goes to the third.
    Korvi::Languages::SetLanguage(it == list.begin() ? list.back() : *(it - 1));
}

void LanguageChooser::OnEnable() {
    // Catches up with a switch made while the row was disabled and not listening.
    Show(Korvi::Languages::GetLanguage());
    // The flag keeps repeated enables from adding the handler twice.
    if (!listening_) {
        Korvi::LocalizationManager::OnLanguageLoaded().Add(
            engine::Delegate<Language>::Bind<&LanguageChooser::Show>(this));
        listening_ = true;
    }
}

void LanguageChooser::OnDisable() {
    if (!listening_) return;
    Korvi::LocalizationManager::OnLanguageLoaded().Remove(
        engine::Delegate<Language>::Bind<&LanguageChooser::Show>(this));
    listening_ = false;
}

void LanguageChooser::Show(Language lang) {
    if (engine::Text* label = _label.Get()) label->SetText(NativeName(lang));
}

}  // namespace game
