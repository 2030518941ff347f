/*
 * Runs the lobby: it builds the room rows, collects the settings for a new room, and sends creates
 * and joins. A request that was sent sets joining_, and creating_ tells a create from a join; the
 * client's later joined or failed event reads these flags to load the map or word the message.
 * Requests can also be refused on the spot, and then the flags stay as they were. Rows and the
 * password panel come in through JoinRoomNamed, while the menu's own create, random and by-name
 * actions check the lobby's player cap first.
 */
#include "game/menus/ServerList.h"

#include <algorithm>

#include "framework/core/Utils.h"
#include "game/common/MyUtils.h"
#include "game/common/Nickname.h"
#include "game/common/PropiertiesKeys.h"
#include "game/match/MapRoom.h"
#include "game/menus/BotsInputFieldValidate.h"
#include "game/menus/FullServerController.h"
#include "game/menus/LevelButton.h"
#include "game/menus/LobbyConnection.h"
#include "game/menus/LobbyMessages.h"
#include "game/menus/PasswordPanelController.h"
#include "game/menus/ServerButton.h"
#include "platform/engine/anim/Tweens.h"
#include "platform/engine/core/GameObject.h"
#include "platform/engine/core/Transform.h"
#include "platform/engine/math/Random.h"
#include "platform/engine/scene/Templates.h"
#include "platform/engine/system/Log.h"
#include "platform/engine/ui/InputField.h"
#include "platform/net/view/NetworkClient.h"

