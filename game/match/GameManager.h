#pragma once
// GameManager: the match manager of a map scene (one per map, on a scene object with its own
// network view). It starts the match for the local player, creates and re-creates the local
// character at a free spawn point, creates the player's voice object, and is the one door
// through which any peer asks the master client to create shared objects (building pieces go
// through the build system on the same object, game/sandbox). The player who
// (re)spawns last takes the master-client role and with it the bots.
//
// Requests that reach the master client from the network are checked before anything is made:
// only the names the scene allows, finite positions, at most
// kMaxSpawnRequestsPerSecond per sender and kMaxRoomObjects made by this manager alive at once.

#include <cstdint>
#include <deque>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "game/player/LocalPlayer.h"
#include "platform/engine/core/Component.h"
#include "platform/engine/core/Delegate.h"
#include "platform/engine/core/Ref.h"
#include "platform/engine/math/Quaternion.h"
#include "platform/engine/math/Vector3.h"
#include "platform/engine/routine/Routine.h"
#include "platform/net/transport/Transport.h"
#include "platform/net/view/RemoteCalls.h"

namespace engine {
class GameObject;
}
namespace net {
struct Player;
}

namespace game {

class PlayerMyController;
class PlayerVoiceController;
class SpawnPoint;

class GameManager : public engine::Component, public LocalPlayerSource {
public:
    // Seconds an accepted spawn-menu request blocks the next one.
    static constexpr double kSpawnThrottleSeconds = 0.6;
    // Requests accepted per sender within one second of unscaled time, on the master client.
    static constexpr int kMaxSpawnRequestsPerSecond = 4;
    // Shared objects made through this manager that may exist at once.
    static constexpr std::size_t kMaxRoomObjects = 128;

    // The current world's match manager, or null. Not owned.
    static GameManager* Instance();
    // Raised on every peer when any player's character is (re)created and when a player leaves.
    static engine::Event<>& OnNewPlayer();

    // Character templates (skin ids) the stored "Skin" may name, for the current world.
    static void RegisterCharacterTemplate(std::string name);
    static bool IsCharacterTemplate(std::string_view name);

    // ----- scene fields -----
    std::vector<engine::Ref<SpawnPoint>> spawn_points;
    engine::Ref<engine::GameObject> scene_camera;
    // What the spawn menu and the bot spawner may ask the master client for.
    std::set<std::string, std::less<>> spawnMenuObjects;
    std::set<std::string, std::less<>> botTemplates;

    // ----- state -----
    engine::Ref<engine::GameObject> player;  // the local character; null until the first spawn
    engine::GameObject* LocalCharacter() const override;
    engine::Ref<engine::GameObject> _audioChat;
    engine::Ref<PlayerMyController> _playerController;
    engine::Ref<PlayerVoiceController> _voiceController;
    bool _isSpawn = false;
    bool spawn_process = false;

    // The stored "Skin" when it names a character template, else "MyPlayer".
    std::string CurrentSkinID() const;

    // ----- operations -----
    engine::Routine SpawnPlayer(float respawnTime);
    // Re-creates the local character after respawnTime seconds; nothing before a first spawn.
    void Respawn(float respawnTime);
    // Remote-call handler: refreshes per-player state on this peer.
    void UpdatePlayer();
    // Sends "UpdatePlayer" to all, this peer included.
    void NewPlayer();
    // The one way the local character is replaced (respawn, leaving a vehicle, a wrecked
    // vehicle): destroys the current one over the network when there is one, creates
    // `templateName` at the pose, makes it `player` and the voice object's follow target, and
    // sends "UpdatePlayer". Null (nothing else changed) when the creation fails. Not owned.
    engine::GameObject* ReplaceLocalCharacter(std::string_view templateName, const engine::Vector3& position,
                                              const engine::Quaternion& rotation);
    // Requests the master-client role for the local player and gives the bots to the master.
    void ChangeOwner();
    // Throttled request to create a shared object (0.6 s between accepted requests).
    void SpawnObject(const std::string& name, const engine::Vector3& position);
    // SpawnObject 2 m above and 4 m in front of the live local character; nothing without one.
    void SpawnOjectGui(const std::string& name);
    // Master client only: a room-owned object given to the master client; null when refused.
    // Not owned.
    engine::GameObject* SpawnObjectMaster(const std::string& name, const engine::Vector3& position);
    // On the master client as SpawnObjectMaster; elsewhere sent to the master client (null).
    engine::GameObject* SpawnMasterEnemy(const std::string& name, const engine::Vector3& position);

    // Remote-call entry points (checked with the sender of the call).
    void RpcSpawnObjectMaster(std::string name, engine::Vector3 position, const net::RpcInfo& info);

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    engine::Routine MatchStart();
    engine::Routine RespawnRoutine(float respawnTime);
    engine::Routine ClearSpawnProcess();
    SpawnPoint* PickFreePoint() const;
    bool CreateCharacterAt(const SpawnPoint& point);
    engine::GameObject* PlaceLocalCharacter(std::string_view templateName, const engine::Vector3& position,
                                            const engine::Quaternion& rotation);
    bool Admit(const std::string& name, const engine::Vector3& position, std::int32_t sender);
    engine::GameObject* CreateRoomObject(const std::string& name, const engine::Vector3& position);
    void OnPlayerLeft(const net::Player& player);
    void OnDisconnected(net::DisconnectReason reason);

    std::map<std::int32_t, std::deque<double>> requestTimes_;
    std::vector<engine::Ref<engine::GameObject>> roomObjects_;
};

}  // namespace game
