/*
 * Tops the room up to its target number of bots. Start reads the target, and the routine
 * IEStartSpawn, launched by SpawnEnemy or RespawnEnemy, loops in one-second waits: on the master
 * client it counts the bots present, works out how many are missing and hands a point for each to
 * SpawnOne. currentSpawnEnemy_ is a running tally moved by spawns and deaths and overwritten by
 * each new count; the decision to spawn rests on the count, not on the tally.
 */
#include "game/bots/EnemySpawner.h"

#include <algorithm>

#include "game/common/BotIdentity.h"
#include "game/common/MyUtils.h"
#include "game/common/NetworkNames.h"
#include "game/common/PropiertiesKeys.h"
#include "game/match/GameManager.h"
#include "platform/aikit/character/BotTag.h"
#include "platform/aikit/character/CharacterHealth.h"
#include "platform/engine/core/GameObject.h"
#include "platform/engine/core/Transform.h"
#include "platform/engine/render/ParticleSystem.h"
#include "platform/engine/system/Log.h"
#include "platform/engine/system/WorldLocal.h"
#include "platform/net/view/NetworkClient.h"
#include "platform/net/view/NetworkView.h"

namespace game::bots {
namespace {

engine::WorldLocal<engine::Ref<EnemySpawner>> g_spawner;

net::NetworkClient& Net() {
    return net::NetworkClient::Current();
}

}  // namespace

EnemySpawner* EnemySpawner::Instance() {
    return g_spawner.Get().Get();
}

int EnemySpawner::TargetFromRoom(const net::Value* value) {
    if (!value) return kDefaultBots;
    const std::int32_t* count = value->TryGet<std::int32_t>();
    if (!count) return kDefaultBots;
    // Only the upper end is cut: 25 becomes 10, while -3 stays -3 and later makes `missing`
    // negative, so nothing is created.
    return std::min(*count, kMaxBots);
}

int EnemySpawner::CountBots() {
    int count = 0;
    for (engine::GameObject* object : engine::GameObject::FindGameObjectsWithTag(aikit::BotTag))
        if (IsBot(*object)) ++count;
    return count;
}

void EnemySpawner::Awake() {
    // The first spawner keeps the slot while it lives; a later one still registers with the port
    // but does not become Instance().
    if (!g_spawner.Get()) g_spawner.Get() = this;
    BotSpawnerPort::Register(*this);
}

void EnemySpawner::OnDestroy() {
    // What the bots did here, for whoever reads the log of a match.
    if (botsDied_ > 0 || currentSpawnEnemy_ > 0)
        engine::Log::Info("bots: " + std::to_string(botsDied_) + " died in this match, " +
                          std::to_string(currentSpawnEnemy_) + " in the room at its end");
    // Only the holder clears the slot, so destroying another spawner leaves Instance() as it was.
    if (g_spawner.Get().Get() == this) g_spawner.Get() = nullptr;
    BotSpawnerPort::Unregister(*this);
}

void EnemySpawner::Start() {
    net::NetworkClient& net = Net();
    // The property is read once, here; the routine looks only at _startSpawnCountEnemy. Outside a
    // room the field keeps its value.
    if (net.InRoom())
        _startSpawnCountEnemy = TargetFromRoom(net.Client().Room().properties.Find(PropiertiesKeys::Bots));
}

void EnemySpawner::OnEnable() {
    if (subscribed_) return;
    aikit::CharacterHealth::AnyCharacterDied() +=
        engine::Delegate<aikit::CharacterHealth&>::Bind<&EnemySpawner::OnAnyDied>(this);
    subscribed_ = true;
}

void EnemySpawner::OnDisable() {
    if (!subscribed_) return;
    subscribed_ = false;
    aikit::CharacterHealth::AnyCharacterDied() -=
        engine::Delegate<aikit::CharacterHealth&>::Bind<&EnemySpawner::OnAnyDied>(this);
}

void EnemySpawner::OnAnyDied(aikit::CharacterHealth&) {
    ++botsDied_;
    RemoveOneEnemy();
}

void EnemySpawner::IncreaseBotCount() {
    ++currentSpawnEnemy_;
}

void EnemySpawner::RemoveOneEnemy() {
    // Moves the tally only; no object is destroyed here. The master's next count replaces the
    // number.
    --currentSpawnEnemy_;
    engine::Log::Error("REMOVE");
}

void EnemySpawner::SpawnEnemy() {
    if (routine_.IsRunning()) return;
    routine_ = StartRoutine(IEStartSpawn());
}

void EnemySpawner::RespawnEnemy() {
    const auto* view = GetComponent<net::NetworkView>();
    // A spawner without a view goes ahead; one whose view belongs to another peer does nothing.
    if (view && !view->IsMine()) return;
    currentSpawnEnemy_ = CountBots();
    // Unlike SpawnEnemy, this replaces a running routine, so two loops never fill the same gap.
    if (routine_) StopRoutine(routine_);
    routine_ = StartRoutine(IEStartSpawn());
}

void EnemySpawner::SpawnOne(const engine::Transform& point) {
    GameManager* manager = GameManager::Instance();
    if (!manager || _enemys.empty()) return;
    // The index relies on Range(0, n) staying below n; the shuffle and the random points below
    // rely on it too.
    const std::string& name =
        _enemys[static_cast<std::size_t>(MyUtils::Rng().Range(0, static_cast<int>(_enemys.size())))];
    engine::GameObject* bot = manager->SpawnMasterEnemy(name, point.Position());
    if (!bot) return;
    IncreaseBotCount();
    // Takes the increase back when the new object fails the IsBot test that CountBots also
    // applies.
    if (!IsBot(*bot)) RemoveOneEnemy();
    if (_spawnParticlePrefab.empty()) return;
    engine::GameObject* effect = Net().Instantiate(_spawnParticlePrefab, point.Position(), point.Rotation());
    if (!effect) return;
    if (auto* particles = effect->GetComponent<engine::ParticleSystem>()) particles->Play();
}

engine::Routine EnemySpawner::IEStartSpawn() {
    while (true) {
        engine::Log::Info("SPAWN");
        co_yield engine::Wait::Seconds(kStepSeconds);
        // Other peers keep looping instead of ending, so that one of them can take over after a
        // hand-over. With the wait above, they look again every two seconds.
        if (!Net().IsMasterClient()) {
            co_yield engine::Wait::Seconds(kStepSeconds);
            continue;
        }
        const int count = CountBots();
        currentSpawnEnemy_ = count;
        // With a target of 10 and 7 bots present, 3 are missing: three one-second steps, one wait
        // after the batch and one at the top, so the next count comes about five seconds later.
        const int missing = _startSpawnCountEnemy - count;
        if (missing < 1 || _spawnPoints.empty()) {
            co_yield engine::Wait::Seconds(kStepSeconds);
            continue;
        }
        std::vector<engine::Ref<engine::Transform>> order = _spawnPoints;
        // Fisher-Yates shuffle on a copy, so _spawnPoints keeps its order. Each slot, from the
        // last down, swaps with a random one at or before it.
        for (std::size_t i = order.size(); i > 1; --i)
            std::swap(order[i - 1],
                      order[static_cast<std::size_t>(MyUtils::Rng().Range(0, static_cast<int>(i)))]);
        for (int i = 0; i < missing; ++i) {
            // A hand-over ends the batch: the new master's own count takes over.
            if (!Net().IsMasterClient()) break;
            // With 4 points and 6 missing bots, the first four take the shuffled points in turn
            // and the last two take random ones, which may repeat.
            const engine::Ref<engine::Transform>& point =
                static_cast<std::size_t>(i) < order.size()
                    ? order[static_cast<std::size_t>(i)]
                    : order[static_cast<std::size_t>(
                          MyUtils::Rng().Range(0, static_cast<int>(order.size())))];
            // A null point or a master actor of 0 uses up its step without a bot; a later count
            // finds the gap again.
            if (point && Net().Client().MasterActor() != 0) SpawnOne(*point);
            co_yield engine::Wait::Seconds(kStepSeconds);
        }
        co_yield engine::Wait::Seconds(kStepSeconds);
    }
}

}  // namespace game::bots