namespace game {
namespace {

// Length of one half of the pulse: with two yoyo loops the highlight grows to 1.15 and shrinks
// back in 0.5 seconds.
constexpr float kPulseSeconds = 0.25f;
constexpr float kPulseScale = 1.15f;

net::NetworkClient& Net() {
    return net::NetworkClient::Current();
}

// An unassigned field reads as empty text, which BuildRoomOptions treats like a field left blank.
std::string FieldText(const engine::Ref<engine::InputField>& field) {
    return field ? field->GetText() : std::string();
}

// Says why a request was not even sent; false for the caller to return.
bool Refuse(const char* why) {
    LobbyMessages::Show(why);
    return false;
}

}  // namespace

// The strings are also the room's map value, which ServerButton compares exactly with its picture
// names, so a changed spelling here must be changed there too. An index outside 0 to 4 gives
// nothing.
std::optional<std::string> ServerList::MapOfIndex(int index) {
    switch (index) {
        case 0:
            return std::string("Squid_Game");
        case 1:
            return std::string("Desert");
        case 2:
            return std::string("Land");
        case 3:
            return std::string("Dust");
        case 4:
            return std::string("mansion");
        default:
            return std::nullopt;
    }
}

// Takes the first room that fits; the randomness comes from the caller's shuffle. Given a full
// 8/8, a locked 3/8 and an open 5/8, it returns the third. Locked rooms are passed over because
// this path has no password to send.
std::optional<std::string> ServerList::PickOpenRoom(const std::vector<net::RoomInfo>& rooms) {
    for (const net::RoomInfo& room : rooms)
        if (room.open && room.playerCount < room.maxPlayers && !room.HasPassword()) return room.name;
    return std::nullopt;
}

void ServerList::Start() {
    UseLocalNickname();
    if (!_levelButtons.empty()) _chossedLevel = _levelButtons.front();
    net::NetworkClient& net = Net();
    // These listeners last from Start to OnDestroy, unlike the level buttons' ones, so disabling
    // the list while a request is pending does not lose its answer.
    net.joinedRoom.AddUnique(engine::Delegate<>::Bind<&ServerList::OnJoinedRoom>(this));
    net.joinFailed.AddUnique(
        engine::Delegate<const net::event::JoinFailed&>::Bind<&ServerList::OnJoinFailed>(this));
    OnPlayMapInRoomFailed().AddUnique(
        engine::Delegate<const net::event::JoinFailed&>::Bind<&ServerList::OnMapRoomFailed>(this));
}

void ServerList::OnEnable() {
    for (const auto& ref : _levelButtons)
        if (LevelButton* b = ref.Get())
            b->OnChangeLevel.AddUnique(
                engine::Delegate<LevelButton&>::Bind<&ServerList::OnLevelChanged>(this));
}

void ServerList::OnDisable() {
    for (const auto& ref : _levelButtons)
        if (LevelButton* b = ref.Get())
            b->OnChangeLevel.Remove(engine::Delegate<LevelButton&>::Bind<&ServerList::OnLevelChanged>(this));
}

void ServerList::OnDestroy() {
    net::NetworkClient& net = Net();
    net.joinedRoom.Remove(engine::Delegate<>::Bind<&ServerList::OnJoinedRoom>(this));
    net.joinFailed.Remove(
        engine::Delegate<const net::event::JoinFailed&>::Bind<&ServerList::OnJoinFailed>(this));
    OnPlayMapInRoomFailed().Remove(
        engine::Delegate<const net::event::JoinFailed&>::Bind<&ServerList::OnMapRoomFailed>(this));
}

// Destroying a row's object also unregisters it from the password panel, through
// ServerButton::OnDestroy.
void ServerList::ClearRows() {
    for (const auto& ref : buttons_list)
        if (ServerButton* row = ref.Get()) engine::Destroy(&row->gameObject());
    buttons_list.clear();
}

void ServerList::UpdateServerList() {
    // A copy: building rows runs their Awake, which must not see the list change under it.
    const std::vector<net::RoomInfo> rooms = Net().Client().Rooms();
    ClearRows();
    engine::Transform* parent = button_parent.Get();
    for (const net::RoomInfo& room : rooms) {
        engine::GameObject* object = engine::Templates::Instantiate(server_button, parent, false);
        // One template serves all rooms, so a failure here would repeat for the rest: the loop
        // stops and the rows already built stay.
        if (!object) return;
        ServerButton* row = object->GetComponent<ServerButton>();
        if (!row) {
            engine::Destroy(object);
            engine::Log::Error("lobby: the row template has no ServerButton");
            return;
        }
        buttons_list.emplace_back(row);
        if (PasswordPanelController* panel = _passwordPanel.Get()) panel->AddServerButton(*row);
        engine::Transform& t = object->transform();
        // Puts the new row behind the first two children and ahead of earlier rows. With children
        // X and Y in place, rooms A, B and C end up as X, Y, C, B, A.
        if (parent && parent->ChildCount() > 1) t.SetSiblingIndex(2);
        t.SetLocalScale({1.f, 1.f, 1.f});
        t.SetLocalPosition({0.f, 0.f, 0.f});
        row->SetupInfo(room, *this);
    }
}

net::CreateRoomOptions ServerList::BuildRoomOptions() const {
    net::CreateRoomOptions options;
    // The clamp comes before the narrowing cast, which would wrap: 70000 becomes 65535 here
    // instead of 4464, and a negative number becomes 0.
    options.maxPlayers = static_cast<std::uint16_t>(std::clamp(max_players, 0, 65535));
    options.properties.Set(PropiertiesKeys::MapKey, net::Value(map));
    const BotsInputFieldValidate* bots = _botsInput.Get();
    options.properties.Set(PropiertiesKeys::Bots,
                           net::Value(static_cast<std::int32_t>(bots ? bots->ValueInInput() : 0)));
    options.properties.Set(PropiertiesKeys::GameMode, net::Value(static_cast<std::int32_t>(gamemode)));
    // The server keeps the password and lists only that there is one (the "pass" lobby key).
    options.password = FieldText(server_create_setup.password_input_field);
    // The rows read the map from the listed properties to choose their picture, so its key has to
    // be among these. The bot count and game mode are set on the room but not listed.
    options.lobbyKeys = {PropiertiesKeys::MapKey, PropiertiesKeys::Password};
    options.name = FieldText(server_create_setup.server_name_input_field);
    if (options.name.empty()) options.name = "Room " + std::to_string(MyUtils::Rng().Range(1, 10000));
    return options;
}

// Checks the device, then the player cap, then the lobby connection, and shows one message for the
// first that fails.
void ServerList::IsCreatedRoom() {
    if (!InternetReachable()) {
        Refuse(kNoInternetText);
        return;
    }
    if (RefuseWhenLobbyFull()) return;
    if (!Net().InLobby()) {
        Refuse(kNotConnectedText);
        return;
    }
    CreateServer();
}

void ServerList::CreateServer() {
    UseLocalNickname();
    if (!Net().CreateRoom(BuildRoomOptions())) {
        Refuse(kNotConnectedText);
        return;
    }
    // Set only once the request has gone out, so a refused create does not leave the list waiting
    // for an answer.
    joining_ = true;
    creating_ = true;
}

void ServerList::JoinToRandomRoom() {
    if (RefuseWhenLobbyFull()) return;
    std::vector<net::RoomInfo> rooms = Net().Client().Rooms();
    // Shuffled because PickOpenRoom takes the first match; unshuffled, the same listed room would
    // fill up first.
    const std::vector<net::RoomInfo> shuffled = Korvi::Utils::Shuffle(rooms);
    if (const auto name = PickOpenRoom(shuffled))
        JoinRoomNamed(*name);
    else
        Refuse(Net().InLobby() ? kNoOpenRoomText : kNotConnectedText);
}

// Adds the reachability and player cap checks that JoinRoomNamed leaves out.
void ServerList::ConnectRoom(const std::string& name) {
    if (!InternetReachable()) {
        Refuse(kNoInternetText);
        return;
    }
    if (RefuseWhenLobbyFull()) return;
    JoinRoomNamed(name);
}

// True means the request was sent, not that the room was joined; the outcome comes through
// OnJoinedRoom or OnJoinFailed. The password panel relies on false to enable its button again.
bool ServerList::JoinRoomNamed(const std::string& name, const std::string& password) {
    UseLocalNickname();
    if (!Net().JoinRoom(name, password)) return Refuse(kNotConnectedText);
    joining_ = true;
    creating_ = false;
    return true;
}

void ServerList::OnJoinedRoom() {
    // The join itself proves the connection: the map is loaded whatever the device reports.
    if (!joining_) return;
    // Cleared before loading, so another joined event without a new request does not load the map
    // again.
    joining_ = false;
    LoadRoomMap();
}

void ServerList::OnJoinFailed(const net::event::JoinFailed& failed) {
    // A start straight into a map makes its own joins and creates, and its first join is refused
    // when it is the first player: it reports only when it gives up (OnMapRoomFailed).
    if (!joining_ && !creating_ && PlayingMapInRoom()) return;
    // The list goes on refreshing; the password panel also shakes on a wrong password.
    LobbyMessages::Show(JoinFailedText(failed, creating_));
    // The flags are cleared after the message because its wording depends on creating_.
    joining_ = false;
    creating_ = false;
}

// Passes true so that the failure is worded as that of a create, whichever request was refused
// last.
void ServerList::OnMapRoomFailed(const net::event::JoinFailed& failed) {
    LobbyMessages::Show(JoinFailedText(failed, true));
}

void ServerList::SetMap(LevelButton& button) {
    if (engine::GameObject* pulse = _pulsObject.Get()) {
        engine::Transform& t = pulse->transform();
        // Finishing the old pulse brings the scale back first. A yoyo returns to the scale it
        // started from, so one begun at 1.1 would leave the highlight at 1.1, and quick presses
        // would make it grow.
        engine::Tweens::Kill(t, true);
        engine::Tweens::Scale(t, kPulseScale, kPulseSeconds)
            .SetLoops(2, engine::LoopType::Yoyo)
            .SetUnscaledTime();
    }
    _chossedLevel = engine::Ref<LevelButton>(&button);
    // The highlight marks the chosen map: it sits on that map's button.
    if (engine::GameObject* pulse = _pulsObject.Get())
        if (&pulse->transform() != &button.transform())
            pulse->transform().SetParent(&button.transform(), false);
    // A button whose index has no map leaves the previous map in place.
    if (const auto value = MapOfIndex(button.Index())) map = *value;
}

void ServerList::OnLevelChanged(LevelButton& button) {
    SetMap(button);
}

void ServerList::SetMap(const std::string& name) {
    map = name;
}

void ServerList::SetMode(int i) {
    gamemode = i;
}

// Takes a position in the list of choices, not a player count: 2 gives 8 players. A position
// outside 0 to 3 keeps the current setting.
void ServerList::SetMaxPlayers(int i) {
    constexpr int kChoices[] = {2, 4, 8, 12};
    if (i >= 0 && i < 4) max_players = kChoices[i];
}

// Text that does not parse as a whole number counts as 0, and a number above max_props is cut down
// to it.
void ServerList::SetMaxProps(const std::string& text) {
    current_props = std::clamp(ParseWholeNumber(text).value_or(0), 0, max_props);
}

// Follows the same rule as SetMaxProps, with max_vehicles as the upper bound.
void ServerList::SetMaxVehicles(const std::string& text) {
    current_vehicles = std::clamp(ParseWholeNumber(text).value_or(0), 0, max_vehicles);
}

}  // namespace game
