#pragma once
// Small builders for the screen-space templates (HUD, lobby, weapon strip): a child placed at an
// anchor, a child filling its parent, and a text label that fills its parent.

#include <string>

#include "platform/engine/math/Vector2.h"
#include "platform/engine/ui/Text.h"

namespace engine {
class GameObject;
}

namespace game::content::ui {

// A child of `parent` anchored at `anchor` (both corners), offset by `position`, `size` pixels.
engine::GameObject& Place(engine::GameObject& parent, const std::string& name, engine::Vector2 anchor,
                          engine::Vector2 position, engine::Vector2 size);
// A child of `parent` that fills it.
engine::GameObject& Stretch(engine::GameObject& parent, const std::string& name);
// A white label named "Text" filling `parent`; it takes no clicks. richText false shows the
// text as typed (for names other players chose).
engine::Text& Label(engine::GameObject& parent, const std::string& text, int fontSize = 18,
                    engine::TextAnchor alignment = engine::TextAnchor::MiddleCenter, bool richText = true);

}  // namespace game::content::ui
