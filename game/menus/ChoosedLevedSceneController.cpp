/*
 * Runs the level-choice screen: it starts the lobby connection, refreshes the server list
 * periodically and switches between the lobby and server panels. Start launches the Refresh
 * routine and shows the lobby panel first. The panel methods do nothing when the UI reference is
 * empty.
 */
#include "game/menus/ChoosedLevedSceneController.h"

#include "framework/ads/AdsManager.h"
#include "game/menus/ChoosedLevelUIController.h"
#include "game/menus/LobbyConnection.h"
#include "game/menus/ServerList.h"
#include "platform/net/view/NetworkClient.h"

namespace game {

void ChoosedLevedSceneController::Start() {
    ConnectToLobby();
    StartRoutine(Refresh());
    Korvi::AdsManager::HideSmallBanner();
    ShowLobbyPanel();
}

engine::Routine ChoosedLevedSceneController::Refresh() {
    co_yield engine::Wait::Seconds(kFirstRefreshSeconds);
    for (;;) {
        // The reference is resolved on every round, so a list that is missing or destroyed skips
        // the update without ending the loop.
        if (ServerList* list = _serverList.Get()) list->UpdateServerList();
        co_yield engine::Wait::Seconds(kRefreshSeconds);
    }
}

void ChoosedLevedSceneController::ShowMapList() {
    if (ChoosedLevelUIController* ui = _uiController.Get()) {
        ui->HideLobbyPanel();
        ui->ShowServerPanel();
    }
}

void ChoosedLevedSceneController::ShowLobbyPanel() {
    if (ChoosedLevelUIController* ui = _uiController.Get()) {
        ui->HideServerPanel();
        ui->ShowLobbyPanel();
    }
}

void ChoosedLevedSceneController::ShowPasswordPanel() {
    if (ChoosedLevelUIController* ui = _uiController.Get()) ui->ShowServerPanel();
}

void ChoosedLevedSceneController::HidePasswordPanel() {
    if (ChoosedLevelUIController* ui = _uiController.Get()) ui->HidePasswordPanel();
}

void ChoosedLevedSceneController::Connect() {
    // Only raises the flag, and only when the network is reachable and the client is not in the
    // lobby yet; it never clears it.
    if (InternetReachable() && !net::NetworkClient::Current().InLobby()) _isConnect = true;
}

}  // namespace game
