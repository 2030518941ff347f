/*
 * Builds the children of screen-space layouts: Place and Stretch each create a child and set up
 * its RectTransform, and Label puts a Text component on a stretched child. No state is kept, and
 * each call adds a new child.
 */
#include "game/content/UiKit.h"

#include "platform/engine/core/GameObject.h"
#include "platform/engine/scene/Templates.h"
#include "platform/engine/ui/RectTransform.h"

namespace game::content::ui {

// With both anchors on one point the size delta is the full size, whatever the parent measures.
engine::GameObject& Place(engine::GameObject& parent, const std::string& name, engine::Vector2 anchor,
                          engine::Vector2 position, engine::Vector2 size) {
    engine::GameObject& o = engine::Templates::CreateChild(parent, name);
    engine::RectTransform& rect = engine::RectTransform::Ensure(o);
    rect.SetAnchors(anchor, anchor);
    rect.SetAnchoredPosition(position);
    rect.SetSizeDelta(size);
    return o;
}

engine::GameObject& Stretch(engine::GameObject& parent, const std::string& name) {
    engine::GameObject& o = engine::Templates::CreateChild(parent, name);
    engine::RectTransform& rect = engine::RectTransform::Ensure(o);
    // With the anchors at opposite corners the size delta is added to the parent's size, so zero
    // means an exact fit.
    rect.SetAnchors({0.f, 0.f}, {1.f, 1.f});
    rect.SetSizeDelta({0.f, 0.f});
    rect.SetAnchoredPosition({0.f, 0.f});
    return o;
}

engine::Text& Label(engine::GameObject& parent, const std::string& text, int fontSize,
                    engine::TextAnchor alignment, bool richText) {
    engine::GameObject& o = Stretch(parent, "Text");
    auto& label = o.AddComponent<engine::Text>();
    label.SetText(text);
    label.fontSize = fontSize;
    label.color = engine::Color::White();
    label.alignment = alignment;
    label.raycastTarget = false;
    label.supportRichText = richText;
    return label;
}

}  // namespace game::content::ui
