/*
 * Gives buttons plain actions: loading a scene by build index and showing or hiding a panel.
 */
#include "game/ui/ButtonManager.h"

#include <string>

#include "platform/engine/core/GameObject.h"
#include "platform/engine/scene/SceneManager.h"
#include "platform/engine/system/Log.h"

namespace game {

bool ButtonManager::LoadLevel(int n) {
    // The sign is tested first, so a negative index never reaches the build list lookup.
    if (n < 0 || engine::SceneManager::BuildSceneName(n).empty()) {
        engine::Log::Warning("ButtonManager: no scene with build index " + std::to_string(n));
        return false;
    }
    return engine::SceneManager::LoadScene(n).IsValid();
}

void ButtonManager::ShowPanel(engine::GameObject* o) {
    if (o) o->SetActive(true);
}

void ButtonManager::HidePanel(engine::GameObject* o) {
    if (o) o->SetActive(false);
}

}  // namespace game
