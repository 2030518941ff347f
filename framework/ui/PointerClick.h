#pragma once
// Click and toggle adapters for UI objects:
// - PointerClickBase: a pointer click calls Click(event), unless a selectable control on the same
//   object is not interactable. PointerClickHandler raises `click` for it.
// - CanvasBlocker: a full-screen input blocker whose enabling, disabling and clicks are global
//   events (OnCanvasLocked(true / false), OnClick()).
// - ButtonClickHandler / ToggleButton: bases of components that act on their button's click / their
//   toggle's value. On creation they find the control, subscribe, switch an animator on the object
//   to unscaled time (so it animates during a pause) and, with center_pivot, move the pivot to the
//   centre without moving the rectangle.
//
// Main thread only.

#include "framework/core/Callback.h"
#include "framework/core/SafeEvent.h"
#include "platform/engine/core/Component.h"
#include "platform/engine/core/Ref.h"
#include "platform/engine/ui/EventHandlers.h"

namespace engine {
class Button;
class RectTransform;
class Selectable;
class Toggle;
struct PointerEventData;
}  // namespace engine

namespace Korvi {

class PointerClickBase : public engine::Component, public engine::IPointerClickHandler {
public:
    engine::Ref<engine::Selectable> selectable;

    void Awake() override;
    void OnPointerClick(engine::PointerEventData& data) final;

protected:
    virtual void Click(engine::PointerEventData& data) = 0;
};

class PointerClickHandler : public PointerClickBase {
public:
    SafeEvent<void(engine::PointerEventData&)> click;

    // Subscribes `action` and returns this handler (chains).
    PointerClickHandler& OnClick(Callback<engine::PointerEventData&> action);
    PointerClickHandler& OnClick(Action action);

protected:
    void Click(engine::PointerEventData& data) override;
};

class CanvasBlocker final : public PointerClickBase {
public:
    // Per world.
    static SafeEvent<void(bool)>& OnCanvasLocked();
    static SafeEvent<void()>& OnClick();

    void OnEnable() override;
    void OnDisable() override;

protected:
    void Click(engine::PointerEventData& data) override;
};

class ButtonClickHandler : public engine::Component {
public:
    bool center_pivot = true;
    engine::Ref<engine::Button> button;
    engine::Ref<engine::RectTransform> rectTransform;

    void Awake() override;

protected:
    virtual void OnButtonClick() = 0;
};

class ToggleButton : public engine::Component {
public:
    bool center_pivot = true;
    engine::Ref<engine::Toggle> toggle;
    engine::Ref<engine::RectTransform> rectTransform;

    void Awake() override;
    // Sets the toggle (its value change runs the handler).
    void SetToggle(bool on);

protected:
    virtual void OnToggleValueChanged(bool on) = 0;
};

}  // namespace Korvi
