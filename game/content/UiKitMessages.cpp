#include "game/content/UiKitMessages.h"

#include "game/menus/LobbyMessages.h"
#include "platform/engine/core/GameObject.h"
#include "platform/engine/ui/Button.h"
#include "platform/engine/ui/Graphic.h"
#include "platform/engine/ui/Image.h"
#include "platform/engine/ui/RectTransform.h"
#include "platform/engine/ui/Text.h"
#include "platform/engine/ui/Toggle.h"

namespace game::content::ui {
namespace {

constexpr float kMessageMargin = 16.f;
constexpr float kCloseWidth = 110.f;
// Room the checkmark (16 units, 14 from the left edge) keeps for itself.
constexpr float kMarkSpace = 30.f;

void Inset(engine::Component* part, float left, float right) {
    if (!part) return;
    engine::RectTransform& rect = engine::RectTransform::Ensure(part->gameObject());
    rect.SetOffsetMin({left, rect.OffsetMin().y});
    rect.SetOffsetMax({-right, rect.OffsetMax().y});
}

}  // namespace

LobbyMessages& MessagePanel(engine::GameObject& canvas, engine::GameObject& owner, engine::Vector2 anchor,
                            engine::Vector2 position, engine::Vector2 size, const MessageStyle& style) {
    engine::GameObject& panel = Panel(canvas, "MessagePanel", anchor, position, size, style.color);
    const float textWidth = size.x - kCloseWidth - 3.f * kMessageMargin;
    engine::Text& text = TextBox(panel, "Text", "", {0.f, 0.5f}, {kMessageMargin + textWidth / 2.f, 0.f},
                                 {textWidth, size.y - 8.f}, style.text);
    text.resizeTextForBestFit = true;
    text.resizeTextMinSize = 11;
    text.resizeTextMaxSize = style.text.fontSize;
    engine::Button& close =
        PlaceButton(panel, "Close", "OK", {1.f, 0.5f}, {-kMessageMargin - kCloseWidth / 2.f, 0.f},
                    {kCloseWidth, size.y - 16.f}, style.close);
    auto& messages = owner.AddComponent<LobbyMessages>();
    messages._panel = engine::Ref<engine::GameObject>(&panel);
    messages._text = engine::Ref<engine::Text>(&text);
    close.onClick += engine::Delegate<>::Bind<&LobbyMessages::HidePanel>(&messages);
    panel.SetActive(false);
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
    engine::GameObject& badge = Panel(parent, name, {1.f, 1.f}, {-size.x / 2.f, -size.y / 2.f}, size, color);
    badge.GetComponent<engine::Image>()->raycastTarget = false;
    Label(badge, caption, style);
    return badge;
}

}  // namespace game::content::ui
