/*
 * Runs the local player's side of a match and, on the master client, creates the shared objects
 * that peers ask for. Awake publishes the instance and hooks the network events; Start then
 * launches the routine that spawns the character on a free point. A spawn or respawn also goes
 * through ChangeOwner, and a new character is announced by the UpdatePlayer call, which refreshes
 * the controller's id, the event's listeners and the mutes. Local and remote object requests meet
 * in Admit before CreateRoomObject makes anything.
 */
#include "game/match/GameManager.h"

#include <cmath>

#include "game/combat/PlayerManager.h"
#include "game/common/FindObject.h"
#include "game/common/LevelDataStore.h"
#include "game/common/MyUtils.h"
#include "game/common/NetworkNames.h"
#include "game/common/PropiertiesKeys.h"
#include "game/common/Scenes.h"
#include "game/match/BotOwnership.h"
#include "game/match/SpawnPoint.h"
#include "game/player/PlayerMyController.h"
#include "game/social/MuteManager.h"
#include "game/social/PlayerVoiceController.h"
#include "game/social/PlayersPanelManager.h"
#include "platform/engine/core/GameObject.h"
#include "platform/engine/core/Time.h"
#include "platform/engine/core/Transform.h"
#include "platform/engine/io/KeyValueStore.h"
#include "platform/engine/math/Random.h"
#include "platform/engine/scene/Templates.h"
#include "platform/engine/system/Log.h"
#include "platform/engine/system/WorldLocal.h"
#include "platform/net/view/NetworkClient.h"
#include "platform/net/view/NetworkView.h"

