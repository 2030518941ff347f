#pragma once
// The game's visible texts in the player's language. The text tables (resources/LanguageText) are
// keyed by the English text, so code keeps writing English and shows the current language's text:
//
//   label->SetText(game::Tr("Respawn"));
//   label->SetText(game::Tr("WAVE ") + std::to_string(wave));
//
// A text the table lacks, or any text before a table has loaded, stays English. Labels built by the
// UI kit follow language switches by themselves (a LanguageTextKey); code that composes a text
// again calls Tr again when OnVisibleTextsChanged is raised.

#include <string>
#include <string_view>

#include "framework/core/Languages.h"
#include "framework/core/SafeEvent.h"

namespace game {

std::string Tr(std::string_view english);
// Whether the loaded table has an entry for `english`.
bool HasTr(std::string_view english);
// Raised when another language's texts are shown (a switch, or a table that arrived).
Korvi::SafeEvent<void(Korvi::Languages::Language)>& OnVisibleTextsChanged();

}  // namespace game
