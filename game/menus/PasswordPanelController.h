#pragma once
// PasswordPanelController: the panel that asks for a room's password. The typed text goes to the
// server with the join, which alone knows and checks the password; a wrong-password answer turns
// the panel red and shakes it.

#include <string>
#include <vector>

#include "platform/engine/anim/Tween.h"
#include "platform/engine/core/Component.h"
#include "platform/engine/core/Ref.h"
#include "platform/engine/math/Color.h"
#include "platform/net/client/ClientEvents.h"

namespace engine {
class Button;
class GameObject;
class Image;
class InputField;
class Transform;
}  // namespace engine

namespace game {

class ServerButton;
class ServerList;
class UIPanelBase;

class PasswordPanelController : public engine::Component {
public:
    static constexpr float kColorSeconds = 0.2f;
    static constexpr float kShakeSeconds = 0.6f;

    // ----- scene fields -----
    engine::Ref<engine::Button> _joinButton;
    engine::Ref<engine::Button> _cancleButton;
    engine::Ref<UIPanelBase> _defaultMovePanel;
    engine::Ref<engine::InputField> _inputField;
    engine::Ref<engine::Transform> _panel;
    engine::Ref<engine::Image> _panelImage;
    engine::Ref<engine::GameObject> _fadeScreenPassword;
    engine::Ref<ServerList> _serverList;
    engine::Color _defaultColor = engine::Color::White();
    engine::Color _color{1.f, 0.f, 0.f, 1.f};

    // The room being asked for (listed info only), and the rows listened to.
    net::RoomInfo _roomInfo;
    std::vector<engine::Ref<ServerButton>> _serverButtons;

    // Listens to the row's password request; the row unregisters itself when destroyed.
    void AddServerButton(ServerButton& button);
    void RemoveServerButton(ServerButton& button);
    int ServerButtonCount() const;

    // Opens the panel for `room`: dimming on, the field emptied, the join button usable.
    void ShowPasswordPanel(const net::RoomInfo& room);
    // Bound to the join button: disables it and joins the room with the typed text.
    void CheackPassword();
    // Bound to cancel.
    void HidePanel();
    void ResetColor();

    // True between a join sent from the panel and the server's answer.
    bool AwaitingAnswer() const { return awaiting_; }

    void Awake() override;
    void OnDestroy() override;

private:
    void OnJoinFailed(const net::event::JoinFailed& failed);
    void WrongPassword();
    void SetJoinInteractable(bool on);

    bool awaiting_ = false;
    engine::TweenHandle colorTween_;
    engine::TweenHandle shakeTween_;
};

}  // namespace game
