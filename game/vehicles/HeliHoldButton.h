#pragma once
// HeliHoldButton: a button of the helicopter's control panel. It raises onPress when a pointer
// presses it and onRelease when that pointer lets go, and also when the button is switched off
// while held (the panel hides when the pilot gets out), so no flag stays set behind its back.

#include "platform/engine/core/Delegate.h"
#include "platform/engine/ui/EventHandlers.h"
#include "platform/engine/ui/UIBehaviour.h"

namespace game {

class HeliHoldButton : public engine::UIBehaviour,
                       public engine::IPointerDownHandler,
                       public engine::IPointerUpHandler {
public:
    engine::Event<> onPress;
    engine::Event<> onRelease;

    bool IsHeld() const { return held_; }

    void OnPointerDown(engine::PointerEventData& data) override;
    void OnPointerUp(engine::PointerEventData& data) override;
    void OnDisable() override;

private:
    bool held_ = false;
};

}  // namespace game
