/*
 * Keeps hover, press and selection flags from events and turns them into one state that picks the
 * tint. Each handler changes its flag and calls UpdateVisual, which asks CurrentState and colours
 * the target graphic. Selection goes through the event system: requests are sent there, and
 * selected_ changes only in OnSelect and OnDeselect.
 */
#include "platform/engine/ui/Selectable.h"

#include "platform/engine/core/GameObject.h"
#include "platform/engine/ui/CanvasGroup.h"
#include "platform/engine/ui/EventSystem.h"
#include "platform/engine/ui/Graphic.h"

namespace engine {

// Gives up the selection when switched off, but only if the event system still names this object,
// so another control's selection is not cleared.
void Selectable::SetInteractable(bool interactable) {
    interactable_ = interactable;
    if (!interactable && selected_) {
        if (EventSystem* es = EventSystem::Current(); es && es->CurrentSelectedGameObject() == &gameObject())
            es->SetSelectedGameObject(nullptr);
    }
    UpdateVisual();
}

bool Selectable::IsInteractable() const {
    return interactable_ && CanvasGroup::AllowsInteraction(gameObject());
}

// The order of the tests is the priority: a control that is pressed, selected and hovered shows as
// Pressed, and after release as Selected rather than Highlighted.
SelectionState Selectable::CurrentState() const {
    if (!IsInteractable()) return SelectionState::Disabled;
    if (pointerDown_) return SelectionState::Pressed;
    if (selected_) return SelectionState::Selected;
    if (pointerInside_) return SelectionState::Highlighted;
    return SelectionState::Normal;
}

void Selectable::Select() {
    if (EventSystem* es = EventSystem::Current()) es->SetSelectedGameObject(&gameObject());
}

void Selectable::OnPointerEnter(PointerEventData&) {
    pointerInside_ = true;
    UpdateVisual();
}

void Selectable::OnPointerExit(PointerEventData&) {
    pointerInside_ = false;
    UpdateVisual();
}

void Selectable::OnPointerDown(PointerEventData& data) {
    if (data.button != PointerButton::Left) return;
    if (IsInteractable() && data.eventSystem) data.eventSystem->SetSelectedGameObject(&gameObject());
    // Recorded even when not interactable; Disabled hides it, and a control enabled while still
    // held then shows as Pressed.
    pointerDown_ = true;
    UpdateVisual();
}

void Selectable::OnPointerUp(PointerEventData& data) {
    if (data.button != PointerButton::Left) return;
    pointerDown_ = false;
    UpdateVisual();
}

void Selectable::OnSelect(BaseEventData&) {
    selected_ = true;
    UpdateVisual();
}

void Selectable::OnDeselect(BaseEventData&) {
    selected_ = false;
    UpdateVisual();
}

void Selectable::OnEnable() {
    UpdateVisual();
}

// Leaves selected_ as it is, since that flag follows the event system and not the pointer.
void Selectable::OnDisable() {
    // No exit or up events reach a disabled control: forget the pointer.
    pointerInside_ = false;
    pointerDown_ = false;
    UpdateVisual();
}

void Selectable::LateUpdate() {
    UpdateVisual();
}

Graphic* Selectable::Target() const {
    if (Graphic* g = targetGraphic.Get()) return g;
    return GetComponent<Graphic>();
}

// With the transition set to None the graphic keeps whatever tint it had last.
void Selectable::UpdateVisual() {
    if (transition != Transition::ColorTint) return;
    Graphic* g = Target();
    if (!g) return;
    Color tint = colors.normalColor;
    switch (CurrentState()) {
        case SelectionState::Normal:
            break;
        case SelectionState::Highlighted:
            tint = colors.highlightedColor;
            break;
        case SelectionState::Pressed:
            tint = colors.pressedColor;
            break;
        case SelectionState::Selected:
            tint = colors.selectedColor;
            break;
        case SelectionState::Disabled:
            tint = colors.disabledColor;
            break;
    }
    const float m = colors.colorMultiplier;
    // The multiplier scales alpha too, so 0.5 also halves the opacity.
    g->SetTint(Color(tint.r * m, tint.g * m, tint.b * m, tint.a * m));
}

}  // namespace engine
