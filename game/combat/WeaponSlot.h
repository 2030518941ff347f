#pragma once
// WeaponSlot: one weapon button of the HUD weapon bar.

#include "platform/engine/core/Component.h"
#include "platform/engine/core/Ref.h"
#include "platform/engine/math/Color.h"

namespace engine {
class Image;
}

namespace game {

class WeaponSlot : public engine::Component {
public:
    engine::Ref<engine::Image> _myImage;
    engine::Color _defaultColor{1.f, 1.f, 1.f, 1.f};
    engine::Color _secetedColor{1.f, 0.8f, 0.2f, 1.f};

    void SetDefault();
    void SetSelected();
};

}  // namespace game
