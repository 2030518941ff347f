/*
 * Builds a settings row whose two arrow buttons call one LanguageChooser, which sits on the row's
 * cell and holds the text between the arrows.
 */
#include "game/content/LanguageRow.h"

#include "game/ui/LanguageChooser.h"
#include "platform/engine/core/Delegate.h"
#include "platform/engine/core/GameObject.h"
#include "platform/engine/ui/Button.h"

namespace game::content {

namespace {
constexpr float kLabelShare = 0.4f;  // as the other rows
constexpr float kArrowWidth = 48.f;
constexpr float kControlInset = 6.f;
}  // namespace

LanguageChooser& AddLanguageRow(engine::GameObject& content, const SettingsRowStyle& style) {
    engine::GameObject& cell = AddSettingsRow(content, "Language", "Language", style);
    const float cellWidth = style.width * (1.f - kLabelShare);
    const float h = style.height - 2.f * kControlInset;
    auto& chooser = cell.AddComponent<LanguageChooser>();
    engine::Button& previous = ui::PlaceButton(cell, "PreviousLanguage", "<", {0.f, 0.5f},
                                               {kArrowWidth / 2.f, 0.f}, {kArrowWidth, h}, style.button);
    engine::Button& next =
        ui::PlaceButton(cell, "NextLanguage", ">", {0.f, 0.5f}, {cellWidth - kArrowWidth / 2.f, 0.f},
                        {kArrowWidth, h}, style.button);
    // The text stays 4 units clear of each arrow. A row 800 wide gives a cell of 480, so the text
    // is 480 - 96 - 8 = 376 wide around 240 and covers 52 to 428, between arrows that end at 48
    // and start at 432.
    chooser._label = &ui::TextBox(cell, "CurrentLanguage", "", {0.f, 0.5f}, {cellWidth / 2.f, 0.f},
                                  {cellWidth - 2.f * kArrowWidth - 8.f, h}, style.label.Bold());
    previous.onClick.Add(engine::Delegate<>::Bind<&LanguageChooser::Previous>(&chooser));
    next.onClick.Add(engine::Delegate<>::Bind<&LanguageChooser::Next>(&chooser));
    return chooser;
}

}  // namespace game::content
