#pragma once
// The language row of a settings panel: "Language" on the left, the current language between two
// arrows on the right (game::LanguageChooser).

#include "game/content/SettingsRows.h"

namespace game {
class LanguageChooser;
}

namespace game::content {

LanguageChooser& AddLanguageRow(engine::GameObject& content, const SettingsRowStyle& style);

}  // namespace game::content
