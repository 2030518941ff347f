/*
 * Update works out the state anew each frame and derives both `timing` and the menu's visibility
 * from it, so a change made through ResumeButton takes effect at the next Update.
 */
#include "game/ui/Pause.h"

#include "platform/engine/core/GameObject.h"
#include "platform/engine/input/Input.h"

namespace game {

void Pause::Update() {
    bool show = false;
    // Pausing is tested first, so it wins if Escape goes down in the same frame. Pressing "Pause"
    // while already paused falls through and keeps the menu shown.
    if (engine::Input::GetButtonDown("Pause") && !isPaused) {
        isPaused = true;
        show = true;
    } else if (engine::Input::GetKeyDown(engine::KeyCode::Escape) || !isPaused) {
        isPaused = false;
    } else {
        show = true;
    }
    timing = show ? 0.f : 1.f;
    if (engine::GameObject* m = menu.Get()) m->SetActive(show);
}

}  // namespace game
