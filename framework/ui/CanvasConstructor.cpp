/*
 * Builds UI objects in code: each piece starts as a child with a rectangle, gets its anchors,
 * pivot and size, and then its components. The static helpers keep no state, so they can be nested
 * freely by passing one result's rectangle as the next parent. An instance only remembers the root
 * rectangle that its constructor stretched over a canvas. Composite controls are wired in a fixed
 * order: images and labels first, then the control that points at them, and listeners after the
 * initial state is set.
 */
#include "framework/ui/CanvasConstructor.h"

#include "framework/core/ServiceContainer.h"
#include "platform/engine/core/GameObject.h"
#include "platform/engine/ui/Button.h"
#include "platform/engine/ui/CanvasScaler.h"
#include "platform/engine/ui/EventSystem.h"
#include "platform/engine/ui/Image.h"
#include "platform/engine/ui/InputField.h"
#include "platform/engine/ui/LayoutGroup.h"
#include "platform/engine/ui/Mask.h"
#include "platform/engine/ui/RectTransform.h"
#include "platform/engine/ui/ScrollRect.h"
#include "platform/engine/ui/Text.h"
#include "platform/engine/ui/Toggle.h"

namespace Korvi {

namespace {

constexpr float kRowSpacing = 10.f;
constexpr float kRowMargin = 5.f;
const engine::Color kRectViewColor{0.8f, 0.8f, 0.8f, 0.3f};

// Creates the object, parents it with local placement kept (the false argument), and makes sure it
// has a rectangle. The other child helpers all start here, so a change of parenting affects every
// piece.
engine::RectTransform& NewChild(const std::string& name, engine::RectTransform& parent) {
    engine::GameObject* object = engine::GameObject::Create(name);
    object->transform().SetParent(&parent.transform(), false);
    return engine::RectTransform::Ensure(*object);
}

// The pivot sits on the top edge and y grows upwards, hence the negated positionY. With height 60
// and positionY 10 the strip covers 10 to 70 units below the parent's top; the zero width offset
// keeps it as wide as the parent.
void TopStrip(engine::RectTransform& rect, float height, float positionY) {
    rect.SetAnchors({0.f, 1.f}, {1.f, 1.f});
    rect.SetPivot({0.5f, 1.f});
    rect.SetAnchoredPosition({0.f, -positionY});
    rect.SetSizeDelta({0.f, height});
}

// The size in `area` is an offset added to the span between the anchors. With anchor (0, 0, 1, 0)
// and area size (-40, 50) the piece is 40 narrower than its parent and exactly 50 high.
void Place(engine::RectTransform& rect, engine::Vector4 anchor, engine::Rect area, float pivotX,
           float pivotY) {
    rect.SetPivot({pivotX, pivotY});
    rect.SetAnchors({anchor.x, anchor.y}, {anchor.z, anchor.w});
    rect.SetAnchoredPosition({area.x, area.y});
    rect.SetSizeDelta({area.width, area.height});
}

// Group can be any layout component with `spacing` and `padding`. In a row, two children 50 wide
// need 5 + 50 + 10 + 50 + 5 = 120 units.
template <class Group>
Group& AddRow(const std::string& name, engine::RectTransform& parent) {
    engine::RectTransform& rect = NewChild(name, parent);
    auto& group = rect.gameObject().AddComponent<Group>();
    group.spacing = kRowSpacing;
    group.padding = engine::RectOffset{kRowMargin, kRowMargin, kRowMargin, kRowMargin};
    return group;
}

}  // namespace

// The flag moves by anchors alone, so it follows any later resize of the toggle: in a toggle 200
// wide it covers 0 to 100 when on and 100 to 200 when off.
void CanvasConstructor::ChangeToggle::ShowState(bool isOn) {
    engine::Image* flag = background.Get();
    // The flag object may have been destroyed separately; the state then simply has nothing to
    // show.
    if (!flag) return;
    auto& rect = engine::RectTransform::Ensure(flag->gameObject());
    if (isOn)
        rect.SetAnchors({0.f, 0.f}, {0.5f, 1.f});
    else
        rect.SetAnchors({0.5f, 0.f}, {1.f, 1.f});
    // The offsets must be zero, or the flag would spill over or fall short of its half.
    rect.SetSizeDelta({0.f, 0.f});
    rect.SetAnchoredPosition({0.f, 0.f});
    flag->color = engine::Color::FromColor32(isOn ? kFlagOnColor : kFlagOffColor);
}

CanvasConstructor::CanvasConstructor(const std::string& nameObj) {
    Build(nameObj, ServiceContainer::canvas());
}

// `canvasRect` is only used as the parent during construction; no reference to it is kept.
CanvasConstructor::CanvasConstructor(const std::string& nameObj, engine::RectTransform& canvasRect) {
    Build(nameObj, canvasRect);
}

// Only Refs to the root are stored: destroying this instance leaves the built UI in the world, and
// destroying the UI empties the Refs.
void CanvasConstructor::Build(const std::string& nameObj, engine::RectTransform& canvasRect) {
    engine::RectTransform& rect = NewChild(nameObj, canvasRect);
    Stretch(rect);
    baseObject_ = &rect.gameObject();
    baseTran_ = &rect;
}

// Dereferences without a check, so the root must still exist. Test baseObject() for null first
// when that is not certain.
engine::RectTransform& CanvasConstructor::baseTran() const {
    return *baseTran_.Get();
}

void CanvasConstructor::Stretch(engine::RectTransform& rect) {
    rect.SetAnchors({0.f, 0.f}, {1.f, 1.f});
    rect.SetSizeDelta({0.f, 0.f});
    rect.SetAnchoredPosition({0.f, 0.f});
}

// The new object gets no parent. `rectTransform` is an output, and the scaler's reference
// resolution is left at its default for the caller to change.
engine::Canvas& CanvasConstructor::CreateCanvas(const std::string& nameObj, engine::RenderMode renderMode,
                                                engine::RectTransform*& rectTransform) {
    engine::GameObject* object = engine::GameObject::Create(nameObj);
    rectTransform = &engine::RectTransform::Ensure(*object);
    auto& canvas = object->AddComponent<engine::Canvas>();
    canvas.renderMode = renderMode;
    // The engine's canvases are hit tested by the UI system itself: no separate ray-caster.
    auto& scaler = object->AddComponent<engine::CanvasScaler>();
    scaler.uiScaleMode = engine::CanvasScaler::ScaleMode::ScaleWithScreenSize;
    scaler.screenMatchMode = engine::CanvasScaler::ScreenMatchMode::Expand;
    CreateEventSystemIfNotExist();
    return canvas;
}

engine::RectTransform& CanvasConstructor::CreateCanvas(const std::string& nameObj,
                                                       engine::RenderMode renderMode, int sortingOrder) {
    engine::RectTransform* rect = nullptr;
    // The inner call fills `rect` before it returns, so it is set by the time it is dereferenced
    // below.
    CreateCanvas(nameObj, renderMode, rect).SetSortingOrder(sortingOrder);
    return *rect;
}

engine::RectTransform& CanvasConstructor::CreateSimpleCanvas() {
    engine::RectTransform& rect =
        CreateCanvas("SimpleCanvas", engine::RenderMode::ScreenSpaceOverlay, kSimpleCanvasOrder);
    // The scaler was added by CreateCanvas. A square reference treats portrait and landscape
    // screens alike.
    if (auto* scaler = rect.gameObject().GetComponent<engine::CanvasScaler>())
        scaler->referenceResolution = {kSimpleCanvasReference, kSimpleCanvasReference};
    return rect;
}

void CanvasConstructor::CreateEventSystemIfNotExist() {
    // An event system already in place is reused, so building several canvases does not add a
    // second one.
    if (engine::EventSystem::Current()) return;
    engine::GameObject::Create("EventSystem")->AddComponent<engine::EventSystem>();
}

engine::GameObject& CanvasConstructor::AddObject(const std::string& name, engine::RectTransform& parent,
                                                 engine::RectTransform*& rect) {
    rect = &NewChild(name, parent);
    return rect->gameObject();
}

// `rect` returns the new rectangle, while `rect_` is the wanted position and size; the similar
// names are easy to swap.
engine::GameObject& CanvasConstructor::AddObject(const std::string& name, engine::RectTransform& parent,
                                                 engine::RectTransform*& rect, engine::Vector4 anchor,
                                                 engine::Rect rect_, float pivotX, float pivotY) {
    engine::GameObject& object = AddObject(name, parent, rect);
    Place(*rect, anchor, rect_, pivotX, pivotY);
    return object;
}

// Every AddText overload ends here, which keeps the look in one place. The string itself is left
// for the caller to set.
engine::Text& CanvasConstructor::MakeText(engine::GameObject& object) {
    auto& text = object.AddComponent<engine::Text>();
    text.font = std::string(kDefaultFont);
    text.resizeTextForBestFit = true;
    text.color = engine::Color::Black();
    text.alignment = engine::TextAnchor::MiddleCenter;
    return text;
}

// `height` adds to the anchor span: with anchors from 0 to 1 the default 0 fills the parent, while
// with equal y anchors it is the full height of the line.
engine::Text& CanvasConstructor::AddText(engine::RectTransform& parent, engine::Vector2 anchorMin,
                                         engine::Vector2 anchorMax, float height) {
    engine::RectTransform& rect = NewChild("Text", parent);
    rect.SetAnchors(anchorMin, anchorMax);
    rect.SetAnchoredPosition({0.f, 0.f});
    rect.SetSizeDelta({0.f, height});
    return MakeText(rect.gameObject());
}

engine::Text& CanvasConstructor::AddText(engine::RectTransform& parent, engine::Vector4 anchor,
                                         engine::Rect rect, float pivotX, float pivotY) {
    engine::RectTransform& r = NewChild("Text", parent);
    Place(r, anchor, rect, pivotX, pivotY);
    return MakeText(r.gameObject());
}

engine::Text& CanvasConstructor::AddText(const std::string& label, engine::RectTransform& parent,
                                         float height, float positionY) {
    engine::RectTransform& rect = NewChild("Text", parent);
    TopStrip(rect, height, positionY);
    engine::Text& text = MakeText(rect.gameObject());
    text.SetText(label);
    return text;
}

// The image comes before the button because it becomes the button's target graphic.
engine::Button& CanvasConstructor::AddButton(engine::RectTransform& parent, const std::string& label,
                                             Action onClick) {
    engine::RectTransform& rect = NewChild("Button", parent);
    auto& image = rect.gameObject().AddComponent<engine::Image>();
    image.color = engine::Color::FromColor32(kControlColor);
    auto& button = rect.gameObject().AddComponent<engine::Button>();
    button.targetGraphic = &image;
    // An empty action adds no listener, so the button can be built first and given its handlers
    // later.
    if (!onClick.IsEmpty()) button.onClick.Add(engine::Delegate<>(onClick));
    engine::Text& text = AddText(rect, {0.f, 0.f}, {1.f, 1.f});
    text.SetText(label);
    // The label covers the whole button; leaving it out of hit tests lets the press land on the
    // button's own image.
    text.raycastTarget = false;
    return button;
}

// Builds the visuals, then a ChangeToggle that ties them together, then the engine toggle. The
// listener is added last, so nothing is reported while the control is being set up.
CanvasConstructor::ChangeToggle& CanvasConstructor::AddToggle(engine::RectTransform& parent,
                                                              const std::string& label, bool isOn,
                                                              Callback<ChangeToggle&, bool> onChange) {
    engine::RectTransform& rect = NewChild("Toggle", parent);
    engine::GameObject& object = rect.gameObject();
    auto& image = object.AddComponent<engine::Image>();
    image.color = engine::Color::FromColor32(kControlColor);
    engine::RectTransform& flagRect = NewChild("Flag", rect);
    auto& flag = flagRect.gameObject().AddComponent<engine::Image>();
    flag.raycastTarget = false;
    engine::Text& text = AddText(rect, {0.f, 0.f}, {1.f, 1.f});
    text.SetText(label);
    text.raycastTarget = false;

    auto& change = object.AddComponent<ChangeToggle>();
    change.background = &flag;
    change.label = &text;
    auto& toggle = object.AddComponent<engine::Toggle>();
    toggle.targetGraphic = &image;
    // Setting the value silently means no listener will place the flag, so ShowState is called
    // explicitly below.
    toggle.SetIsOnWithoutNotify(isOn);
    change.toggle = &toggle;
    change.ShowState(isOn);
    if (!onChange.IsEmpty()) change.OnChangeEvent += onChange;
    // The listener holds a Ref rather than the reference, so a call after the component is
    // destroyed does nothing.
    engine::Ref<ChangeToggle> self(&change);
    toggle.onValueChanged.Add([self](bool on) {
        ChangeToggle* c = self.Get();
        if (!c) return;
        // The flag is updated before the event is raised, so handlers find the toggle already
        // showing its new state.
        c->ShowState(on);
        c->OnChangeEvent.Invoke(*c, on);
    });
    return change;
}

engine::HorizontalLayoutGroup& CanvasConstructor::AddHorizontal(engine::RectTransform& parent) {
    return AddRow<engine::HorizontalLayoutGroup>("Horizontal", parent);
}

// The plain row is built first, then its rectangle is turned into a top strip; spacing and margins
// stay the same.
engine::HorizontalLayoutGroup& CanvasConstructor::AddHorizontal(engine::RectTransform& parent, float height,
                                                                float positionY) {
    auto& row = AddHorizontal(parent);
    TopStrip(engine::RectTransform::Ensure(row.gameObject()), height, positionY);
    return row;
}

engine::VerticalLayoutGroup& CanvasConstructor::AddVertical(engine::RectTransform& parent) {
    return AddRow<engine::VerticalLayoutGroup>("Vertical", parent);
}

// The text is created before the field because the field writes what is typed into it.
engine::InputField& CanvasConstructor::AddInputField(engine::RectTransform& parent) {
    engine::RectTransform& rect = NewChild("InputField", parent);
    auto& image = rect.gameObject().AddComponent<engine::Image>();
    engine::Text& text = AddText(rect, {0.f, 0.f}, {1.f, 1.f});
    // Typed markup is shown as plain characters instead of changing the style.
    text.supportRichText = false;
    text.raycastTarget = false;
    auto& field = rect.gameObject().AddComponent<engine::InputField>();
    field.targetGraphic = &image;
    field.textComponent = &text;
    return field;
}

// Only the pivot of the view is set; its anchors and size are up to the caller, through
// `viewTran`. Further pieces belong under the returned content, not under the view.
engine::RectTransform& CanvasConstructor::AddRectView(engine::RectTransform& parent, float contentHeight,
                                                      engine::RectTransform*& viewTran) {
    engine::RectTransform& view = NewChild("RectView", parent);
    view.SetPivot({0.5f, 1.f});
    viewTran = &view;
    engine::GameObject& object = view.gameObject();
    auto& image = object.AddComponent<engine::Image>();
    image.color = kRectViewColor;
    object.AddComponent<engine::Mask>();
    engine::RectTransform& content = NewChild("Content", view);
    // Anchored and pivoted at the top, the content grows downwards when its height is raised, so
    // the first entries stay in place.
    TopStrip(content, contentHeight, 0.f);
    auto& scroll = object.AddComponent<engine::ScrollRect>();
    scroll.horizontal = false;
    scroll.vertical = true;
    scroll.content = &content;
    return content;
}

}  // namespace Korvi
