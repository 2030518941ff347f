#include "game/player/JumpButton.h"

#include "platform/engine/core/GameObject.h"
#include "platform/engine/input/Input.h"
#include "platform/engine/input/VirtualButton.h"
#include "platform/engine/ui/Button.h"

namespace game {

void JumpButton::Awake() {
    if (engine::Button* button = GetComponent<engine::Button>())
        button->onClick += engine::Delegate<>::Bind<&JumpButton::OnClick>(this);
}

void JumpButton::OnDestroy() {
    // The pending release dies with the control; let go of the button so it is not held forever.
    if (held_) engine::Input::Button(buttonName).Released();
    held_ = false;
}

void JumpButton::OnClick() {
    if (held_) return;
    StartRoutine(Hold());
}

engine::Routine JumpButton::Hold() {
    engine::Button* button = GetComponent<engine::Button>();
    if (button) button->SetInteractable(false);
    held_ = true;
    engine::Input::Button(buttonName).Pressed();
    co_yield engine::Wait::Realtime(kHoldSeconds);
    engine::Input::Button(buttonName).Released();
    held_ = false;
    if ((button = GetComponent<engine::Button>())) button->SetInteractable(true);
}

}  // namespace game
