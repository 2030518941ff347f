// Headless frame cost of a Desert fire fight: twenty players, each peer in its own world, with
// the room server, all in one process over the loopback network, and a hundred props. Every
// player turns and keeps the trigger down: most with the start rifle, some with the rocket or
// grenade launcher, so rays hit characters and props, rockets and grenades explode and barrels
// go off (the master keeps the prop count at a hundred). Players are kept alive (a huge health)
// so the load stays steady. Timed: one client's world (manual time). Counters: its milliseconds
// per frame, and the remote calls delivered per simulated second per client (mean over all
// twenty, and that client's own).

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "game/combat/PlayerManager.h"
#include "game/combat/Prop.h"
#include "game/combat/Rocket.h"
#include "game/combat/Weapon.h"
#include "game/combat/WeaponManager.h"
#include "game/match/GameManager.h"
#include "platform/engine/core/GameObject.h"
#include "platform/engine/core/World.h"
#include "platform/engine/input/InputFeed.h"
#include "platform/engine/io/KeyValueStore.h"
#include "platform/net/view/NetworkClient.h"
#include "tests/support/LoopbackMatch.h"

namespace {

constexpr std::uint16_t kPort = 7960;
constexpr float kFrameSeconds = 1.f / 60.f;
constexpr int kPlayers = 20;
constexpr std::size_t kProps = 100;
constexpr const char* kRoom = "Desert fire fight";
constexpr float kKeepAliveHp = 1e9f;

// The weapon each player fires: a launcher for two in five, else the start weapon (a rifle).
enum class Arm { Rocket, Grenade, Rifle };
Arm ArmOf(int index) {
    switch (index % 5) {
        case 0:
            return Arm::Rocket;
        case 1:
            return Arm::Grenade;
        default:
            return Arm::Rifle;
    }
}
bool Fits(const game::WeaponManager& weapons, std::size_t slot, Arm arm) {
    const game::Weapon* weapon = weapons.weapons[slot].Get();
    if (!weapon) return false;
    switch (arm) {
        case Arm::Rocket:
            return weapon->type == game::WeaponType::RPG;
        case Arm::Grenade:
            return weapon->type == game::WeaponType::GrenadeLauncher;
        case Arm::Rifle:
            return slot == static_cast<std::size_t>(game::WeaponManager::kStartWeapon);
    }
    return false;
}

game::WeaponManager* Weapons(engine::World& w) {
    engine::WorldScope scope(w);
    game::GameManager* manager = game::GameManager::Instance();
    engine::GameObject* player = manager ? manager->player.Get() : nullptr;
    return player ? player->GetComponent<game::WeaponManager>() : nullptr;
}

class FireFight : public game::support::LoopbackMatch {
public:
    FireFight() : LoopbackMatch(kPort) {}

    bool Join(const std::string& nickname, bool create) {
        bool connected = false;
        // The optional launcher is on for everyone.
        engine::World& w = AddPeer(nickname, create, {.room = kRoom, .maxPlayers = kPlayers + 2}, connected,
                                   [] { engine::Settings::Store().SetInt("GrenadeLauncher", 1); });
        if (!connected) return false;
        for (int i = 0; i < 3000; ++i) {
            if (Weapons(w)) return true;
            Step(nullptr, nullptr, false);
        }
        return Weapons(w) != nullptr;
    }

    // Keeps each player alive, armed with its weapon, turning and firing.
    void Drive(engine::World& w, int index, bool fire) {
        engine::WorldScope scope(w);
        const float t = static_cast<float>(frame_) * kFrameSeconds + static_cast<float>(index);
        engine::InputFeed::SetAxis("Mouse X", 0.6f * std::sin(t * 0.8f));
        engine::InputFeed::SetAxis("Mouse Y", 0.1f * std::cos(t * 0.5f));
        engine::InputFeed::SetAxis("Vertical", 0.6f + 0.4f * std::sin(t * 0.7f));
        game::GameManager* manager = game::GameManager::Instance();
        engine::GameObject* player = manager ? manager->player.Get() : nullptr;
        if (!player) return;
        if (auto* life = player->GetComponent<game::PlayerManager>()) life->current_hp = kKeepAliveHp;
        auto* weapons = player->GetComponent<game::WeaponManager>();
        if (!weapons) return;
        for (std::size_t i = 0; i < weapons->weapons.size(); ++i) {
            if (!Fits(*weapons, i, ArmOf(index))) continue;
            game::Weapon* weapon = weapons->weapons[i].Get();
            weapon->HAS_AMMO = weapon->CLIP_SIZE * 4;  // never runs dry
            if (weapons->current_weapon() != static_cast<int>(i)) weapons->ChangeWeapon(static_cast<int>(i));
        }
        if (fire && (frame_ + index) % 30 == 0) engine::InputFeed::SetButtonDown("Fire");
    }

