/*
 * Runs the master client's bonus loop and keeps the record of occupied spawn points on each peer.
 * SpawnOne picks a free point and creates the networked object, but does not mark the point
 * itself: the new Bonus does that from its Start through AddBonus, and releases it through
 * DeleteBonus when destroyed. Peers that are not master thus hold the same record and can take the
 * loop over when the role moves. ApplyBonus and UseBonus give the effect to a character.
 */
#include "game/combat/BonusManager.h"

#include <random>

#include "game/combat/Bonus.h"
#include "game/combat/PlayerManager.h"
#include "game/combat/WeaponManager.h"
#include "game/player/LocalPlayer.h"
#include "platform/engine/core/GameObject.h"
#include "platform/engine/core/Transform.h"
#include "platform/engine/system/WorldLocal.h"
#include "platform/net/view/NetworkClient.h"

namespace game {
namespace {

// Kept per world rather than as one global, so each world's Instance() finds its own manager.
struct Current {
    engine::Ref<BonusManager> manager;
};
engine::WorldLocal<Current> g_current;

}  // namespace

BonusManager* BonusManager::Instance() {
    return g_current.Get().manager.Get();
}

void BonusManager::Awake() {
    g_current.Get().manager = this;
    if (!game_manager) game_manager = dynamic_cast<engine::Component*>(GetComponent<LocalPlayerSource>());
    spawn_points_bool.assign(spawn_points.size(), false);
    // Replaces the seed given in the header, so a repeatable sequence has to be seeded after
    // Awake.
    random.Seed(std::random_device{}());
}

void BonusManager::Start() {
    if (!subscribed_) {
        net::NetworkClient::Current().masterSwitched +=
            engine::Delegate<std::int32_t>::Bind<&BonusManager::OnMasterSwitched>(this);
        subscribed_ = true;
    }
    EnsureLoop();
}

void BonusManager::OnDestroy() {
    if (subscribed_)
        net::NetworkClient::Current().masterSwitched -=
            engine::Delegate<std::int32_t>::Bind<&BonusManager::OnMasterSwitched>(this);
    subscribed_ = false;
    // Clears the entry only if it still points here; another manager's Awake may have replaced it,
    // and that one must stay registered.
    if (g_current.Get().manager.Get() == this) g_current.Get().manager = nullptr;
}

void BonusManager::OnMasterSwitched(std::int32_t) {
    EnsureLoop();
}

void BonusManager::EnsureLoop() {
    // A loop still waiting out its interval picks the role up again when it wakes.
    if (loopRunning_ || !net::NetworkClient::Current().IsMasterClient()) return;
    loopRunning_ = true;
    ++loopsStarted_;
    StartRoutine(Loop());
}

engine::Routine BonusManager::Loop() {
    // The role is tested once per interval, so after losing it the loop can stay suspended for up
    // to kIntervalSeconds before it ends.
    while (net::NetworkClient::Current().IsMasterClient()) {
        SpawnOne();
        co_yield engine::Wait::Seconds(kIntervalSeconds);
    }
    // Lets EnsureLoop start a new loop if this peer becomes master again later.
    loopRunning_ = false;
}

int BonusManager::PickPoint(int start) const {
    const int count = static_cast<int>(spawn_points_bool.size());
    if (count == 0) return -1;
    // Wraps any start into 0..count-1, negatives included, since % keeps the sign in C++. For
    // start -1 and count 4: -1 % 4 = -1, + 4 = 3, % 4 = 3.
    start = ((start % count) + count) % count;
    // Visits each point once at most. With 4 points, start 2 and points 2 and 3 taken, it tries 2,
    // 3, then 0 and returns 0.
    for (int i = 0; i < count; ++i) {
        const int index = (start + i) % count;
        if (!spawn_points_bool[static_cast<std::size_t>(index)]) return index;
    }
    return -1;
}

bool BonusManager::SpawnOne() {
    net::NetworkClient& client = net::NetworkClient::Current();
    if (!client.IsMasterClient() || number_bonus >= max_bonus_count) return false;
    if (spawn_points_bool.size() != spawn_points.size()) spawn_points_bool.resize(spawn_points.size(), false);
    const int point = PickPoint(random.Range(0, static_cast<int>(spawn_points.size())));
    if (point < 0) return false;
    const engine::Transform* where = spawn_points[static_cast<std::size_t>(point)].Get();
    // A free point whose transform is gone ends this attempt; the loop tries again with a new
    // random start after the interval.
    if (!where) return false;
    const std::int32_t type = random.Range(0, kBonusTypeCount);
    return client.Instantiate(kBonusTemplate, where->Position(), where->Rotation(),
                              net::Value(net::Array{net::Value(type), net::Value(std::int32_t{point})}),
                              true) != nullptr;
}

bool BonusManager::AddBonus(int spawn_point) {
    if (spawn_points_bool.size() < spawn_points.size()) spawn_points_bool.resize(spawn_points.size(), false);
    if (spawn_point < 0 || spawn_point >= static_cast<int>(spawn_points_bool.size())) return false;
    // Indexing a vector<bool> gives a proxy to the stored bit, so assigning to taken changes the
    // vector. Declared as bool it would be a copy and the point would never be marked.
    auto taken = spawn_points_bool[static_cast<std::size_t>(spawn_point)];
    if (taken) return false;
    taken = true;
    ++number_bonus;
    return true;
}

bool BonusManager::DeleteBonus(int spawn_point) {
    if (spawn_point < 0 || spawn_point >= static_cast<int>(spawn_points_bool.size())) return false;
    auto taken = spawn_points_bool[static_cast<std::size_t>(spawn_point)];
    // Releasing a free point changes nothing, so a repeated call cannot push number_bonus below
    // the number of occupied points.
    if (!taken) return false;
    taken = false;
    --number_bonus;
    return true;
}

bool BonusManager::ApplyBonus(PlayerManager& character, int type) {
    if (type < 0 || type >= kBonusTypeCount || character.death || character.IsDead()) return false;
    if (static_cast<BonusType>(type) == BonusType::Hp) {
        character.AddHp(kBonusHp);
        return true;
    }
    WeaponManager* weapons = character.weapon_manager.Get();
    if (!weapons) weapons = character.GetComponent<WeaponManager>();
    // The bonus type is passed on unchanged as the weapon number, so the values of BonusType must
    // match what AddWeapon expects. True is returned even without a weapon manager: it reports a
    // valid type and a live character.
    if (weapons) weapons->AddWeapon(type);
    return true;
}

bool BonusManager::UseBonus(int type) {
    // A set game_manager takes precedence; the port is asked only when that reference is empty.
    const LocalPlayerSource* manager = game_manager
                                           ? dynamic_cast<const LocalPlayerSource*>(game_manager.Get())
                                           : LocalPlayerPort::Current();
    engine::GameObject* player = manager ? manager->LocalCharacter() : nullptr;
    if (!player) return false;
    PlayerManager* character = player->GetComponent<PlayerManager>();
    return character && ApplyBonus(*character, type);
}

}  // namespace game
