/*
 * Polls the device's reachability in an endless routine begun at Start and hands each result to
 * the menu's UI controller.
 */
#include "game/menus/MainMenuInternetCheaker.h"

#include "game/menus/LobbyConnection.h"
#include "game/menus/MainMenuUIController.h"

namespace game {

void MainMenuInternetCheaker::Start() {
    StartRoutine(Watch());
}

engine::Routine MainMenuInternetCheaker::Watch() {
    for (;;) {
        // The look comes before the wait, so the first result does not lag by kCheckSeconds.
        Check();
        co_yield engine::Wait::Seconds(kCheckSeconds);
    }
}

void MainMenuInternetCheaker::Check() {
    MainMenuUIController* ui = _uiController.Get();
    if (!ui) return;
    if (InternetReachable())
        ui->HideNotInternet();
    else
        ui->ShowNotIngernet();
}

}  // namespace game
