/*
 * Follows the client's connection state in each Update, retries after a loss and mirrors the
 * result in the lobby's controls. A loss is collected first, then the state decides whether the
 * countdown runs or is dropped, and Refresh draws the outcome last. The outage fields span several
 * attempts, so the player gets one message however many retries fail.
 */
#include "game/menus/LobbyStatus.h"

#include <algorithm>
#include <cmath>

#include "game/common/VisibleText.h"
#include "game/menus/LobbyConnection.h"
#include "game/menus/LobbyMessages.h"
#include "platform/engine/core/GameObject.h"
#include "platform/engine/core/Time.h"
#include "platform/engine/ui/Selectable.h"
#include "platform/engine/ui/Text.h"
#include "platform/net/view/NetworkClient.h"

namespace game {

void LobbyStatus::Update() {
    // Also a loss met before the lobby opened, in a match or on the main menu.
    if (const auto loss = TakeConnectionLoss()) OnLoss(*loss);
    const net::ClientState state = net::NetworkClient::Current().Client().State();
    if (state == net::ClientState::Disconnected) {
        // Covers a lobby that is disconnected without a recorded loss, where no countdown has been
        // started yet.
        if (!retryIn_) Schedule();
        // Unscaled: a paused game must not stop the lobby from coming back.
        *retryIn_ -= engine::Time::UnscaledDeltaTime();
        if (*retryIn_ <= 0.0) {
            retryIn_.reset();
            // When the attempt starts, the countdown stays empty while the client connects; a
            // later failure arrives as a loss and schedules again.
            if (!ConnectToLobby()) Schedule();
        }
    } else {
        retryIn_.reset();
        // Merely connecting does not end the outage, so the back-off keeps growing across failed
        // attempts.
        if (net::NetworkClient::Current().Client().IsConnected() && outage_) {
            outage_ = false;
            nextDelay_ = kFirstRetrySeconds;
            // Closes the box only if it still shows the outage text, leaving any newer message for
            // the player to read.
            if (LobbyMessages::Shown() == outageMessage_) LobbyMessages::Hide();
        }
    }
    Refresh();
}

void LobbyStatus::OnLoss(net::DisconnectReason reason) {
    retryIn_.reset();
    // The first failure fixes the message and the lost or unreachable wording for the whole
    // outage.
    if (!outage_) {
        outage_ = true;
        lost_ = reason == net::DisconnectReason::Timeout || reason == net::DisconnectReason::Remote;
        outageMessage_ = DisconnectText(reason);
        LobbyMessages::Show(outageMessage_);
    }
    Schedule();
}

void LobbyStatus::Schedule() {
    retryIn_ = nextDelay_;
    // The delay is used first and doubled afterwards; after 8 the doubled 16 is cut to 15.
    nextDelay_ = std::min(nextDelay_ * 2.0, kMaxRetrySeconds);
}

std::string LobbyStatus::StatusText() const {
    const net::RoomClient& client = net::NetworkClient::Current().Client();
    switch (client.State()) {
        case net::ClientState::InLobby:
            return {};
        case net::ClientState::Connecting:
        case net::ClientState::Handshaking:
            return Tr(kConnectingText);
        case net::ClientState::Joining:
        case net::ClientState::InRoom:
        case net::ClientState::Leaving:
            return Tr(kJoiningText);
        case net::ClientState::Disconnected:
            break;
    }
    if (!retryIn_) return Tr(kConnectingText);
    // Rounds up with a floor of 1: 3.2 seconds left shows 4, and 0.3 shows 1, never 0.
    const int seconds = std::max(1, static_cast<int>(std::ceil(*retryIn_)));
    return Tr(lost_ ? "Connection lost: reconnecting in " : "Server unreachable: retrying in ") +
           std::to_string(seconds) + Tr(" s...");
}

void LobbyStatus::Refresh() {
    net::NetworkClient& net = net::NetworkClient::Current();
    const bool inLobby = net.InLobby();
    if (engine::Text* status = _statusText.Get()) {
        const std::string text = StatusText();
        status->SetText(text);
        status->gameObject().SetActive(!text.empty());
    }
    // Before the lobby is reached an empty list says nothing about rooms, so the hint waits for
    // the connection.
    if (engine::GameObject* hint = _emptyHint.Get()) hint->SetActive(inLobby && net.Client().Rooms().empty());
    // Each control is changed only when its state differs, which avoids setting it again on every
    // update.
    for (const auto& ref : _needsLobby)
        if (engine::Selectable* control = ref.Get(); control && control->Interactable() != inLobby)
            control->SetInteractable(inLobby);
}

}  // namespace game
