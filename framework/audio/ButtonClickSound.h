#pragma once
// ButtonClickSound: plays the project's click sound (the settings' click_btn_sound) on every
// pointer click of its object, ignoring the listener pause, and vibrates for 20 ms.

#include "platform/engine/core/Component.h"
#include "platform/engine/ui/EventHandlers.h"

namespace Korvi {

class ButtonClickSound final : public engine::Component, public engine::IPointerClickHandler {
public:
    static constexpr long kVibrateMilliseconds = 20;
    static void Play();
    void OnPointerClick(engine::PointerEventData& data) override;
};

}  // namespace Korvi
