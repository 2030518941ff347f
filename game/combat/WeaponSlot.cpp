/*
 * Tints the slot's image in one of two colours; without an image nothing changes.
 */
#include "game/combat/WeaponSlot.h"

#include "platform/engine/ui/Image.h"

namespace game {

void WeaponSlot::SetDefault() {
    if (_myImage) _myImage->color = _defaultColor;
}

void WeaponSlot::SetSelected() {
    if (_myImage) _myImage->color = _secetedColor;
}

}  // namespace game
