/*
 * Drives a small state machine that brings the client into the room named after a map and then
 * loads that map. PlayMapInRoom stores the request and subscribes the handlers; the lobby and
 * scene-change handlers both lead to TryJoin, which sends the join once its conditions hold. A
 * refusal goes to OnJoinFailed, which alternates between creating and joining until the attempts
 * run out. OnJoinedRoom clears the request and loads the level. A non-empty map in the shared
 * state means a request is under way, and the handlers ignore network events without one.
 */
#include "game/match/MapRoom.h"

#include <cctype>

#include "game/common/NetworkNames.h"
#include "game/common/PropiertiesKeys.h"
#include "platform/engine/scene/SceneManager.h"
#include "platform/engine/system/Log.h"
#include "platform/engine/system/WorldLocal.h"
#include "platform/net/view/NetworkClient.h"

namespace game {
namespace {

// Join, create, join again: two clients that start together may both find no room, and one
// create then fails; beyond that something else is wrong.
constexpr int kMaxAttempts = 3;

struct MapRoomState {
    engine::Event<const net::event::JoinFailed&> failed;
    std::string map;
    std::string afterScene;
    // Set while a join is still owed; TryJoin clears it as it sends, so a later scene change
    // cannot send a second one.
    bool armed = false;
    bool subscribed = false;
    // Tells OnJoinFailed whether the refused request was a create (join next) or a join (create
    // next).
    bool creating = false;
    int attempts = 0;
    int bots = 0;
};
engine::WorldLocal<MapRoomState> g_mapRoom;

net::NetworkClient& Net() {
    return net::NetworkClient::Current();
}

bool SceneReady() {
    const MapRoomState& s = g_mapRoom.Get();
    return s.afterScene.empty() || engine::SceneManager::GetActiveScene().Name() == s.afterScene;
}

// Called from several events because lobby entry and the awaited scene can come in either order;
// whichever arrives last passes the test.
void TryJoin() {
    MapRoomState& s = g_mapRoom.Get();
    if (!s.armed || !Net().InLobby() || !SceneReady()) return;
    s.armed = false;
    s.creating = false;
    ++s.attempts;
    Net().JoinRoom(s.map);
}

void OnJoinFailed(const net::event::JoinFailed& failed) {
    MapRoomState& s = g_mapRoom.Get();
    if (s.map.empty()) return;
    // With a limit of 3: the first join makes attempts 1, its refusal makes it 2 and creates, the
    // next refusal makes it 3 and joins again, and a third refusal ends here.
    if (s.attempts >= kMaxAttempts) {
        engine::Log::Error("game: could not enter the room of map '" + s.map + "': " + failed.text);
        // Cleared before the event is raised, so listeners already see PlayingMapInRoom as false.
        s.map.clear();
        s.armed = false;
        s.failed.Invoke(failed);
        return;
    }
    ++s.attempts;
    if (s.creating) {
        // Someone created it meanwhile.
        s.creating = false;
        Net().JoinRoom(s.map);
        return;
    }
    net::CreateRoomOptions options;
    options.name = s.map;
    options.properties.Set(PropiertiesKeys::MapKey, net::Value(s.map));
    // Straight into a map asks for the bots set here (none unless set); the lobby's rooms carry
    // the count the player chose.
    options.properties.Set(PropiertiesKeys::Bots, net::Value(std::int32_t{s.bots}));
    options.lobbyKeys = {PropiertiesKeys::MapKey};
    s.creating = true;
    Net().CreateRoom(options);
}

void OnJoinedRoom() {
    MapRoomState& s = g_mapRoom.Get();
    if (s.map.empty()) return;
    // The name is moved out and the state reset before LoadLevel, so the scene change it causes
    // finds nothing armed.
    const std::string map = std::move(s.map);
    s.map.clear();
    s.afterScene.clear();
    s.armed = false;
    s.creating = false;
    s.attempts = 0;
    s.bots = 0;
    Net().LoadLevel(map);
}

constexpr const char* kMapScenes[] = {names::kDesert, names::kSquidGame, names::kLand, names::kDust,
                                      names::kMansion};

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    // The cast matters: std::tolower is undefined for negative char values other than EOF.
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

void OnLobby() {
    MapRoomState& s = g_mapRoom.Get();
    if (s.map.empty()) return;
    s.armed = true;
    TryJoin();
}

void OnActiveSceneChanged(engine::Scene, engine::Scene) {
    TryJoin();
}

}  // namespace

bool IsMapScene(std::string_view scene) {
    for (const char* map : kMapScenes)
        if (scene == map) return true;
    return false;
}

std::string MapSceneFor(std::string_view mapProperty) {
    // Returns the table's spelling rather than the property's, since the result is used as a scene
    // name.
    for (const char* map : kMapScenes)
        if (EqualsIgnoringCase(mapProperty, map)) return map;
    return {};
}

bool LoadRoomMap() {
    net::NetworkClient& net = Net();
    if (!net.InRoom()) {
        engine::Log::Error("game: no room to load the map of");
        return false;
    }
    const net::Value* value = net.Client().Room().properties.Find(PropiertiesKeys::MapKey);
    const std::string* map = value ? value->TryGet<std::string>() : nullptr;
    const std::string scene = map ? MapSceneFor(*map) : std::string();
    if (scene.empty()) {
        // The property's text is another player's input: not echoed into the log.
        engine::Log::Error("game: the room's map is not a map of this game");
        return false;
    }
    return net.LoadLevel(scene);
}

void SetMapRoomBots(int bots) {
    g_mapRoom.Get().bots = bots;
}

bool PlayingMapInRoom() {
    return !g_mapRoom.Get().map.empty();
}

engine::Event<const net::event::JoinFailed&>& OnPlayMapInRoomFailed() {
    return g_mapRoom.Get().failed;
}

void PlayMapInRoom(std::string map, std::string afterScene) {
    MapRoomState& s = g_mapRoom.Get();
    s.map = std::move(map);
    s.afterScene = std::move(afterScene);
    s.attempts = 0;
    s.creating = false;
    // A client already in the lobby gets no new lobby notification for this request, so it is
    // armed at once.
    s.armed = Net().InLobby();
    // The handlers stay attached for the life of this state; adding them again on a second call
    // would run each one twice per event.
    if (!s.subscribed) {
        s.subscribed = true;
        net::NetworkClient& net = Net();
        net.joinedLobby += engine::Delegate<>::Static<&OnLobby>();
        net.joinFailed += engine::Delegate<const net::event::JoinFailed&>::Static<&OnJoinFailed>();
        net.joinedRoom += engine::Delegate<>::Static<&OnJoinedRoom>();
        engine::SceneManager::ActiveSceneChanged() +=
            engine::Delegate<engine::Scene, engine::Scene>::Static<&OnActiveSceneChanged>();
    }
    TryJoin();
}

}  // namespace game
