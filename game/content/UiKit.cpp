/*
 * Assembles interface pieces from plain game objects: a helper creates a child, gives it a
 * rectangle, then adds the components that draw it or react to input. Place and Span do the
 * positioning for nearly everything else, AddImage and AddText supply the visuals, and the button,
 * field, toggle and slider helpers combine these. What comes back is a reference to the new object
 * or its main component, so the caller can go on to set values and add listeners. Sizes are in
 * canvas units, which ScaleWithScreen relates to the real screen.
 */
#include "game/content/UiKit.h"

#include <utility>

#include "framework/audio/ButtonClickSound.h"
#include "framework/localization/LocalizedComponents.h"
#include "game/ui/DefaultMovePanel.h"
#include "platform/engine/core/Delegate.h"
#include "platform/engine/core/GameObject.h"
#include "platform/engine/scene/Templates.h"
#include "platform/engine/ui/Button.h"
#include "platform/engine/ui/CanvasScaler.h"
#include "platform/engine/ui/Image.h"
#include "platform/engine/ui/LayoutElement.h"
#include "platform/engine/ui/LayoutGroup.h"
#include "platform/engine/ui/RectTransform.h"
#include "platform/engine/ui/Slider.h"
#include "platform/engine/ui/Text.h"
#include "platform/engine/ui/Toggle.h"

