#include "game/ui/DisabelAndEnableTouchPad.h"

#include "game/player/TouchPad.h"
#include "platform/engine/input/Input.h"
#include "platform/engine/ui/OnScreenControls.h"

namespace game {

void DisabelAndEnableTouchPad::DisableTouchPad() {
    if (_touchPad) _touchPad->SetEnabled(false);
    ReleaseFireButton();
}

void DisabelAndEnableTouchPad::EnableTouchPad() {
    if (_touchPad) _touchPad->SetEnabled(true);
}

void DisabelAndEnableTouchPad::ReleaseFireButton() {
    engine::OnScreenButton* fire = _buttonHandler.Get();
    if (!fire) return;
    // The button's own disable clears its held flag; the forced release covers a hold that the
    // button no longer tracks.
    if (fire->IsActiveAndEnabled()) {
        fire->SetEnabled(false);
        fire->SetEnabled(true);
    }
    engine::Input::ForceRelease(fire->buttonName);
}

}  // namespace game
