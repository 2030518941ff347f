/*
 * Asks for a room's password on behalf of the lobby rows and sends it with the join. Rows register
 * here, and a press on a locked one raises the event that opens the panel with that room's info.
 * CheackPassword then sends the request and sets awaiting_, which stays set until a failure
 * arrives or the panel is opened again. While it is set a second press does nothing, and only then
 * is a join failure treated as this panel's own.
 */
#include "game/menus/PasswordPanelController.h"

#include <algorithm>

#include "game/menus/ServerButton.h"
#include "game/menus/ServerList.h"
#include "game/ui/UIPanelBase.h"
#include "platform/engine/anim/Tweens.h"
#include "platform/engine/core/GameObject.h"
#include "platform/engine/core/Transform.h"
#include "platform/engine/ui/Button.h"
#include "platform/engine/ui/Image.h"
#include "platform/engine/ui/InputField.h"
#include "platform/engine/ui/UiTweens.h"
#include "platform/net/view/NetworkClient.h"

namespace game {

void PasswordPanelController::Awake() {
    net::NetworkClient::Current().joinFailed.AddUnique(
        engine::Delegate<const net::event::JoinFailed&>::Bind<&PasswordPanelController::OnJoinFailed>(this));
}

void PasswordPanelController::OnDestroy() {
    net::NetworkClient::Current().joinFailed.Remove(
        engine::Delegate<const net::event::JoinFailed&>::Bind<&PasswordPanelController::OnJoinFailed>(this));
    colorTween_.Kill();
    shakeTween_.Kill();
    // The surviving rows forget this panel, so their own OnDestroy has nothing to unregister from.
    for (const auto& ref : _serverButtons)
        if (ServerButton* row = ref.Get()) row->SetRegisteredPanel(nullptr);
    _serverButtons.clear();
}

void PasswordPanelController::AddServerButton(ServerButton& button) {
    // Rows already gone drop out here too.
    std::erase_if(_serverButtons, [](const engine::Ref<ServerButton>& r) { return !r; });
    // A row already registered is left as it is, so the list holds it once.
    for (const auto& ref : _serverButtons)
        if (ref.Get() == &button) return;
    _serverButtons.emplace_back(&button);
    button.OnNeedSetPassword.AddUnique(
        engine::Delegate<const net::RoomInfo&>::Bind<&PasswordPanelController::ShowPasswordPanel>(this));
    button.SetRegisteredPanel(this);
}

// Called from the row's OnDestroy as well, so a destroyed row leaves no entry behind.
void PasswordPanelController::RemoveServerButton(ServerButton& button) {
    button.OnNeedSetPassword.Remove(
        engine::Delegate<const net::RoomInfo&>::Bind<&PasswordPanelController::ShowPasswordPanel>(this));
    std::erase_if(_serverButtons,
                  [&button](const engine::Ref<ServerButton>& r) { return !r || r.Get() == &button; });
}

int PasswordPanelController::ServerButtonCount() const {
    return static_cast<int>(
        std::count_if(_serverButtons.begin(), _serverButtons.end(),
                      [](const engine::Ref<ServerButton>& r) { return static_cast<bool>(r); }));
}

void PasswordPanelController::ShowPasswordPanel(const net::RoomInfo& room) {
    if (engine::GameObject* fade = _fadeScreenPassword.Get()) fade->SetActive(true);
    _roomInfo = room;
    // Forgets a join sent before this opening: its late failure is ignored as long as no new join
    // has been sent.
    awaiting_ = false;
    if (engine::InputField* field = _inputField.Get()) field->SetTextWithoutNotify("");
    SetJoinInteractable(true);
    if (UIPanelBase* panel = _defaultMovePanel.Get()) panel->Show();
}

void PasswordPanelController::CheackPassword() {
    if (awaiting_) return;
    SetJoinInteractable(false);
    const std::string typed = _inputField ? _inputField->GetText() : std::string();
    ServerList* list = _serverList.Get();
    // Going through the list matters: it sets the flag without which ServerList::OnJoinedRoom
    // would not load the map. It also shows the message when the request cannot be sent.
    const bool sent = list ? list->JoinRoomNamed(_roomInfo.name, typed)
                           : net::NetworkClient::Current().JoinRoom(_roomInfo.name, typed);
    if (!sent) {
        SetJoinInteractable(true);
        return;
    }
    // The button stays disabled: the answer re-enables it on a failure, the map load follows success.
    awaiting_ = true;
}

void PasswordPanelController::HidePanel() {
    if (engine::GameObject* fade = _fadeScreenPassword.Get()) fade->SetActive(false);
    if (UIPanelBase* panel = _defaultMovePanel.Get()) panel->Hide();
}

void PasswordPanelController::ResetColor() {
    colorTween_.Kill();
    if (engine::Image* image = _panelImage.Get()) image->color = _defaultColor;
}

void PasswordPanelController::OnJoinFailed(const net::event::JoinFailed& failed) {
    // The client raises this event for joins begun elsewhere too, such as from a row without a
    // password, and those must not touch the panel.
    if (!awaiting_) return;
    awaiting_ = false;
    if (failed.code == net::msg::ErrorCode::WrongPassword)
        WrongPassword();
    else
        SetJoinInteractable(true);
}

void PasswordPanelController::WrongPassword() {
    // Two yoyo loops of 0.2 seconds take the image to _color and back to the colour it started
    // from, 0.4 seconds in all, so the flash ends within the 0.6 second shake.
    colorTween_.Kill();
    if (engine::Image* image = _panelImage.Get())
        colorTween_ = engine::UiTweens::ColorTo(*image, _color, kColorSeconds)
                          .SetEase(engine::Ease::Linear)
                          .SetLoops(2, engine::LoopType::Yoyo);
    engine::Transform* panel = _panel.Get();
    if (!panel) {
        // With nothing to shake there is no completion callback to give the button back, so it is
        // done here.
        SetJoinInteractable(true);
        return;
    }
    // Passing true finishes the old shake instead of freezing it, so the new one starts from the
    // panel's resting place and offsets do not add up.
    shakeTween_.Kill(true);
    // The callback may run after this component is gone, so it holds a Ref and checks it rather
    // than using a bare this.
    engine::Ref<PasswordPanelController> self(this);
    shakeTween_ =
        engine::Tweens::ShakePosition(*panel, kShakeSeconds, 2.f, 10, 90.f, true).OnComplete([self] {
            if (PasswordPanelController* p = self.Get()) p->SetJoinInteractable(true);
        });
}

void PasswordPanelController::SetJoinInteractable(bool on) {
    if (engine::Button* join = _joinButton.Get()) join->SetInteractable(on);
}

}  // namespace game
