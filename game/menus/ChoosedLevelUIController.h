#pragma once
// ChoosedLevelUIController: the lobby scene's panels: the room list, the room-creation panel and
// the password panel slide in and out over a dimming image.

#include "platform/engine/core/Component.h"
#include "platform/engine/core/Ref.h"

namespace engine {
class GameObject;
}

namespace game {

class UIPanelBase;

class ChoosedLevelUIController : public engine::Component {
public:
    // ----- scene fields -----
    engine::Ref<engine::GameObject> _fadeScreen;
    engine::Ref<UIPanelBase> _lobbyPanel;
    engine::Ref<UIPanelBase> _serverPanel;
    engine::Ref<UIPanelBase> _passwordPanel;

    // Each show switches the dimming on.
    void ShowLobbyPanel();
    void ShowServerPanel();
    void HideServerPanel();
    void HideLobbyPanel();
    void ShowPasswordPanel();
    void HidePasswordPanel();
    // Dimming off; the lobby and room-creation panels slide out.
    void HideAllPanels();
    // Bound to the back button: to the main menu.
    void MoveBackScene();

private:
    void Fade(bool on);
};

}  // namespace game
