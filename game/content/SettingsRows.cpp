/*
 * Builds settings rows out of the UiKit helpers and joins each control's change event to the text
 * that shows its value. AddSettingsRow works out the row's place from the number of children
 * already in the panel and hands back an empty cell, which the other three functions fill from the
 * left edge. Starting values are set without notifying, so building a panel does not run the
 * caller's callbacks. No state is kept here between calls: the child count alone decides where the
 * next row goes.
 */
#include "game/content/SettingsRows.h"

#include <cmath>
#include <cstdio>
#include <memory>

#include "game/common/VisibleText.h"
#include "game/ui/GraphicSettings.h"
#include "platform/engine/core/Delegate.h"
#include "platform/engine/core/GameObject.h"
#include "platform/engine/core/Transform.h"
#include "platform/engine/ui/Button.h"
#include "platform/engine/ui/Slider.h"
#include "platform/engine/ui/Text.h"
#include "platform/engine/ui/Toggle.h"

namespace game::content {

namespace {

constexpr float kLabelShare = 0.4f;   // of the row's width, for the label
constexpr float kValueWidth = 64.f;   // a slider's value text
constexpr float kArrowWidth = 48.f;   // the chooser's arrows
constexpr float kControlInset = 6.f;  // above and below a control in its row

// In percent mode the value is a fraction, so 0.256 becomes 25.6 and is rounded to "26%" rather
// than cut to 25. Otherwise one decimal is kept, and 2.34 reads "2.3".
std::string ValueText(float value, bool percent) {
    char buffer[32];
    if (percent)
        std::snprintf(buffer, sizeof buffer, "%d%%", static_cast<int>(std::lround(value * 100.f)));
    else
        std::snprintf(buffer, sizeof buffer, "%.1f", static_cast<double>(value));
    return buffer;
}

}  // namespace

engine::GameObject& AddSettingsRow(engine::GameObject& content, const std::string& name,
                                   const std::string& label, const SettingsRowStyle& style) {
    // Counts every child of the panel, so anything else placed under it also takes up a row's
    // space.
    const int index = content.transform().ChildCount();
    // Centre of the new row, measured down from the panel's top edge: with a height of 44 the
    // first row sits at -22 and the second at -66. Rows in one panel need the same height, or they
    // overlap or leave gaps.
    const float y = -style.height * (static_cast<float>(index) + 0.5f);
    engine::GameObject& row = ui::Place(content, name, {0.5f, 1.f}, {0.f, y}, {style.width, style.height});
    const float labelWidth = style.width * kLabelShare;
    ui::TextBox(row, "Label", label, {0.f, 0.5f}, {labelWidth / 2.f, 0.f}, {labelWidth, style.height},
                style.label.Align(engine::TextAnchor::MiddleLeft));
    const float cellWidth = style.width - labelWidth;
    return ui::Place(row, "Cell", {1.f, 0.5f}, {-cellWidth / 2.f, 0.f},
                     {cellWidth, style.height - 2.f * kControlInset});
}

engine::Slider& AddSliderRow(engine::GameObject& content, const std::string& name, const std::string& label,
                             float min, float max, float value, bool percent,
                             std::function<void(float)> onChange, const SettingsRowStyle& style) {
    engine::GameObject& cell = AddSettingsRow(content, name, label, style);
    const float cellWidth = style.width * (1.f - kLabelShare);
    // The 8 is the gap before the value text. A 560 wide row has a 336 wide cell, which leaves 264
    // for the slider.
    const float sliderWidth = cellWidth - kValueWidth - 8.f;
    engine::Slider& slider = ui::PlaceSlider(cell, "Slider", {0.f, 0.5f}, {sliderWidth / 2.f, 0.f},
                                             {sliderWidth, 18.f}, style.track, style.fill, min, max);
    // Comes after PlaceSlider has set the range and before the listener is added.
    slider.SetValueWithoutNotify(value);
    engine::Text& shown =
        ui::TextBox(cell, "Value", ValueText(value, percent), {1.f, 0.5f}, {-kValueWidth / 2.f, 0.f},
                    {kValueWidth, 30.f}, style.label.Align(engine::TextAnchor::MiddleRight));
    // The listener holds a reference it can test, not a bare pointer, because the text is a
    // separate object that may be gone when the slider changes.
    engine::Ref<engine::Text> text(&shown);
    slider.onValueChanged.Add(engine::Delegate<float>::Keyed(
        &slider,
        [text, percent, onChange = std::move(onChange)](float v) {
            // The shown value is updated first, then the caller is told; an empty onChange is
            // allowed.
            if (engine::Text* t = text.Get()) t->SetText(ValueText(v, percent));
            if (onChange) onChange(v);
        },
        &slider));
    return slider;
}

engine::Toggle& AddSwitchRow(engine::GameObject& content, const std::string& name, const std::string& label,
                             bool isOn, std::function<void(bool)> onChange, const SettingsRowStyle& style) {
    engine::GameObject& cell = AddSettingsRow(content, name, label, style);
    engine::GameObject& box =
        ui::Place(cell, "Switch", {0.f, 0.5f}, {60.f, 0.f}, {120.f, style.height - 2.f * kControlInset});
    ui::AddImage(box, style.button.color);
    // This caption is the only sign of the switch's state, since the toggle is given no mark
    // graphic. AddText gives the first caption its language key; later captions go through Tr in
    // the listener.
    engine::Text& caption = ui::Label(box, isOn ? "ON" : "OFF", style.button.text);
    auto& toggle = box.AddComponent<engine::Toggle>();
    toggle.SetIsOnWithoutNotify(isOn);
    engine::Ref<engine::Text> text(&caption);
    toggle.onValueChanged.Add(engine::Delegate<bool>::Keyed(
        &toggle,
        [text, onChange = std::move(onChange)](bool on) {
            if (engine::Text* t = text.Get()) t->SetText(Tr(on ? "ON" : "OFF"));
            if (onChange) onChange(on);
        },
        &toggle));
    return toggle;
}

GraphicSettings& AddQualityRow(engine::GameObject& content, const SettingsRowStyle& style) {
    engine::GameObject& cell = AddSettingsRow(content, "Graphics", "Graphics quality", style);
    const float cellWidth = style.width * (1.f - kLabelShare);
    const float h = style.height - 2.f * kControlInset;
    // The chooser lives on the cell itself and is added before the arrows, whose clicks are bound
    // to it.
    auto& chooser = cell.AddComponent<GraphicSettings>();
    engine::Button& previous = ui::PlaceButton(cell, "Previous", "<", {0.f, 0.5f}, {kArrowWidth / 2.f, 0.f},
                                               {kArrowWidth, h}, style.button);
    engine::Button& next = ui::PlaceButton(
        cell, "Next", ">", {0.f, 0.5f}, {cellWidth - kArrowWidth / 2.f, 0.f}, {kArrowWidth, h}, style.button);
    // Created empty, so AddText attaches no language key. In a 336 wide cell the text gets 232,
    // which leaves 4 clear of the arrow on each side.
    chooser._label = &ui::TextBox(cell, "Level", "", {0.f, 0.5f}, {cellWidth / 2.f, 0.f},
                                  {cellWidth - 2.f * kArrowWidth - 8.f, h}, style.label.Bold());
    previous.onClick.Add(engine::Delegate<>::Bind<&GraphicSettings::Previous>(&chooser));
    next.onClick.Add(engine::Delegate<>::Bind<&GraphicSettings::Next>(&chooser));
    return chooser;
}

}  // namespace game::content
