#pragma once
// DisabelAndEnableTouchPad: switches the HUD's look pad off while the player is dead and back on
// after the respawn. Switching it off zeroes the look axes (the pad's disable does), so a drag in
// progress at the moment of death does not keep turning the camera.

#include "platform/engine/core/Component.h"
#include "platform/engine/core/Ref.h"

namespace engine {
class OnScreenButton;
}

namespace game {

class TouchPad;

class DisabelAndEnableTouchPad : public engine::Component {
public:
    engine::Ref<TouchPad> _touchPad;                     // the look pad
    engine::Ref<engine::OnScreenButton> _buttonHandler;  // the fire button's handler

    // Disables the look pad and releases the fire button.
    void DisableTouchPad();
    // Enables the look pad again.
    void EnableTouchPad();
    // Releases the fire button's hold (a press in progress reads released next frame).
    void ReleaseFireButton();
};

}  // namespace game
