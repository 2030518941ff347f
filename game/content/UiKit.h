#pragma once
// The kit every screen of the content is built with: the main menu, the lobby and its room rows,
// the HUD canvas with its weapon strip, and the scoreboard rows. Rectangles placed at an anchor or
// spanning their parent, images, labels, buttons, input fields, toggles, sliders, columns and
// sliding panels, and the one palette their colours come from.
//
// A builder names every object it makes and the kit makes exactly that: a "label" is a child
// named "Text" (or the given name) filling its parent, a "text box" is a placed rectangle that
// carries the text itself. Looks are passed in (TextStyle, ButtonStyle...), so a screen keeps its
// own sizes and colours while the making stays in one place.

#include <functional>
#include <string>

#include "platform/engine/math/Color.h"
#include "platform/engine/math/Vector2.h"
#include "platform/engine/ui/InputField.h"
#include "platform/engine/ui/UiTypes.h"

namespace engine {
class Button;
class CanvasScaler;
class GameObject;
class Image;
class Object;
class Slider;
class Text;
class Toggle;
class ToggleGroup;
}  // namespace engine

namespace game {
class DefaultMovePanel;
}

namespace game::content::ui {

// Every colour the screens use, by what it is for.
namespace palette {
inline constexpr engine::Color kWhite = engine::Color::White();
inline constexpr engine::Color kBlack = engine::Color::Black();
inline constexpr engine::Color kClear = engine::Color::Clear();
// Dims what is below a modal panel or the dead player's view.
inline constexpr engine::Color kDim{0.f, 0.f, 0.f, 0.6f};

// The main menu: dark slate panels, light text, one accent per action.
inline constexpr engine::Color kMenuBackdrop{0.07f, 0.09f, 0.15f, 1.f};
inline constexpr engine::Color kMenuStage{0.2f, 0.26f, 0.4f, 1.f};
inline constexpr engine::Color kMenuPanel{0.05f, 0.07f, 0.12f, 0.86f};
inline constexpr engine::Color kMenuSlideIn{0.09f, 0.11f, 0.18f, 0.98f};
inline constexpr engine::Color kMenuField{0.16f, 0.19f, 0.27f, 1.f};
inline constexpr engine::Color kMenuText{0.96f, 0.97f, 1.f, 1.f};
inline constexpr engine::Color kMenuMuted{0.66f, 0.72f, 0.82f, 1.f};
inline constexpr engine::Color kPlay{0.17f, 0.64f, 0.33f, 1.f};
inline constexpr engine::Color kNeutral{0.24f, 0.32f, 0.48f, 1.f};
inline constexpr engine::Color kDanger{0.72f, 0.2f, 0.2f, 1.f};
// The avatar badges, one per avatar, and the figure drawn on them.
inline constexpr int kAvatarCount = 6;
inline constexpr engine::Color kAvatarBadges[kAvatarCount] = {
    {0.23f, 0.47f, 0.85f, 1.f}, {0.85f, 0.33f, 0.25f, 1.f}, {0.25f, 0.68f, 0.42f, 1.f},
    {0.86f, 0.64f, 0.2f, 1.f},  {0.58f, 0.36f, 0.8f, 1.f},  {0.2f, 0.66f, 0.72f, 1.f},
};
inline constexpr engine::Color kAvatarFigure{0.95f, 0.96f, 1.f, 1.f};

// The lobby: deep blue panels, light fields with dark text, a gold mark for what is chosen.
inline constexpr engine::Color kLobbyBackground{0.13f, 0.2f, 0.3f, 1.f};
inline constexpr engine::Color kLobbyPanel{0.08f, 0.1f, 0.14f, 0.92f};
inline constexpr engine::Color kLobbyControl{0.22f, 0.3f, 0.42f, 1.f};
inline constexpr engine::Color kLobbyField{0.95f, 0.95f, 0.95f, 1.f};
inline constexpr engine::Color kLobbyHint{0.45f, 0.45f, 0.45f, 1.f};
inline constexpr engine::Color kLobbyFade{0.f, 0.f, 0.f, 0.45f};
inline constexpr engine::Color kPasswordFade{0.f, 0.f, 0.f, 0.5f};
inline constexpr engine::Color kWarning{0.35f, 0.08f, 0.08f, 0.95f};
inline constexpr engine::Color kMark{0.95f, 0.8f, 0.2f, 1.f};
inline constexpr engine::Color kRewarded{0.3f, 0.85f, 0.3f, 1.f};
inline constexpr engine::Color kRoomRow{0.16f, 0.2f, 0.28f, 1.f};
inline constexpr engine::Color kNoPicture{0.3f, 0.3f, 0.3f, 1.f};

// The HUD: see-through plates over the match, grey buttons, texts with a dark edge.
inline constexpr engine::Color kHudPlate{0.f, 0.f, 0.f, 0.35f};
inline constexpr engine::Color kTextEdge{0.f, 0.f, 0.f, 0.85f};
inline constexpr engine::Color kHudButton{0.2f, 0.2f, 0.2f, 0.85f};
inline constexpr engine::Color kStickHandle{1.f, 1.f, 1.f, 0.5f};
inline constexpr engine::Color kSliderFill{0.85f, 0.6f, 0.2f, 1.f};
inline constexpr engine::Color kHitFlash{0.8f, 0.f, 0.f, 0.3f};
inline constexpr engine::Color kReticle{0.f, 0.f, 0.f, 0.9f};
inline constexpr engine::Color kCrosshair = engine::Color::Green();
inline constexpr engine::Color kSlot{0.f, 0.f, 0.f, 0.45f};
inline constexpr engine::Color kSlotSelected{1.f, 0.8f, 0.2f, 0.9f};
inline constexpr engine::Color kScoreRow{1.f, 1.f, 1.f, 0.08f};
inline constexpr engine::Color kWeaponEntry{0.16f, 0.18f, 0.22f, 0.92f};
}  // namespace palette

// How a text looks. Texts never take the pointer.
struct TextStyle {
    int fontSize = 18;
    engine::Color color = palette::kWhite;
    engine::TextAnchor alignment = engine::TextAnchor::MiddleCenter;
    bool bold = false;
    // False shows the text as typed (names other players chose), never as markup.
    bool richText = true;
    // A dark edge around the glyphs (palette::kTextEdge), for texts over the game view: it reads
    // on pale and dark ground alike without a plate hiding the view.
    bool outline = false;

