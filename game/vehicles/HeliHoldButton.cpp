/*
 * Pairs each onPress with one onRelease: held_ changes before the event is raised, so repeated
 * downs, stray ups and buttons other than the left raise nothing.
 */
#include "game/vehicles/HeliHoldButton.h"

#include "platform/engine/ui/EventData.h"

namespace game {

void HeliHoldButton::OnPointerDown(engine::PointerEventData& data) {
    if (data.button != engine::PointerButton::Left || held_) return;
    held_ = true;
    onPress.Invoke();
}

void HeliHoldButton::OnPointerUp(engine::PointerEventData& data) {
    if (data.button != engine::PointerButton::Left || !held_) return;
    held_ = false;
    onRelease.Invoke();
}

void HeliHoldButton::OnDisable() {
    engine::UIBehaviour::OnDisable();
    if (!held_) return;
    held_ = false;
    onRelease.Invoke();
}

}  // namespace game
