#pragma once
// FullServerController: the lobby-wide player cap. Joining and creating are refused while the
// rooms of the lobby hold as many players as the cap; a warning panel says so.

#include "platform/engine/core/Component.h"
#include "platform/engine/core/Ref.h"

namespace engine {
class GameObject;
}

namespace game {

class FullServerController : public engine::Component {
public:
    // The first one created in the current world, until it is destroyed.
    static FullServerController* Instance();

    // ----- scene fields -----
    int _maxPlayers = 20;
    engine::Ref<engine::GameObject> _warningPanel;

    // The players of every room in the lobby's list add up to _maxPlayers or more. Each time it
    // trips, the screen event "SERVER_FULL" is logged.
    bool IsFullServer() const;
    void ShowWarningPanel();
    // Bound to the warning's close button.
    void HideWarningPanel();

    void Awake() override;
    void Start() override;
    void OnDestroy() override;
};

// The cap through the current world's controller; false when the scene has none.
bool LobbyIsFull();
// When the cap trips: shows its warning and returns true.
bool RefuseWhenLobbyFull();

}  // namespace game
