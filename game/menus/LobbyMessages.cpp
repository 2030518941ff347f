#include "game/menus/LobbyMessages.h"

#include "platform/engine/core/GameObject.h"
#include "platform/engine/system/Log.h"
#include "platform/engine/system/WorldLocal.h"
#include "platform/engine/ui/Text.h"

namespace game {
namespace {

struct MessagesState {
    engine::Ref<LobbyMessages> instance;
    std::string waiting;
};
engine::WorldLocal<MessagesState> g_messages;

}  // namespace

void LobbyMessages::Awake() {
    MessagesState& s = g_messages.Get();
    s.instance = engine::Ref<LobbyMessages>(this);
    if (!s.waiting.empty()) {
        Display(s.waiting);
        s.waiting.clear();
    } else if (engine::GameObject* panel = _panel.Get()) {
        panel->SetActive(false);
    }
}

void LobbyMessages::OnDestroy() {
    MessagesState& s = g_messages.Get();
    if (s.instance.Get() == this) s.instance = {};
}

void LobbyMessages::Display(const std::string& text) {
    if (engine::Text* label = _text.Get()) label->SetText(text);
    if (engine::GameObject* panel = _panel.Get()) panel->SetActive(true);
}

void LobbyMessages::HidePanel() {
    if (engine::GameObject* panel = _panel.Get()) panel->SetActive(false);
}

void LobbyMessages::Show(const std::string& text) {
    engine::Log::Warning("lobby: " + text);
    MessagesState& s = g_messages.Get();
    if (LobbyMessages* messages = s.instance.Get())
        messages->Display(text);
    else
        s.waiting = text;
}

void LobbyMessages::Hide() {
    MessagesState& s = g_messages.Get();
    s.waiting.clear();
    if (LobbyMessages* messages = s.instance.Get()) messages->HidePanel();
}

std::string LobbyMessages::Shown() {
    const LobbyMessages* messages = g_messages.Get().instance.Get();
    if (!messages) return {};
    const engine::GameObject* panel = messages->_panel.Get();
    const engine::Text* label = messages->_text.Get();
    if (!panel || !label || !panel->ActiveSelf()) return {};
    return label->GetText();
}

std::string DisconnectText(net::DisconnectReason reason) {
    switch (reason) {
        case net::DisconnectReason::ConnectFailed:
            return "Cannot reach the room server: it does not answer. Is it running?";
        case net::DisconnectReason::Refused:
            return "The room server refused the connection: it is full or takes no players now.";
        case net::DisconnectReason::Timeout:
            return "Connection lost: the room server stopped answering.";
        case net::DisconnectReason::Remote:
            return "Connection lost: the room server closed the connection.";
        case net::DisconnectReason::Local:
            break;
    }
    return "Disconnected from the room server.";
}

std::string JoinFailedText(const net::event::JoinFailed& failed, bool creating) {
    using net::msg::ErrorCode;
    switch (failed.code) {
        case ErrorCode::WrongPassword:
            return "Wrong password: check it and try again.";
        case ErrorCode::RoomFull:
            return "This room is full: choose another one.";
        case ErrorCode::RoomNotFound:
            return "This room is gone: choose another one.";
        case ErrorCode::RoomClosed:
            return "This room takes no players now.";
        case ErrorCode::NameTaken:
            return "A room with this name exists already: choose another name.";
        case ErrorCode::NoRoomAvailable:
            return "No open room to join: create one.";
        case ErrorCode::ServerFull:
            return creating ? "The server has no space for another room: try again later."
                            : "The server is full: try again later.";
        case ErrorCode::RateLimited:
            return "Too many requests: wait a moment and try again.";
        default:
            break;
    }
    std::string text = creating ? "The room could not be created" : "The room could not be joined";
    if (!failed.text.empty()) text += " (" + failed.text + ")";
    return text + ".";
}

}  // namespace game
