#pragma once
// EnemySpawner: keeps the room's number of bots at its target, one per map (a scene object with
// its own network view). The target is the room property "BOTS" (at most kMaxBots). A room without
// it (made straight into a map, not by the lobby) asks for no bots: ten that nobody asked for
// would fill every such match; the field's default only stands outside a room, where nothing is
// ever created. Every peer runs the spawn routine from the match start; only the master
// client creates bots: every cycle it counts the bots in the scene, and creates the missing ones
// one per second at the map's bot spawn points (a new random order of the points, then random
// points), each through GameManager::SpawnMasterEnemy and with a networked spawn effect.
//
// A batch stops as soon as this peer is no longer the master client (the new master's next count
// takes over, so a hand-over never overshoots the target). None of the spawner's operations is
// reachable from the network.

#include <string>
#include <vector>

#include "game/match/BotOwnership.h"
#include "platform/engine/core/Component.h"
#include "platform/engine/core/Ref.h"
#include "platform/engine/routine/Routine.h"

namespace aikit {
class CharacterHealth;
}
namespace engine {
class Transform;
}
namespace net {
class Value;
}

namespace game::bots {

class EnemySpawner : public engine::Component, public BotSpawner {
public:
    // Seconds between the steps of the routine.
    static constexpr double kStepSeconds = 1.0;
    // The most bots a room may ask for (the lobby offers 0 to 10).
    static constexpr int kMaxBots = 10;
    // The target of a room without "BOTS" (the lobby always writes it).
    static constexpr int kDefaultBots = 10;

    // The current world's spawner (the first one created), or null.
    static EnemySpawner* Instance();

    std::vector<engine::Ref<engine::Transform>> _spawnPoints;
    std::string _spawnParticlePrefab;  // networked template of the spawn effect
    std::vector<std::string> _enemys;  // networked bot templates
    int _startSpawnCountEnemy = kDefaultBots;

    int CurrentSpawnEnemy() const { return currentSpawnEnemy_; }
    // Bots that died in this world since the spawner came (the log says it when the map goes).
    int BotsDied() const { return botsDied_; }
    // Whether the spawn routine is running.
    bool IsSpawning() const { return routine_.IsRunning(); }

    // Starts the spawn routine; ignored while it runs.
    void SpawnEnemy() override;
    // When this peer controls the spawner's view: recount, and restart the routine.
    void RespawnEnemy();
    void IncreaseBotCount();
    void RemoveOneEnemy();
    // The bots in the loaded scenes (IsBot).
    static int CountBots();
    // The target "BOTS" asks for: `value` clamped to at most kMaxBots (0 or less: none);
    // kDefaultBots without a value or with one that is not an integer.
    static int TargetFromRoom(const net::Value* value);

    void Awake() override;
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    engine::Routine IEStartSpawn();
    void SpawnOne(const engine::Transform& point);
    void OnAnyDied(aikit::CharacterHealth& health);

    int currentSpawnEnemy_ = 0;
    int botsDied_ = 0;
    bool subscribed_ = false;
    engine::RoutineHandle routine_;
};

}  // namespace game::bots
