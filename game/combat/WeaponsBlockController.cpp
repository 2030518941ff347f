/*
 * Highlighting resets each slot in _weaponSlot first and then lights one, so no earlier choice has
 * to be remembered.
 */
#include "game/combat/WeaponsBlockController.h"

#include "game/combat/WeaponSlot.h"

namespace game {

void WeaponsBlockController::HideSelectedImage() {
    for (const engine::Ref<WeaponSlot>& slot : _weaponSlot)
        if (slot) slot->SetDefault();
}

void WeaponsBlockController::ResetStartImage() {
    HideSelectedImage();
    if (_startSelectImage) _startSelectImage->SetSelected();
}

bool WeaponsBlockController::SelectSlot(int index) {
    HideSelectedImage();
    if (index < 0 || index >= static_cast<int>(_weaponSlot.size())) return false;
    WeaponSlot* slot = _weaponSlot[static_cast<std::size_t>(index)].Get();
    // An empty entry also leaves the bar cleared and reports false.
    if (!slot) return false;
    slot->SetSelected();
    return true;
}

}  // namespace game
