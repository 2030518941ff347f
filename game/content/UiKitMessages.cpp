/*
 * Registers the templates of the message box and the download strip through two file-level
 * objects, so no function here has to be called for that. MessagePanel only fills in a
 * LobbyMessages component with placement and colours, converting canvas units with the canvas's
 * scale factor. The remaining helpers adjust or build single widgets: two shift the margins of
 * existing texts through a shared inset step, and one makes a corner badge from the kit's panel
 * and label.
 */
#include "game/content/UiKitMessages.h"

#include "framework/ui/ServiceMessage.h"
#include "framework/ui/UiServices.h"
#include "framework/ui/WarningPanel.h"
#include "game/menus/LobbyMessages.h"
#include "platform/engine/core/GameObject.h"
#include "platform/engine/scene/Templates.h"
#include "platform/engine/ui/Button.h"
#include "platform/engine/ui/Canvas.h"
#include "platform/engine/ui/Graphic.h"
#include "platform/engine/ui/Image.h"
#include "platform/engine/ui/RectTransform.h"
#include "platform/engine/ui/Text.h"
#include "platform/engine/ui/Toggle.h"

namespace game::content::ui {
namespace {

// The framework's message box and download strip, as the game's look.
const engine::TemplateRegistrar g_warningPanel(std::string(Korvi::WarningPanel::kTemplatePath),
                                               &Korvi::UiServices::BuildWarningPanel);
const engine::TemplateRegistrar g_serviceMessage(std::string(Korvi::ServiceMessage::kTemplatePath),
                                                 &Korvi::UiServices::BuildServiceMessage);

// Room the checkmark (16 units, 14 from the left edge) keeps for itself.
constexpr float kMarkSpace = 30.f;

// Changes only the horizontal margins and keeps the vertical ones. The right margin is negated
// because offsetMax is measured from the parent's right edge, so 6 becomes -6. A missing part is
// skipped.
void Inset(engine::Component* part, float left, float right) {
    if (!part) return;
    engine::RectTransform& rect = engine::RectTransform::Ensure(part->gameObject());
    rect.SetOffsetMin({left, rect.OffsetMin().y});
    rect.SetOffsetMax({-right, rect.OffsetMax().y});
}

}  // namespace

LobbyMessages& MessagePanel(engine::GameObject& canvas, engine::GameObject& owner, engine::Vector2 anchor,
                            engine::Vector2 position, engine::Vector2 size, const MessageStyle& style) {
    // The box's top strip goes where the screen keeps room for it, in the screen's units.
    const auto* screen = canvas.GetComponentInParent<engine::Canvas>(true);
    // Read once, at the call: the values below keep this scale if the canvas is rescaled later.
    // Without a canvas the units pass through unchanged.
    const float scale = screen ? screen->ScaleFactor() : 1.f;
    auto& messages = owner.AddComponent<LobbyMessages>();
    messages._anchor = anchor;
    // Half the height is added to get from the rectangle's centre to its top edge: y -100, height
    // 60 and scale 1.5 give -105.
    messages._position = {position.x * scale, (position.y + size.y / 2.f) * scale};
    messages._width = size.x * scale;
    messages._textHeight = size.y * scale;
    messages._fontSize = static_cast<int>(static_cast<float>(style.text.fontSize) * scale);
    messages._color = style.color;
    messages._textColor = style.text.color;
    messages._buttonColor = style.close.color;
    return messages;
}

void PadText(engine::InputField& field, float padding) {
    Inset(field.textComponent.Get(), padding, padding);
    Inset(field.placeholder.Get(), padding, padding);
}

void CaptionBesideMark(engine::Toggle& toggle) {
    Inset(toggle.gameObject().GetComponentInChildren<engine::Text>(true), kMarkSpace, 6.f);
}

engine::GameObject& CornerBadge(engine::GameObject& parent, const std::string& name,
                                const std::string& caption, engine::Vector2 size, engine::Color color,
                                const TextStyle& style) {
    // Offsetting the centre by half the size puts the badge's edges on the corner: 40 x 20 sits at
    // -20, -10.
    engine::GameObject& badge = Panel(parent, name, {1.f, 1.f}, {-size.x / 2.f, -size.y / 2.f}, size, color);
    // Lets clicks on the badge reach what lies under it.
    badge.GetComponent<engine::Image>()->raycastTarget = false;
    Label(badge, caption, style);
    return badge;
}

}  // namespace game::content::ui