    // The master tops the props up to kProps, room-owned, spread over the open ground.
    void RefillProps() {
        for (auto& w : worlds) {
            engine::WorldScope scope(*w);
            net::NetworkClient& net = net::NetworkClient::Current();
            if (!net.IsMasterClient()) continue;
            std::size_t count = engine::FindObjectsOfType<game::Prop>().size();
            static const char* const kinds[] = {"Crate", "Barrel", "ExplosiveBarrel", "Cone"};
            for (; count < kProps; ++count) {
                const int n = propSerial_++;
                const float angle = static_cast<float>(n) * 2.39996f;  // golden angle
                const float radius = 14.f + static_cast<float>(n % 20);
                net.Instantiate(kinds[n % 4], {std::cos(angle) * radius, 0.5f, std::sin(angle) * radius},
                                engine::Quaternion::Identity(), {}, true);
            }
            return;
        }
    }

    void Step(double* measuredSeconds, engine::World* measured, bool fire = true) {
        for (std::size_t i = 0; i < worlds.size(); ++i)
            Drive(*worlds[i], static_cast<int>(i), fire);
        if (frame_ % 30 == 0) RefillProps();
        ++frame_;
        AdvanceNetwork(kFrameSeconds);
        TickWorlds(kFrameSeconds, measured, measuredSeconds);
    }

private:
    int frame_ = 0;
    int propSerial_ = 0;
};

std::uint64_t CallsDelivered(engine::World& w) {
    engine::WorldScope scope(w);
    return net::NetworkClient::Current().Stats().callsDelivered;
}

std::size_t PropsSeen(engine::World& w) {
    engine::WorldScope scope(w);
    return engine::FindObjectsOfType<game::Prop>().size();
}

// Argument 1: everyone fires; 0: the same match with nobody firing (the baseline).
void BM_DesertFireFightFrame(benchmark::State& state) {
    const bool fire = state.range(0) != 0;
    FireFight fight;
    bool joined = fight.Join("Player 1", true);
    for (int i = 1; joined && i < kPlayers; ++i)
        joined = fight.Join("Player " + std::to_string(i + 1), false);
    if (!joined) {
        state.SkipWithError("a peer never got its armed character");
        return;
    }
    // The last to join measures: it is not the master (the props' owner) unless nobody else is.
    engine::World& local = *fight.worlds.back();
    // Warm up: props made and seen everywhere, everyone firing (or not).
    for (int frame = 0; frame < 180; ++frame)
        fight.Step(nullptr, nullptr, fire);

    int explosions = 0;
    {
        engine::WorldScope scope(local);
        game::Prop::OnAnyExplosion().Add([&explosions](game::Prop&) { ++explosions; });
    }
    std::vector<std::uint64_t> before;
    for (auto& w : fight.worlds)
        before.push_back(CallsDelivered(*w));
    std::int64_t frames = 0;
    double measuredTotal = 0.0;
    for (auto _ : state) {
        double seconds = 0.0;
        fight.Step(&seconds, &local, fire);
        state.SetIterationTime(seconds);
        measuredTotal += seconds;
        ++frames;
    }
    const double simulated = static_cast<double>(frames) * kFrameSeconds;
    double allCalls = 0.0;
    for (std::size_t i = 0; i < fight.worlds.size(); ++i)
        allCalls += static_cast<double>(CallsDelivered(*fight.worlds[i]) - before[i]);
    const double localCalls = static_cast<double>(CallsDelivered(local) - before.back());
    state.counters["local_ms_per_frame"] =
        frames > 0 ? 1000.0 * measuredTotal / static_cast<double>(frames) : 0.0;
    state.counters["calls_per_s_per_client"] =
        simulated > 0.0 ? allCalls / simulated / static_cast<double>(fight.worlds.size()) : 0.0;
    state.counters["local_calls_per_s"] = simulated > 0.0 ? localCalls / simulated : 0.0;
    state.counters["props_seen"] = static_cast<double>(PropsSeen(local));
    state.counters["prop_explosions_seen"] = explosions;
    // Checks that the load is what it claims: players holding their weapon, and shots fired.
    int armed = 0;
    for (std::size_t i = 0; i < fight.worlds.size(); ++i) {
        game::WeaponManager* weapons = Weapons(*fight.worlds[i]);
        engine::WorldScope scope(*fight.worlds[i]);
        const int slot = weapons ? weapons->current_weapon() : -1;
        armed += slot >= 0 && static_cast<std::size_t>(slot) < weapons->weapons.size() &&
                 Fits(*weapons, static_cast<std::size_t>(slot), ArmOf(static_cast<int>(i)));
    }
    state.counters["players_armed"] = armed;
    {
        engine::WorldScope scope(local);
        state.counters["projectiles_seen"] =
            static_cast<double>(engine::FindObjectsOfType<game::Rocket>().size());
    }
}

}  // namespace

BENCHMARK(BM_DesertFireFightFrame)
    ->ArgName("firing")
    ->Arg(0)
    ->Arg(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(600);
