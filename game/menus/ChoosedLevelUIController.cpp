/*
 * Moves the lobby's panels over one shared dimming image, with a reference that yields no object
 * simply skipped. Hiding a single panel leaves the dimming as it is, so the backdrop stays while
 * one panel gives way to another; only HideAllPanels switches it off.
 */
#include "game/menus/ChoosedLevelUIController.h"

#include "game/common/Scenes.h"
#include "game/ui/UIPanelBase.h"
#include "platform/engine/core/GameObject.h"

namespace game {
namespace {

// The null check lets a scene leave a panel unset without every caller testing for it.
void Move(const engine::Ref<UIPanelBase>& panel, bool show) {
    if (UIPanelBase* p = panel.Get()) p->ShowHide(show);
}

}  // namespace

void ChoosedLevelUIController::Fade(bool on) {
    if (engine::GameObject* fade = _fadeScreen.Get()) fade->SetActive(on);
}

void ChoosedLevelUIController::ShowLobbyPanel() {
    Fade(true);
    Move(_lobbyPanel, true);
}

void ChoosedLevelUIController::HideLobbyPanel() {
    Move(_lobbyPanel, false);
}

void ChoosedLevelUIController::ShowServerPanel() {
    Fade(true);
    Move(_serverPanel, true);
}

void ChoosedLevelUIController::HideServerPanel() {
    Move(_serverPanel, false);
}

void ChoosedLevelUIController::ShowPasswordPanel() {
    Fade(true);
    Move(_passwordPanel, true);
}

void ChoosedLevelUIController::HidePasswordPanel() {
    Move(_passwordPanel, false);
}

void ChoosedLevelUIController::HideAllPanels() {
    Fade(false);
    Move(_lobbyPanel, false);
    Move(_serverPanel, false);
}

void ChoosedLevelUIController::MoveBackScene() {
    Korvi::SceneLoader::SwitchToScene(Korvi::Scenes::MainMenu);
}

}  // namespace game
