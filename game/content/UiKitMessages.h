#pragma once
// Additions to the UI kit (UiKit.h) for the way in: where the main menu and the lobby show the
// message box they tell failures in, and the small fixes of the kit's fields and toggles those
// screens need. The message box itself is the framework's warning panel ("WarningPanel", whose
// template, with the "ServiceMessage" strip, this file registers for every world).

#include <string>

#include "game/content/UiKit.h"

namespace game {
class LobbyMessages;
}

namespace game::content::ui {

struct MessageStyle {
    engine::Color color;  // the box
    TextStyle text;       // the message; shrinks to fit long texts
    ButtonStyle close;    // the "OK" button
};

// The LobbyMessages of a screen, on `owner`: while the screen is up, the message box's top strip
// lies at the placed rectangle of `canvas` (a text of `size`'s height; the OK button below it).
// Put it where it covers nothing the player needs while it shows.
LobbyMessages& MessagePanel(engine::GameObject& canvas, engine::GameObject& owner, engine::Vector2 anchor,
                            engine::Vector2 position, engine::Vector2 size, const MessageStyle& style);

// Keeps a field's text and hint `padding` units clear of its left and right edges.
void PadText(engine::InputField& field, float padding);

// Moves a toggle's caption right of its "Checkmark", so that the mark never covers it.
void CaptionBesideMark(engine::Toggle& toggle);

// A coloured badge at the top-right corner of `parent` with a short caption ("AD").
engine::GameObject& CornerBadge(engine::GameObject& parent, const std::string& name,
                                const std::string& caption, engine::Vector2 size, engine::Color color,
                                const TextStyle& style);

}  // namespace game::content::ui