    constexpr TextStyle Size(int size) const {
        TextStyle s = *this;
        s.fontSize = size;
        return s;
    }
    constexpr TextStyle Tint(engine::Color c) const {
        TextStyle s = *this;
        s.color = c;
        return s;
    }
    constexpr TextStyle Align(engine::TextAnchor a) const {
        TextStyle s = *this;
        s.alignment = a;
        return s;
    }
    constexpr TextStyle Bold() const {
        TextStyle s = *this;
        s.bold = true;
        return s;
    }
    constexpr TextStyle Outlined() const {
        TextStyle s = *this;
        s.outline = true;
        return s;
    }
};

struct ButtonStyle {
    engine::Color color;  // the button's image
    TextStyle text;       // its caption
};

struct FieldStyle {
    engine::Color color;  // the field's image
    TextStyle text;       // what is typed; the hint has the same look in hintColor
    engine::Color hintColor;
    int characterLimit = 0;
    // Non-zero: the texts sit in a centred child "TextArea" of this size, not on the field itself.
    engine::Vector2 textArea{0.f, 0.f};
};

struct ToggleStyle {
    engine::Color color;      // the toggle's image
    engine::Color markColor;  // the "Checkmark" at its left edge, shown while it is on
    TextStyle text;
};

// ----- rectangles -----

// A child of `parent` anchored at `anchor` (both corners), offset by `position`, `size` units.
engine::GameObject& Place(engine::GameObject& parent, const std::string& name, engine::Vector2 anchor,
                          engine::Vector2 position, engine::Vector2 size);
// A child of `parent` spanning the fractions anchorMin..anchorMax of it, with no margins.
engine::GameObject& Span(engine::GameObject& parent, const std::string& name, engine::Vector2 anchorMin,
                         engine::Vector2 anchorMax);
// A child of `parent` that fills it.
engine::GameObject& Stretch(engine::GameObject& parent, const std::string& name);
// A child laid out by the layout group of `list`, `height` units high.
engine::GameObject& ListItem(engine::GameObject& list, const std::string& name, float height);
// A child filling `parent` inside the margins offsetMin (left, bottom) and offsetMax (right, top),
// laying its children out top to bottom at their own heights.
engine::GameObject& Column(engine::GameObject& parent, const std::string& name, engine::Vector2 offsetMin,
                           engine::Vector2 offsetMax, float spacing);

// ----- images -----

engine::Image& AddImage(engine::GameObject& o, engine::Color color, bool takesPointer = true);
// A placed rectangle drawn in `color`.
engine::GameObject& Panel(engine::GameObject& parent, const std::string& name, engine::Vector2 anchor,
                          engine::Vector2 position, engine::Vector2 size, engine::Color color);
// A child covering `parent` in `color` (backgrounds, fades, flashes).
engine::GameObject& Cover(engine::GameObject& parent, const std::string& name, engine::Color color,
                          bool takesPointer = true);

// ----- texts -----

engine::Text& AddText(engine::GameObject& o, const std::string& text, const TextStyle& style = {});
// A child `name` filling `parent` that shows `text`.
engine::Text& Label(engine::GameObject& parent, const std::string& text, const TextStyle& style = {},
                    const std::string& name = "Text");
// A placed rectangle holding a label: Place, then Label.
engine::Text& LabelBox(engine::GameObject& parent, const std::string& name, const std::string& text,
                       engine::Vector2 anchor, engine::Vector2 position, engine::Vector2 size,
                       const TextStyle& style = {});
// A placed rectangle that shows `text` itself.
engine::Text& TextBox(engine::GameObject& parent, const std::string& name, const std::string& text,
                      engine::Vector2 anchor, engine::Vector2 position, engine::Vector2 size,
                      const TextStyle& style = {});
// A panel's "Title" label at its top centre.
engine::Text& Title(engine::GameObject& panel, const std::string& text, engine::Vector2 size,
                    const TextStyle& style);

// ----- controls -----

// Turns `o` into a button: its image, the button, and the caption label "Text".
engine::Button& AddButton(engine::GameObject& o, const std::string& caption, const ButtonStyle& style);
engine::Button& PlaceButton(engine::GameObject& parent, const std::string& name, const std::string& caption,
                            engine::Vector2 anchor, engine::Vector2 position, engine::Vector2 size,
                            const ButtonStyle& style);
// Runs `fn` on a click while `owner` lives.
void OnClick(engine::Button& button, engine::Object& owner, std::function<void()> fn);

// An input field with its texts "Text" (what is typed) and "Placeholder" (`hint`).
engine::InputField& PlaceInputField(
    engine::GameObject& parent, const std::string& name, const std::string& hint, engine::Vector2 anchor,
    engine::Vector2 position, engine::Vector2 size, const FieldStyle& style,
    engine::InputField::ContentType type = engine::InputField::ContentType::Standard);

// A toggle of `group` with its "Checkmark" and caption.
engine::Toggle& PlaceToggle(engine::GameObject& parent, const std::string& name, const std::string& caption,
                            engine::Vector2 anchor, engine::Vector2 position, engine::Vector2 size,
                            const ToggleStyle& style, engine::ToggleGroup& group);

// A slider from `min` to `max`: its track in `trackColor`, a "Fill" in `fillColor`.
engine::Slider& PlaceSlider(engine::GameObject& parent, const std::string& name, engine::Vector2 anchor,
                            engine::Vector2 position, engine::Vector2 size, engine::Color trackColor,
                            engine::Color fillColor, float min, float max);

// ----- panels and canvases -----

// Makes `panel` slide between its shown and hidden anchored positions: in with a slight overshoot
// in `showSeconds`, out in `hideSeconds`.
DefaultMovePanel& Slide(engine::GameObject& panel, engine::Vector2 shown, engine::Vector2 hidden,
                        float showSeconds, float hideSeconds = 0.3f);
// Canvas units of the edge of an outlined text.
inline constexpr float kTextEdgeWidth = 1.5f;

// Scales a screen canvas with the screen from the 1280 x 720 the screens are laid out for,
// following the screen's width (0), height (1) or a blend of both.
engine::CanvasScaler& ScaleWithScreen(engine::GameObject& canvas, float matchWidthOrHeight = 0.5f);

}  // namespace game::content::ui
