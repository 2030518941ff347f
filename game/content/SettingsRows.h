#pragma once
// Rows of a settings panel: a label on the left and a control on the right, stacked from the top
// of the panel's "Content" in the order they are added. AddSettingsRow is the one place a row is
// made; the other functions put a control into its cell. The main menu's settings panel and the
// match's settings panel are both built from these.

#include <functional>
#include <string>

#include "game/content/UiKit.h"

namespace engine {
class GameObject;
class Slider;
class Toggle;
}  // namespace engine

namespace game {
class GraphicSettings;
}

namespace game::content {

struct SettingsRowStyle {
    ui::TextStyle label;
    ui::ButtonStyle button;  // switches and the chooser's arrows
    engine::Color track;     // a slider's track
    engine::Color fill;      // and its filled part
    float width = 560.f;     // of a row
    float height = 44.f;
};

// Adds one row named `name` under `content` with `label` on its left; returns the row's
// right-hand cell, where its control goes.
engine::GameObject& AddSettingsRow(engine::GameObject& content, const std::string& name,
                                   const std::string& label, const SettingsRowStyle& style);

// A slider from `min` to `max` at `value`, with the value shown beside it (`percent`: as 0-100 %);
// `onChange` runs as it moves.
engine::Slider& AddSliderRow(engine::GameObject& content, const std::string& name, const std::string& label,
                             float min, float max, float value, bool percent,
                             std::function<void(float)> onChange, const SettingsRowStyle& style);

// A switch showing "ON" or "OFF"; `onChange` runs with the new state.
engine::Toggle& AddSwitchRow(engine::GameObject& content, const std::string& name, const std::string& label,
                             bool isOn, std::function<void(bool)> onChange, const SettingsRowStyle& style);

// The graphics quality chooser: the level's name between two arrows.
GraphicSettings& AddQualityRow(engine::GameObject& content, const SettingsRowStyle& style);

}  // namespace game::content
