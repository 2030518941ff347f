/*
 * Both lookups ask the localization manager for its table on each call, so nothing is cached here
 * and a later call sees a new language.
 */
#include "game/common/VisibleText.h"

#include <memory>

#include "framework/localization/LocalizationManager.h"
#include "platform/engine/system/WorldLocal.h"

namespace game {

std::string Tr(std::string_view english) {
    // Texts are also made outside any world (pure formatting, tools): they stay English there.
    if (!engine::WorldLocalStorage::Current()) return std::string(english);
    // Holding this pointer keeps the table alive until the found text is copied out.
    std::shared_ptr<const Korvi::LocalizationText> table = Korvi::LocalizationManager::localization_text();
    const std::string* text = table ? table->Find(english) : nullptr;
    return text ? *text : std::string(english);
}

bool HasTr(std::string_view english) {
    if (!engine::WorldLocalStorage::Current()) return false;
    std::shared_ptr<const Korvi::LocalizationText> table = Korvi::LocalizationManager::localization_text();
    // True even when the entry equals the English, which Tr's result cannot show.
    return table && table->Find(english);
}

Korvi::SafeEvent<void(Korvi::Languages::Language)>& OnVisibleTextsChanged() {
    return Korvi::LocalizationManager::OnTextLoaded();
}

}  // namespace game
