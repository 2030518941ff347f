#pragma once
// ServerList: the lobby's room list and room creation. The list is rebuilt from the service's
// room list on every refresh; rooms are joined from a row, at random, by name, or created with
// the creation panel's choices. Every join and creation made here ends, once the service
// reports the local player in the room, in the room's map being loaded.

#include <optional>
#include <string>
#include <vector>

#include "platform/engine/core/Component.h"
#include "platform/engine/core/Ref.h"
#include "platform/net/client/ClientEvents.h"

namespace engine {
class GameObject;
class InputField;
class Transform;
}  // namespace engine

namespace game {

class BotsInputFieldValidate;
class LevelButton;
class PasswordPanelController;
class ServerButton;

struct ServerCreateSetup {
    engine::Ref<engine::InputField> server_name_input_field;
    engine::Ref<engine::InputField> password_input_field;
};

class ServerList : public engine::Component {
public:
    // The template of a row (a ServerButton on its root).
    static constexpr const char* kServerButtonTemplate = "ServerButton";
    // The maximum players of a room until a choice is made.
    static constexpr int kDefaultMaxPlayers = 10;

    // What the player reads when a request cannot even be sent.
    static constexpr const char* kNoInternetText = "No internet connection: online play is unavailable.";
    static constexpr const char* kNotConnectedText =
        "Not connected to the room server yet: wait until the rooms are listed.";
    static constexpr const char* kNoOpenRoomText = "No open room to join: create one.";

    // ----- scene fields -----
    engine::Ref<PasswordPanelController> _passwordPanel;
    std::vector<engine::Ref<LevelButton>> _levelButtons;
    engine::Ref<engine::GameObject> _pulsObject;
    engine::Ref<BotsInputFieldValidate> _botsInput;
    engine::Ref<LevelButton> _chossedLevel;

    engine::Ref<engine::Transform> button_parent;
    std::string server_button = kServerButtonTemplate;
    std::vector<engine::Ref<ServerButton>> buttons_list;

    ServerCreateSetup server_create_setup;

    std::string map = "Squid_Game";
    int gamemode = 0;
    int max_players = kDefaultMaxPlayers;
    int max_props = 800;
    int current_props = 400;
    int max_vehicles = 100;
    int current_vehicles = 50;

    // ----- bound operations -----
    // Create: refused without internet, by the player cap (warning shown), outside the lobby; each
    // refusal, and each the server makes, is said in the message panel.
    void IsCreatedRoom();
    // Joins a random open room with space and no password; nothing when there is none.
    void JoinToRandomRoom();
    // Join by name: refused without internet and by the player cap (warning shown).
    void ConnectRoom(const std::string& name);
    void SetMap(LevelButton& button);
    void SetMap(const std::string& name);
    void SetMode(int i);
    // 0..3 give 2, 4, 8 and 12 players; other values change nothing.
    void SetMaxPlayers(int i);
    // Back to the maximum a room has before any choice.
    void SetDefaultMaxPlayers() { max_players = kDefaultMaxPlayers; }
    void SetMaxProps(const std::string& text);
    void SetMaxVehicles(const std::string& text);

    // ----- called by other code -----
    // Rebuilds the rows from the service's current room list.
    void UpdateServerList();
    // What IsCreatedRoom asks the service for: the panel's name (or "Room " + 1..9999), the
    // players, "Map", "BOTS", "GameMode"; the password travels apart, to the server only.
    net::CreateRoomOptions BuildRoomOptions() const;
    // The room quick join would take from `rooms`, in their order: open, with space, no password.
    static std::optional<std::string> PickOpenRoom(const std::vector<net::RoomInfo>& rooms);
    // The map value of a map choice's index (0 "Squid_Game", 1 "Desert", 2 "Land", 3 "Dust",
    // 4 "mansion"); none for other indices.
    static std::optional<std::string> MapOfIndex(int index);
    // Sends the join (with the typed password, if any) under the local nickname; the map loads
    // when the service confirms it. False when the request could not be sent.
    bool JoinRoomNamed(const std::string& name, const std::string& password = {});

    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    void CreateServer();
    void OnLevelChanged(LevelButton& button);
    void OnJoinedRoom();
    void OnJoinFailed(const net::event::JoinFailed& failed);
    void OnMapRoomFailed(const net::event::JoinFailed& failed);
    void ClearRows();

    // A join or creation of this list is waiting for the service's answer.
    bool joining_ = false;
    bool creating_ = false;
};

}  // namespace game
