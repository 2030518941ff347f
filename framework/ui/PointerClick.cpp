/*
 * Turns pointer clicks, button clicks and toggle changes into events or virtual calls.
 * PointerClickBase filters the click and hands it to Click, which raises either the handler's own
 * event or the blocker event shared across the world. The button and toggle bases connect to their
 * control in Awake, so a derived class that overrides Awake must call the base version to keep
 * receiving calls.
 */
#include "framework/ui/PointerClick.h"

#include "framework/core/RectTransformUtils.h"
#include "platform/engine/anim/Animator.h"
#include "platform/engine/core/GameObject.h"
#include "platform/engine/system/WorldLocal.h"
#include "platform/engine/ui/Button.h"
#include "platform/engine/ui/RectTransform.h"
#include "platform/engine/ui/Selectable.h"
#include "platform/engine/ui/Toggle.h"

namespace Korvi {

namespace {

struct BlockerEvents {
    SafeEvent<void(bool)> locked;
    SafeEvent<void()> click;
};
engine::WorldLocal<BlockerEvents> g_blocker;

// `rect` is filled in even when the pivot is left alone, since the callers store it as their own
// reference.
void PrepareControl(engine::GameObject& object, bool centerPivot, engine::Ref<engine::RectTransform>& rect) {
    if (auto* animator = object.GetComponent<engine::Animator>())
        animator->updateMode = engine::AnimatorUpdateMode::UnscaledTime;
    rect = object.GetComponent<engine::RectTransform>();
    if (centerPivot && rect.Get()) RectTransformUtils::CenterPivot(*rect.Get());
}

}  // namespace

void PointerClickBase::Awake() {
    selectable = gameObject().GetComponent<engine::Selectable>();
}

void PointerClickBase::OnPointerClick(engine::PointerEventData& data) {
    // Only a control that is present and not interactable stops the click; an object without one
    // lets it through.
    if (engine::Selectable* s = selectable.Get(); s && !s->IsInteractable()) return;
    Click(data);
}

PointerClickHandler& PointerClickHandler::OnClick(Callback<engine::PointerEventData&> action) {
    click += std::move(action);
    return *this;
}

PointerClickHandler& PointerClickHandler::OnClick(Action action) {
    // Checked before wrapping, because the lambda below would make a non-empty callback out of an
    // empty action.
    if (action.IsEmpty()) return *this;
    click += [action](engine::PointerEventData&) mutable { action(); };
    return *this;
}

void PointerClickHandler::Click(engine::PointerEventData& data) {
    click.Invoke(data);
}

SafeEvent<void(bool)>& CanvasBlocker::OnCanvasLocked() {
    return g_blocker->locked;
}

SafeEvent<void()>& CanvasBlocker::OnClick() {
    return g_blocker->click;
}

void CanvasBlocker::OnEnable() {
    g_blocker->locked.Invoke(true);
}

void CanvasBlocker::OnDisable() {
    // With no event state in this world there is nobody to tell, so the unlock is skipped.
    if (BlockerEvents* events = g_blocker.TryGet()) events->locked.Invoke(false);
}

void CanvasBlocker::Click(engine::PointerEventData&) {
    g_blocker->click.Invoke();
}

void ButtonClickHandler::Awake() {
    button = gameObject().GetComponent<engine::Button>();
    // Without a Button no click arrives, but the animator and pivot are still prepared.
    if (engine::Button* b = button.Get())
        b->onClick.Add(engine::Delegate<>::Bind<&ButtonClickHandler::OnButtonClick>(this));
    PrepareControl(gameObject(), center_pivot, rectTransform);
}

void ToggleButton::Awake() {
    toggle = gameObject().GetComponent<engine::Toggle>();
    if (engine::Toggle* t = toggle.Get())
        t->onValueChanged.Add(engine::Delegate<bool>::Bind<&ToggleButton::OnToggleValueChanged>(this));
    PrepareControl(gameObject(), center_pivot, rectTransform);
}

void ToggleButton::SetToggle(bool on) {
    if (engine::Toggle* t = toggle.Get()) t->SetIsOn(on);
}

}  // namespace Korvi
