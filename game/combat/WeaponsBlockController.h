#pragma once
// WeaponsBlockController: the HUD weapon bar; highlights the selected slot.

#include <vector>

#include "platform/engine/core/Component.h"
#include "platform/engine/core/Ref.h"

namespace game {

class WeaponSlot;

class WeaponsBlockController : public engine::Component {
public:
    std::vector<engine::Ref<WeaponSlot>> _weaponSlot;
    engine::Ref<WeaponSlot> _startSelectImage;

    // Every slot to its default colour.
    void HideSelectedImage();
    // Every slot to default, then the start slot selected.
    void ResetStartImage();
    // Every slot to default, then slot `index` selected; an index outside the bar only clears.
    // Returns whether a slot was selected.
    bool SelectSlot(int index);
};

}  // namespace game
