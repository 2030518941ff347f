/*
 * Turns key presses into calls on the framework's pause switch, then copies the switch's state
 * back into the component. The fields and the menu are derived from the switch in Follow(), so a
 * change made elsewhere shows up at the next Update.
 */
#include "game/ui/Pause.h"

#include "framework/ui/PauseManager.h"
#include "game/social/GameInputChat.h"
#include "platform/engine/core/GameObject.h"
#include "platform/engine/input/Input.h"

namespace game {

void Pause::ResumeButton(bool state) {
    Korvi::PauseManager::SetPause(state);
    Follow();
}

void Pause::Update() {
    if (!GameInputChat::AnyFieldTyping()) {
        const bool paused = Korvi::PauseManager::IsPaused();
        // `paused` is read once before both tests, so a press that counts as both "Pause" and
        // Escape makes one change, not two.
        if (engine::Input::GetButtonDown("Pause") && !paused)
            Korvi::PauseManager::SetPause(true);
        else if (engine::Input::GetKeyDown(engine::KeyCode::Escape) && paused)
            Korvi::PauseManager::SetPause(false);
    }
    Follow();
}

void Pause::OnDisable() {
    // Leaving the match (or its HUD going away) never leaves the game stopped.
    if (Korvi::PauseManager::IsPaused()) Korvi::PauseManager::SetPause(false);
}

void Pause::Follow() {
    isPaused = Korvi::PauseManager::IsPaused();
    timing = isPaused ? 0.f : 1.f;
    // The menu is touched only when its state differs from the switch.
    if (engine::GameObject* m = menu.Get(); m && m->ActiveSelf() != isPaused) m->SetActive(isPaused);
}

}  // namespace game