namespace game {
namespace {

// Held through WorldLocal so that each world has its own manager, listeners and template names;
// plain statics would be shared between worlds.
struct MatchLocals {
    engine::Ref<GameManager> instance;
    engine::Event<> onNewPlayer;
    // The transparent std::less<> lets IsCharacterTemplate search with a string_view without
    // building a std::string.
    std::set<std::string, std::less<>> characterTemplates;
};
engine::WorldLocal<MatchLocals> g_match;

net::NetworkClient& Net() {
    return net::NetworkClient::Current();
}

}  // namespace

engine::GameObject* GameManager::LocalCharacter() const {
    return player.Get();
}

GameManager* GameManager::Instance() {
    return g_match.Get().instance.Get();
}

engine::Event<>& GameManager::OnNewPlayer() {
    return g_match.Get().onNewPlayer;
}

void GameManager::RegisterCharacterTemplate(std::string name) {
    g_match.Get().characterTemplates.insert(std::move(name));
}

bool GameManager::IsCharacterTemplate(std::string_view name) {
    const auto& set = g_match.Get().characterTemplates;
    return set.find(name) != set.end();
}

// Reads the setting at each call, and each spawn attempt calls it, so a changed skin takes effect
// at the next creation.
std::string GameManager::CurrentSkinID() const {
    std::string skin = engine::Settings::Store().GetString("Skin", names::kDefaultSkin);
    if (IsCharacterTemplate(skin)) return skin;
    engine::Log::Warning("GameManager: unknown skin '" + skin + "', using " + names::kDefaultSkin);
    return names::kDefaultSkin;
}

// Each registration here is undone in OnDestroy with the same method and object. A delegate left
// in the client would still point at this manager after it is gone.
void GameManager::Awake() {
    g_match.Get().instance = this;
    LocalPlayerPort::Register(*this);
    net::NetworkClient& net = Net();
    net.playerLeft += engine::Delegate<const net::Player&>::Bind<&GameManager::OnPlayerLeft>(this);
    net.disconnected += engine::Delegate<net::DisconnectReason>::Bind<&GameManager::OnDisconnected>(this);
}

void GameManager::OnDestroy() {
    net::NetworkClient& net = Net();
    net.playerLeft -= engine::Delegate<const net::Player&>::Bind<&GameManager::OnPlayerLeft>(this);
    net.disconnected -= engine::Delegate<net::DisconnectReason>::Bind<&GameManager::OnDisconnected>(this);
    // Cleared only while it still points here, so a newer manager whose Awake has already run
    // stays published.
    if (g_match.Get().instance.Get() == this) g_match.Get().instance = nullptr;
    LocalPlayerPort::Unregister(*this);
}

void GameManager::Start() {
    StartRoutine(MatchStart());
}

engine::Routine GameManager::MatchStart() {
    LevelDataStore::SaveOpenLevel();
    net::NetworkClient& net = Net();
    if (net.InRoom()) {
        net::Table properties;
        properties.Set(PropiertiesKeys::CurVehicleViewId, net::Value(std::int32_t{0}));
        net.Client().SetPlayerProperties(net.LocalActor(), properties);
    }
    engine::Time::SetTimeScale(1.f);
    // Runs as a routine of its own, so the one-second wait below does not depend on finding a free
    // point. The panels and bots can therefore start before the local character exists.
    StartRoutine(SpawnPlayer(0.f));
    co_yield engine::Wait::Seconds(1.0);
    if (PlayersPanelManager* panels = PlayersPanelManager::Instance()) panels->CreatedStartPanels();
    if (BotSpawner* spawner = BotSpawnerPort::Current()) spawner->SpawnEnemy();
}

SpawnPoint* GameManager::PickFreePoint() const {
    // Uniform among the free points: the same odds as drawing indices until a free one comes up,
    // without looping inside the frame.
    std::vector<SpawnPoint*> free;
    for (const engine::Ref<SpawnPoint>& point : spawn_points)
        if (point && point->IsFree()) free.push_back(point.Get());
    if (free.empty()) return nullptr;
    // The index must stay below the size: with three free points the draw has to give 0, 1 or 2,
    // so this relies on Range leaving out its upper bound.
    return free[static_cast<std::size_t>(MyUtils::Rng().Range(0, static_cast<int>(free.size())))];
}

// A failed creation returns before any field changes, so `player` keeps its old value. On success
// the character, its controller and the voice target move together.
engine::GameObject* GameManager::PlaceLocalCharacter(std::string_view templateName,
                                                     const engine::Vector3& position,
                                                     const engine::Quaternion& rotation) {
    engine::GameObject* character = Net().Instantiate(templateName, position, rotation);
    if (!character) return nullptr;
    player = character;
    _playerController = character->GetComponent<PlayerMyController>();
    if (_voiceController) _voiceController->playerTransform = &character->transform();
    return character;
}

bool GameManager::CreateCharacterAt(const SpawnPoint& point) {
    const engine::Transform& at = point.transform();
    return PlaceLocalCharacter(CurrentSkinID(), at.Position(), at.Rotation()) != nullptr;
}

engine::GameObject* GameManager::ReplaceLocalCharacter(std::string_view templateName,
                                                       const engine::Vector3& position,
                                                       const engine::Quaternion& rotation) {
    // Read before PlaceLocalCharacter overwrites `player`. The old character is destroyed only
    // once the new one exists, so a failure leaves the player with the old one.
    engine::GameObject* old = player.Get();
    engine::GameObject* character = PlaceLocalCharacter(templateName, position, rotation);
    if (!character) return nullptr;
    if (old && old != character) Net().Destroy(old);
    NewPlayer();
    return character;
}

engine::Routine GameManager::SpawnPlayer(float respawnTime) {
    if (respawnTime > 0.f) co_yield engine::Wait::Seconds(respawnTime);
    // Made once, ahead of the retry loop; RespawnRoutine does not create another.
    engine::Templates::Instantiate(names::kPlayerCanvas);
    // No free point (or not in a room yet): try again on a later frame, never blocking this one.
    while (true) {
        if (SpawnPoint* point = PickFreePoint(); point && CreateCharacterAt(*point)) break;
        co_yield engine::Wait::NextFrame();
    }
    engine::GameObject* voice =
        Net().Instantiate(names::kChatAudio, transform().Position(), transform().LocalRotation());
    _audioChat = voice;
    _voiceController = voice ? voice->GetComponent<PlayerVoiceController>() : nullptr;
    // At the first spawn no voice controller existed when PlaceLocalCharacter ran, so the follow
    // target is set here. Later replacements set it there.
    if (_voiceController && player) _voiceController->playerTransform = &player->transform();
    ChangeOwner();
    NewPlayer();
    if (scene_camera) scene_camera->SetActive(false);
}

void GameManager::Respawn(float respawnTime) {
    // Drops before the check for a character; RespawnRoutine raises it again as its last step,
    // after the delay and the search for a point.
    _isSpawn = false;
    if (!player) return;
    StartRoutine(RespawnRoutine(respawnTime));
}

engine::Routine GameManager::RespawnRoutine(float respawnTime) {
    if (respawnTime > 0.f) co_yield engine::Wait::Seconds(respawnTime);
    // Checked again because the character may have gone during the delay. Clearing `player` here
    // means ReplaceLocalCharacter finds no old character to destroy, however many frames the
    // search takes.
    if (player) Net().Destroy(player.Get());
    player = nullptr;
    _playerController = nullptr;
    while (true) {
        if (SpawnPoint* point = PickFreePoint();
            point && ReplaceLocalCharacter(CurrentSkinID(), point->transform().Position(),
                                           point->transform().Rotation()))
            break;
        co_yield engine::Wait::NextFrame();
    }
    ChangeOwner();
    if (engine::GameObject* keys = FindObject::FindHud("CarKeys")) keys->SetActive(false);
    _isSpawn = true;
}

void GameManager::UpdatePlayer() {
    // The id is set before the event is raised, so listeners run with the controller already
    // updated.
    if (_playerController) _playerController->UpdatePlayerID(Net().LocalActor());
    OnNewPlayer().Invoke();
    if (MuteManager* mutes = MuteManager::Instance()) mutes->UpdatePlayers();
}

void GameManager::NewPlayer() {
    if (net::NetworkView* view = GetComponent<net::NetworkView>())
        view->Rpc(names::kUpdatePlayer, net::msg::RpcTarget::All);
}

void GameManager::ChangeOwner() {
    net::NetworkClient& net = Net();
    if (!net.InRoom()) return;
    net.Client().SetMasterClient(net.LocalActor());
    // The switch is confirmed later: the bots go to whoever is master now.
    GiveBotsTo(net.Client().MasterActor());
}

engine::Routine GameManager::ClearSpawnProcess() {
    co_yield engine::Wait::Seconds(kSpawnThrottleSeconds);
    spawn_process = false;
}

void GameManager::SpawnObject(const std::string& name, const engine::Vector3& position) {
    if (spawn_process) return;
    // Set before the request is judged, so one that Admit refuses still blocks the next. At normal
    // time scale, constant use gives requests at about 0, 0.6 and 1.2 s: at most two in one
    // second, below Admit's limit of four.
    spawn_process = true;
    StartRoutine(ClearSpawnProcess());
    if (Net().IsMasterClient()) {
        SpawnObjectMaster(name, position);
    } else if (net::NetworkView* view = GetComponent<net::NetworkView>()) {
        view->Rpc(names::kSpawnObjectMaster, net::msg::RpcTarget::MasterClient, name, position);
    }
}

void GameManager::SpawnOjectGui(const std::string& name) {
    if (!player) return;
    // A character without a PlayerManager counts as alive.
    if (const PlayerManager* life = player->GetComponent<PlayerManager>(); life && life->IsDead()) return;
    const engine::Transform& t = player->transform();
    // With up (0, 1, 0), a character at (10, 0, 5) facing (0, 0, 1) asks for (10, 2, 9).
    SpawnObject(name, t.Position() + engine::Vector3::Up() * 2.f + t.Forward() * 4.f);
}

// The time is recorded only after every check has passed, so a refused request uses none of the
// sender's allowance.
bool GameManager::Admit(const std::string& name, const engine::Vector3& position, std::int32_t sender) {
    net::NetworkClient& net = Net();
    const auto refuse = [&](const std::string& why) {
        engine::Log::Warning("GameManager: refused to create '" + name + "' for actor " +
                             std::to_string(sender) + ": " + why);
        return false;
    };
    // The role can move to another peer while a call is on its way, so the receiver checks it too.
    if (!net.IsMasterClient()) return refuse("not the master client");
    const bool known = spawnMenuObjects.count(name) > 0 || botTemplates.count(name) > 0;
    if (!known) return refuse("not an allowed name");
    if (!position.IsFinite()) return refuse("position is not finite");

    const double now = engine::Time::UnscaledTime();
    std::deque<double>& times = requestTimes_[sender];
    // Times are appended in order, so the oldest is in front and the loop can stop at the first
    // recent one. With 10.0, 10.2, 10.4 and 10.6 stored, a request at 10.9 is refused; at 11.0 the
    // first entry leaves and the request fits.
    while (!times.empty() && now - times.front() >= 1.0)
        times.pop_front();
    if (static_cast<int>(times.size()) >= kMaxSpawnRequestsPerSecond) return refuse("too many requests");

    // References to destroyed objects turn empty and are dropped before counting, so they free
    // their places: 127 live objects admit one more, 128 do not.
    std::erase_if(roomObjects_, [](const engine::Ref<engine::GameObject>& o) { return !o; });
    if (roomObjects_.size() >= kMaxRoomObjects) return refuse("the room holds too many objects");
    times.push_back(now);
    return true;
}

// Does no checking itself, so callers must pass Admit first. Recording the object here is what
// lets Admit count it later.
engine::GameObject* GameManager::CreateRoomObject(const std::string& name, const engine::Vector3& position) {
    net::NetworkClient& net = Net();
    engine::GameObject* object = net.Instantiate(name, position, engine::Quaternion::Identity(), {}, true);
    if (!object) return nullptr;
    roomObjects_.push_back(object);
    if (net::NetworkView* view = object->GetComponent<net::NetworkView>())
        view->TransferOwnership(net.Client().MasterActor());
    return object;
}

engine::GameObject* GameManager::SpawnObjectMaster(const std::string& name, const engine::Vector3& position) {
    // Counted under the local actor, so the master's own menu and bot requests share one
    // allowance.
    if (!Admit(name, position, Net().LocalActor())) return nullptr;
    return CreateRoomObject(name, position);
}

// Bypasses `spawn_process`, so bot requests neither wait for the spawn menu nor block it; Admit's
// limit per sender still applies.
engine::GameObject* GameManager::SpawnMasterEnemy(const std::string& name, const engine::Vector3& position) {
    if (Net().IsMasterClient()) return SpawnObjectMaster(name, position);
    if (net::NetworkView* view = GetComponent<net::NetworkView>())
        view->Rpc(names::kSpawnObjectMaster, net::msg::RpcTarget::MasterClient, name, position);
    return nullptr;
}

void GameManager::RpcSpawnObjectMaster(std::string name, engine::Vector3 position, const net::RpcInfo& info) {
    // The sender is taken from the call's info, not from an argument the caller fills in. A
    // refusal is logged here and not reported back.
    if (!Admit(name, position, info.sender)) return;
    CreateRoomObject(name, position);
}

// Each peer receives this event itself, so the refresh runs locally without a remote call.
void GameManager::OnPlayerLeft(const net::Player&) {
    UpdatePlayer();
}

void GameManager::OnDisconnected(net::DisconnectReason) {
    // Like every other switch: the fade covers the change and the scene offers are asked.
    Korvi::SceneLoader::SwitchToScene(Korvi::Scenes::ChoosedMap);
}

}  // namespace game
