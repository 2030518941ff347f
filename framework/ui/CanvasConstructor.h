#pragma once
// CanvasConstructor: builds UI from code, for the service canvas and the hidden diagnostics menu.
// An instance is a root rectangle stretched over a canvas (ServiceCanvas by default); the static
// helpers add canvases, rows, columns, texts, buttons, toggles, input fields and scroll views under
// any rectangle, with the framework's plain look (grey controls, black best-fit text).
//
//   Korvi::CanvasConstructor menu("HiddenMenu");
//   auto& row = Korvi::CanvasConstructor::AddHorizontal(menu.baseTran(), 60.f, 10.f);
//   Korvi::CanvasConstructor::AddButton(row, "Close", [] { ... });
//
// Every helper returns the new piece; the world owns the objects (keep Refs, not the references).
// Main thread only.

#include <string>
#include <string_view>

#include "framework/core/Callback.h"
#include "framework/core/SafeEvent.h"
#include "platform/engine/core/Component.h"
#include "platform/engine/core/Ref.h"
#include "platform/engine/math/Color.h"
#include "platform/engine/math/Rect.h"
#include "platform/engine/math/Vector2.h"
#include "platform/engine/math/Vector4.h"
#include "platform/engine/ui/Canvas.h"

namespace engine {
class Button;
class GameObject;
class Image;
class InputField;
class HorizontalLayoutGroup;
class RectTransform;
class Text;
class Toggle;
class VerticalLayoutGroup;
}  // namespace engine

namespace Korvi {

class CanvasConstructor {
public:
    // The grey of buttons and toggles, and the flag colours of a toggle (on: left half, off: right).
    static constexpr engine::Color32 kControlColor{190, 200, 200, 255};
    static constexpr engine::Color32 kFlagOnColor{150, 220, 160, 255};
    static constexpr engine::Color32 kFlagOffColor{215, 160, 160, 255};
    static constexpr std::string_view kDefaultFont = "Arial.ttf";
    static constexpr int kSimpleCanvasOrder = -500;
    static constexpr float kSimpleCanvasReference = 700.f;

    // The state of a toggle built by AddToggle (a component on its "Toggle" object): the flag
    // follows the value, OnChangeEvent(this, isOn) is raised on every change.
    class ChangeToggle final : public engine::Component {
    public:
        engine::Ref<engine::Image> background;  // the "Flag"
        engine::Ref<engine::Text> label;
        engine::Ref<engine::Toggle> toggle;
        SafeEvent<void(ChangeToggle&, bool)> OnChangeEvent;

        // Places and colours the flag for `isOn`.
        void ShowState(bool isOn);
    };

    // A root "nameObj" stretched over ServiceCanvas / over `canvasRect`.
    explicit CanvasConstructor(const std::string& nameObj);
    CanvasConstructor(const std::string& nameObj, engine::RectTransform& canvasRect);

    engine::GameObject* baseObject() const { return baseObject_.Get(); }
    // The root rectangle (valid while the object lives).
    engine::RectTransform& baseTran() const;

    // A new object "nameObj" with a canvas in `renderMode`, scaling with the screen size (expanding
    // to fit the reference resolution), and an input event system when none exists yet.
    static engine::Canvas& CreateCanvas(const std::string& nameObj, engine::RenderMode renderMode,
                                        engine::RectTransform*& rectTransform);
    static engine::RectTransform& CreateCanvas(const std::string& nameObj, engine::RenderMode renderMode,
                                               int sortingOrder);
    // "SimpleCanvas": an overlay at sorting order -500 with a 700 x 700 reference resolution.
    static engine::RectTransform& CreateSimpleCanvas();
    // Creates "EventSystem" when no input event system works.
    static void CreateEventSystemIfNotExist();

    // A child with a rectangle (local placement).
    static engine::GameObject& AddObject(const std::string& name, engine::RectTransform& parent,
                                         engine::RectTransform*& rect);
    // Also placed: anchors = (min x, min y, max x, max y) of `anchor`, anchored position = the
    // position of `rect`, size offset = its size.
    static engine::GameObject& AddObject(const std::string& name, engine::RectTransform& parent,
                                         engine::RectTransform*& rect, engine::Vector4 anchor,
                                         engine::Rect rect_, float pivotX = 0.5f, float pivotY = 0.5f);

    // "Text": default font, best fit, black, centred. `height` is the size offset's height.
    static engine::Text& AddText(engine::RectTransform& parent, engine::Vector2 anchorMin,
                                 engine::Vector2 anchorMax, float height = 0.f);
    static engine::Text& AddText(engine::RectTransform& parent, engine::Vector4 anchor, engine::Rect rect,
                                 float pivotX = 0.5f, float pivotY = 0.5f);
    // A full-width line `height` high, `positionY` below the parent's top.
    static engine::Text& AddText(const std::string& label, engine::RectTransform& parent, float height,
                                 float positionY);

    // "Button": a grey image, a button calling `onClick`, a stretched label.
    static engine::Button& AddButton(engine::RectTransform& parent, const std::string& label, Action onClick);
    // "Toggle" with its "Flag" and a stretched label; `onChange` runs on every change, not for
    // the initial state.
    static ChangeToggle& AddToggle(engine::RectTransform& parent, const std::string& label, bool isOn,
                                   Callback<ChangeToggle&, bool> onChange);

    // "Horizontal": a row (spacing 10, margin 5 on every side); as a full-width strip of `height`
    // at `positionY` below the top. "Vertical": a column.
    static engine::HorizontalLayoutGroup& AddHorizontal(engine::RectTransform& parent);
    static engine::HorizontalLayoutGroup& AddHorizontal(engine::RectTransform& parent, float height,
                                                        float positionY);
    static engine::VerticalLayoutGroup& AddVertical(engine::RectTransform& parent);

    // "InputField": an image and a text input whose text is a stretched plain text.
    static engine::InputField& AddInputField(engine::RectTransform& parent);

    // "RectView" (a vertical scroll view, grey translucent, masking, pivot at its top) with its
    // "Content" (full width, `contentHeight` high, at the top); returns the content.
    static engine::RectTransform& AddRectView(engine::RectTransform& parent, float contentHeight,
                                              engine::RectTransform*& viewTran);

    // Stretches `rect` over its parent (anchors 0..1, size offset 0).
    static void Stretch(engine::RectTransform& rect);

private:
    void Build(const std::string& nameObj, engine::RectTransform& canvasRect);
    static engine::Text& MakeText(engine::GameObject& object);

    engine::Ref<engine::GameObject> baseObject_;
    engine::Ref<engine::RectTransform> baseTran_;
};

}  // namespace Korvi
