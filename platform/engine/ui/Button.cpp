/*
 * Passes left clicks to Press, which raises onClick only while the button is alive, active and
 * interactable.
 */
#include "platform/engine/ui/Button.h"

namespace engine {

void Button::OnPointerClick(PointerEventData& data) {
    if (data.button != PointerButton::Left) return;
    Press();
}

void Button::Press() {
    if (!IsAlive() || !IsActiveAndEnabled() || !IsInteractable()) return;
    onClick.Invoke();
}

}  // namespace engine
