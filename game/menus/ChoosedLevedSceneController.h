#pragma once
// ChoosedLevedSceneController: starts the lobby scene: connects to the room service, refreshes
// the room list every second and switches between the lobby's panels.

#include "platform/engine/core/Component.h"
#include "platform/engine/core/Ref.h"
#include "platform/engine/routine/Routine.h"

namespace game {

class ChoosedLevelUIController;
class ServerList;

class ChoosedLevedSceneController : public engine::Component {
public:
    static constexpr double kFirstRefreshSeconds = 0.2;
    static constexpr double kRefreshSeconds = 1.0;

    // ----- scene fields -----
    engine::Ref<ChoosedLevelUIController> _uiController;
    engine::Ref<ServerList> _serverList;
    bool _isConnect = false;

    // ----- bound operations -----
    // The room-creation panel instead of the room list, and back.
    void ShowMapList();
    void ShowLobbyPanel();
    void ShowPasswordPanel();
    void HidePasswordPanel();
    // Records that a connection is wanted when there is internet and the peer is not in the lobby.
    void Connect();

    void Start() override;

private:
    engine::Routine Refresh();
};

}  // namespace game