namespace game::content::ui {

// ----- rectangles -----

engine::GameObject& Place(engine::GameObject& parent, const std::string& name, engine::Vector2 anchor,
                          engine::Vector2 position, engine::Vector2 size) {
    // Both anchors are the same point, so the size is absolute and does not follow the parent. The
    // position runs from that anchor to the child's pivot: with a centred pivot, a 264 wide child
    // anchored at the left edge needs x = 132 to start flush with it.
    engine::GameObject& o = engine::Templates::CreateChild(parent, name);
    engine::RectTransform& rect = engine::RectTransform::Ensure(o);
    rect.SetAnchors(anchor, anchor);
    rect.SetAnchoredPosition(position);
    rect.SetSizeDelta(size);
    return o;
}

engine::GameObject& Span(engine::GameObject& parent, const std::string& name, engine::Vector2 anchorMin,
                         engine::Vector2 anchorMax) {
    // The anchors are fractions of the parent, and the zero size delta adds nothing to them, so
    // the child resizes with the parent. From 0.64 to 0.78 of a 430 wide row is a cell about 60
    // wide.
    engine::GameObject& o = engine::Templates::CreateChild(parent, name);
    engine::RectTransform& rect = engine::RectTransform::Ensure(o);
    rect.SetAnchors(anchorMin, anchorMax);
    rect.SetSizeDelta({0.f, 0.f});
    rect.SetAnchoredPosition({0.f, 0.f});
    return o;
}

engine::GameObject& Stretch(engine::GameObject& parent, const std::string& name) {
    return Span(parent, name, {0.f, 0.f}, {1.f, 1.f});
}

engine::GameObject& ListItem(engine::GameObject& list, const std::string& name, float height) {
    // No position is set, because the list's layout group places its children; the preferred
    // height is what tells it how much room to give.
    engine::GameObject& o = engine::Templates::CreateChild(list, name);
    engine::RectTransform::Ensure(o);
    o.AddComponent<engine::LayoutElement>().preferredHeight = height;
    return o;
}

engine::GameObject& Column(engine::GameObject& parent, const std::string& name, engine::Vector2 offsetMin,
                           engine::Vector2 offsetMax, float spacing) {
    engine::GameObject& column = Stretch(parent, name);
    auto& rect = engine::RectTransform::Ensure(column);
    // These replace the zero offsets from Stretch. Insets are positive for the lower left corner
    // and negative for the upper right: {20, 64} and {-20, -82} in a 470 by 420 panel leave 430 by
    // 274.
    rect.SetOffsetMin(offsetMin);
    rect.SetOffsetMax(offsetMax);
    auto& layout = column.AddComponent<engine::VerticalLayoutGroup>();
    layout.spacing = spacing;
    // Otherwise spare height would be shared out among the entries, and short lists would spread
    // over the whole column.
    layout.childForceExpandHeight = false;
    return column;
}

// ----- images -----

engine::Image& AddImage(engine::GameObject& o, engine::Color color, bool takesPointer) {
    auto& image = o.AddComponent<engine::Image>();
    image.color = color;
    // Decoration drawn over a control should pass false here, so that the pointer reaches the
    // control beneath.
    image.raycastTarget = takesPointer;
    return image;
}

engine::GameObject& Panel(engine::GameObject& parent, const std::string& name, engine::Vector2 anchor,
                          engine::Vector2 position, engine::Vector2 size, engine::Color color) {
    engine::GameObject& o = Place(parent, name, anchor, position, size);
    AddImage(o, color);
    return o;
}

engine::GameObject& Cover(engine::GameObject& parent, const std::string& name, engine::Color color,
                          bool takesPointer) {
    engine::GameObject& o = Stretch(parent, name);
    AddImage(o, color, takesPointer);
    return o;
}

// ----- texts -----

engine::Text& AddText(engine::GameObject& o, const std::string& text, const TextStyle& style) {
    auto& label = o.AddComponent<engine::Text>();
    // Text that is filled in at run time, such as a nickname or a chat line, should be created
    // empty and set later; a non-empty string here is treated as a key for translation.
    label.SetText(text);
    // A designed text is its own key in the text tables: the label follows the player's language
    // (and keeps this text where a table lacks it).
    if (!text.empty()) Korvi::Localization::LanguageTextKey::Attach(label, text);
    label.fontSize = style.fontSize;
    label.color = style.color;
    label.alignment = style.alignment;
    label.fontStyle = style.bold ? engine::FontStyle::Bold : engine::FontStyle::Normal;
    // Captions lie on top of their buttons and fields, so they must let the pointer through.
    label.raycastTarget = false;
    label.supportRichText = style.richText;
    if (style.outline) {
        label.effect = engine::TextEffect::Outline;
        label.effectColor = palette::kTextEdge;
        label.effectDistance = {kTextEdgeWidth, kTextEdgeWidth};
    }
    return label;
}

engine::Text& Label(engine::GameObject& parent, const std::string& text, const TextStyle& style,
                    const std::string& name) {
    return AddText(Stretch(parent, name), text, style);
}

engine::Text& LabelBox(engine::GameObject& parent, const std::string& name, const std::string& text,
                       engine::Vector2 anchor, engine::Vector2 position, engine::Vector2 size,
                       const TextStyle& style) {
    // The text goes on a stretched child of the box, leaving the box object itself free for other
    // components. TextBox puts it directly on the box, with one object fewer.
    return Label(Place(parent, name, anchor, position, size), text, style);
}

engine::Text& TextBox(engine::GameObject& parent, const std::string& name, const std::string& text,
                      engine::Vector2 anchor, engine::Vector2 position, engine::Vector2 size,
                      const TextStyle& style) {
    return AddText(Place(parent, name, anchor, position, size), text, style);
}

engine::Text& Title(engine::GameObject& panel, const std::string& text, engine::Vector2 size,
                    const TextStyle& style) {
    // Centred 30 below the panel's top edge, so a title 40 high covers the strip from 10 to 50.
    return LabelBox(panel, "Title", text, {0.5f, 1.f}, {0.f, -30.f}, size, style);
}

// ----- controls -----

engine::Button& AddButton(engine::GameObject& o, const std::string& caption, const ButtonStyle& style) {
    // The image is both the button's background and the area that can be pressed.
    AddImage(o, style.color);
    auto& button = o.AddComponent<engine::Button>();
    // Every button of the game clicks through the audio controller.
    button.onClick.Add(engine::Delegate<>::Static<&Korvi::ButtonClickSound::Play>());
    // Added after the image and on a child object, so the caption is drawn over the background.
    Label(o, caption, style.text);
    return button;
}

engine::Button& PlaceButton(engine::GameObject& parent, const std::string& name, const std::string& caption,
                            engine::Vector2 anchor, engine::Vector2 position, engine::Vector2 size,
                            const ButtonStyle& style) {
    return AddButton(Place(parent, name, anchor, position, size), caption, style);
}

void OnClick(engine::Button& button, engine::Object& owner, std::function<void()> fn) {
    // Joins the listeners already on the button, so the click sound stays. The button serves as
    // the delegate's key, and the owner is passed along separately.
    button.onClick += engine::Delegate<>::Keyed(&button, std::move(fn), &owner);
}

engine::InputField& PlaceInputField(engine::GameObject& parent, const std::string& name,
                                    const std::string& hint, engine::Vector2 anchor, engine::Vector2 position,
                                    engine::Vector2 size, const FieldStyle& style,
                                    engine::InputField::ContentType type) {
    engine::GameObject& o = Place(parent, name, anchor, position, size);
    AddImage(o, style.color);
    auto& field = o.AddComponent<engine::InputField>();
    field.contentType = type;
    field.characterLimit = style.characterLimit;
    // A positive width asks for a separate, centred text area, which keeps the text off the
    // field's edges: 240 inside a 252 wide field leaves 6 on each side. With zero, the texts fill
    // the field itself.
    engine::GameObject& area =
        style.textArea.x > 0.f ? Place(o, "TextArea", {0.5f, 0.5f}, {0.f, 0.f}, style.textArea) : o;
    // Starts empty and so gets no language key, while the hint below does and is translated. Both
    // share one area and style apart from colour, so typed text appears where the hint was.
    field.textComponent = &Label(area, "", style.text);
    field.placeholder = &Label(area, hint, style.text.Tint(style.hintColor), "Placeholder");
    return field;
}

engine::Toggle& PlaceToggle(engine::GameObject& parent, const std::string& name, const std::string& caption,
                            engine::Vector2 anchor, engine::Vector2 position, engine::Vector2 size,
                            const ToggleStyle& style, engine::ToggleGroup& group) {
    engine::GameObject& o = Place(parent, name, anchor, position, size);
    AddImage(o, style.color);
    auto& toggle = o.AddComponent<engine::Toggle>();
    // The mark is centred 14 from the left edge and is 16 wide, so it covers 6 to 22; a caption
    // has to start beyond that.
    engine::GameObject& check = Place(o, "Checkmark", {0.f, 0.5f}, {14.f, 0.f}, {16.f, 16.f});
    // The toggle shows this image while it is on and hides it while off.
    toggle.graphic = &AddImage(check, style.markColor, false);
    toggle.SetGroup(&group);
    Label(o, caption, style.text);
    return toggle;
}

engine::Slider& PlaceSlider(engine::GameObject& parent, const std::string& name, engine::Vector2 anchor,
                            engine::Vector2 position, engine::Vector2 size, engine::Color trackColor,
                            engine::Color fillColor, float min, float max) {
    engine::GameObject& o = Place(parent, name, anchor, position, size);
    AddImage(o, trackColor);
    // Covers the whole track at first; as the slider's fillRect it is then sized to the value's
    // share of the range. It ignores the pointer, leaving drags to the track.
    engine::GameObject& fill = Cover(o, "Fill", fillColor, false);
    auto& slider = o.AddComponent<engine::Slider>();
    slider.fillRect = &engine::RectTransform::Ensure(fill);
    // Only the range is set here. The caller gives the starting value afterwards, as AddSliderRow
    // does.
    slider.SetMinValue(min);
    slider.SetMaxValue(max);
    return slider;
}

// ----- panels and canvases -----

DefaultMovePanel& Slide(engine::GameObject& panel, engine::Vector2 shown, engine::Vector2 hidden,
                        float showSeconds, float hideSeconds) {
    auto& slide = panel.AddComponent<DefaultMovePanel>();
    // Looked up, not created, so the panel must already have its rectangle; objects from Place,
    // Span and the helpers built on them do.
    slide._panelObj = panel.GetComponent<engine::RectTransform>();
    slide._shownPos = shown;
    slide._hiddenPos = hidden;
    // OutBack runs slightly past the shown position and settles back. Only the showing movement
    // gets its easing here.
    slide._easeShow = engine::Ease::OutBack;
    slide._tweenShowDuration = showSeconds;
    slide._tweenHideDuration = hideSeconds;
    return slide;
}

engine::CanvasScaler& ScaleWithScreen(engine::GameObject& canvas, float matchWidthOrHeight) {
    auto& scaler = canvas.AddComponent<engine::CanvasScaler>();
    scaler.uiScaleMode = engine::CanvasScaler::ScaleMode::ScaleWithScreenSize;
    // The layout is designed for 1280 by 720. On a 2560 by 1080 screen the width ratio is 2 and
    // the height ratio 1.5: a match of 0 scales by 2, a match of 1 by 1.5, and values between
    // blend the two.
    scaler.referenceResolution = {1280.f, 720.f};
    scaler.matchWidthOrHeight = matchWidthOrHeight;
    return scaler;
}

}  // namespace game::content::ui
