/*
 * Shows one listed room as a row and handles the press on it. SetupInfo copies the room's info and
 * fills the texts, picture and lock from it; JoinRoom later decides from that same copy, so its
 * answer is as old as the last SetupInfo. A locked room is passed to the password panel through an
 * event, while others are joined through the list. When destroyed, the row takes itself off the
 * panel it was registered with.
 */
#include "game/menus/ServerButton.h"

#include "game/common/PropiertiesKeys.h"
#include "game/common/VisibleText.h"
#include "game/menus/LobbyConnection.h"
#include "game/menus/LobbyMessages.h"
#include "game/menus/PasswordPanelController.h"
#include "game/menus/ServerList.h"
#include "platform/engine/core/GameObject.h"
#include "platform/engine/system/Log.h"
#include "platform/engine/ui/Image.h"
#include "platform/engine/ui/Text.h"
#include "platform/net/view/NetworkClient.h"

namespace game {
namespace {

// A room name is another player's text: control characters become spaces before it is logged.
std::string Printable(std::string text) {
    // The cast keeps non-ASCII text intact: where char is signed, a UTF-8 byte such as 0xD0 is -48
    // and would otherwise count as below 0x20.
    for (char& c : text)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = ' ';
    return text;
}

}  // namespace

void ServerButton::SetupInfo(const net::RoomInfo& info, ServerList& sl) {
    room_info = info;
    server_list = engine::Ref<ServerList>(&sl);
    if (engine::Text* name = room_name_text.Get()) name->SetText(info.name);

    // A room without a map value, or with one that is not a string, leaves map null. No picture
    // then matches and the image keeps the colour it had.
    const net::Value* mapValue = info.listed.Find(PropiertiesKeys::MapKey);
    const std::string* map = mapValue ? mapValue->TryGet<std::string>() : nullptr;
    const ServerImageLevelSO* picture = nullptr;
    for (const ServerImageLevelSO& level : _levelImages)
        if (map && level.Name() == *map) {
            picture = &level;
            break;
        }
    if (picture) {
        if (engine::Image* back = _backLevelImage.Get()) back->color = picture->LevelSprite();
    } else {
        engine::Log::Error("Имя не совпадает имя = " + Printable(info.name));
    }

    if (engine::Text* players = players_text.Get())
        players->SetText(std::to_string(info.playerCount) + "/" + std::to_string(info.maxPlayers));
    if (engine::GameObject* icon = password_icon.Get()) icon->SetActive(info.HasPassword());
    if (engine::Text* label = Button_text.Get())
        label->SetText(Tr(info.playerCount < info.maxPlayers ? "Join" : "Full"));
}

// The checks run from the connection to the room, and the first that fails ends the press with its
// own message or panel.
void ServerButton::JoinRoom() {
    if (!InternetReachable()) {
        LobbyMessages::Show(ServerList::kNoInternetText);
        return;
    }
    net::NetworkClient& net = net::NetworkClient::Current();
    if (!net.InLobby()) {
        // Starts the connection but does not remember the press: the player has to press again
        // once in the lobby.
        ConnectToLobby();
        LobbyMessages::Show(ServerList::kNotConnectedText);
        return;
    }
    // Stands before the player count check, so a locked room opens the password panel even when it
    // is listed as full.
    if (room_info.HasPassword()) {
        OnNeedSetPassword.Invoke(room_info);
        return;
    }
    // Saves a request that the listed numbers already rule out, such as 8 of 8. A room that filled
    // up since is refused by the server instead.
    if (room_info.playerCount >= room_info.maxPlayers) {
        LobbyMessages::Show(JoinFailedText({net::msg::ErrorCode::RoomFull, {}}, false));
        return;
    }
    // The list marks the join as its own and loads the map when it succeeds.
    if (ServerList* list = server_list.Get())
        list->JoinRoomNamed(room_info.name);
    else
        net.JoinRoom(room_info.name);
}

void ServerButton::SetRegisteredPanel(PasswordPanelController* panel) {
    panel_ = engine::Ref<PasswordPanelController>(panel);
}

void ServerButton::OnDestroy() {
    if (PasswordPanelController* panel = panel_.Get()) panel->RemoveServerButton(*this);
    panel_ = {};
}

}  // namespace game
