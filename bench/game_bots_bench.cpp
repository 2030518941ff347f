// Bots: headless frame cost of a Desert match with ten bots, on the master client (which runs
// their minds and creates them) and on another peer (which follows them), each against the same
// match without bots measured in the same run (the `bots` argument 0); and the time to build each
// map's navigation mesh against the time to build the map itself.
//
// Timed: one peer's world only (manual time). The players cannot die, so the bots fight all along.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <string>

#include "game/bots/BotNavigation.h"
#include "game/bots/EnemySpawner.h"
#include "game/combat/PlayerManager.h"
#include "game/common/BotIdentity.h"
#include "game/content/Content.h"
#include "game/match/GameManager.h"
#include "platform/aikit/character/BotTag.h"
#include "platform/engine/core/GameObject.h"
#include "platform/engine/core/World.h"
#include "platform/engine/scene/SceneManager.h"
#include "platform/engine/system/Log.h"
#include "platform/net/view/NetworkClient.h"
#include "tests/support/LoopbackMatch.h"

namespace {

constexpr std::uint16_t kPort = 7960;
constexpr float kFrameSeconds = 1.f / 60.f;

class BotsRoom : public game::support::LoopbackMatch {
public:
    explicit BotsRoom(int bots) : LoopbackMatch(kPort) {
        plan_.room = "bots bench";
        plan_.bots = bots;
    }

    bool Join(const std::string& nickname) {
        bool connected = false;
        engine::World& w = AddPeer(nickname, worlds.empty(), plan_, connected,
                                   [] { engine::CurrentLogSink()->SetConsoleLevel(engine::LogLevel::None); });
        if (!connected) return false;
        for (int i = 0; i < 2000; ++i) {
            if (HasLocalCharacter(w)) {
                // The bots keep shooting at a living target for the whole run: a dead player
                // would leave them idle and the frame cheaper.
                engine::WorldScope scope(w);
                game::GameManager::Instance()->player->GetComponent<game::PlayerManager>()->current_hp = 1e7f;
                return true;
            }
            Step();
        }
        return false;
    }
    static bool IsMaster(engine::World& w) {
        engine::WorldScope scope(w);
        return net::NetworkClient::Current().IsMasterClient();
    }
    static int Bots(engine::World& w) {
        engine::WorldScope scope(w);
        int n = 0;
        for (engine::GameObject* o : engine::GameObject::FindGameObjectsWithTag(aikit::BotTag))
            n += game::IsBot(*o);
        return n;
    }
    // One frame of every peer; the Tick of `measured` is timed into *seconds.
    void Step(engine::World* measured = nullptr, double* seconds = nullptr) {
        AdvanceNetwork(kFrameSeconds);
        TickWorlds(kFrameSeconds, measured, seconds);
    }

private:
    game::support::RoomPlan plan_;
};

// state.range(0): bots asked for; state.range(1): 1 times the master client, 0 the other peer.
void BM_DesertFrameWithBots(benchmark::State& state) {
    const int bots = static_cast<int>(state.range(0));
    BotsRoom room(bots);
    if (!room.Join("first") || !room.Join("second")) {
        state.SkipWithError("a peer never got its character");
        return;
    }
    // The spawner makes one bot a second; then every bot has woken and found a target.
    for (int frame = 0; frame < 60 * (bots + 4); ++frame)
        room.Step();
    engine::World* master = BotsRoom::IsMaster(*room.worlds[0]) ? room.worlds[0].get() : room.worlds[1].get();
    engine::World* other = master == room.worlds[0].get() ? room.worlds[1].get() : room.worlds[0].get();
    engine::World* measured = state.range(1) == 1 ? master : other;
    if (BotsRoom::Bots(*measured) != bots) {
        state.SkipWithError("the bots are not all there");
        return;
    }
    double total = 0.0;
    std::int64_t frames = 0;
    for (auto _ : state) {
        double seconds = 0.0;
        room.Step(measured, &seconds);
        state.SetIterationTime(seconds);
        total += seconds;
        ++frames;
    }
    state.counters["ms_per_frame"] = frames > 0 ? 1000.0 * total / static_cast<double>(frames) : 0.0;
    state.counters["bots_alive_at_end"] = BotsRoom::Bots(*measured);
}

constexpr const char* kMaps[] = {"Desert", "Squid_Game", "Land", "Dust", "Mansion"};

// Building the navigation mesh of map state.range(0), once the map is loaded; the counter
// `vs_map_build` is the mesh's time over the map's own load in the same world.
void BM_NavMeshBuild(benchmark::State& state) {
    engine::World world{{.name = "nav bench", .persistentSettings = false}};
    engine::WorldScope scope(world);
    engine::CurrentLogSink()->SetConsoleLevel(engine::LogLevel::None);
    game::RegisterContent();
    const auto loadStart = std::chrono::steady_clock::now();
    engine::SceneManager::LoadScene(kMaps[state.range(0)]);
    world.Tick(kFrameSeconds);
    const double load = std::chrono::duration<double>(std::chrono::steady_clock::now() - loadStart).count();
    game::bots::EnemySpawner* spawner = game::bots::EnemySpawner::Instance();
    auto* navigation = spawner ? spawner->GetComponent<game::bots::BotNavigation>() : nullptr;
    if (!navigation) {
        state.SkipWithError("the map has no navigation");
        return;
    }
    double total = 0.0;
    std::int64_t builds = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        if (!navigation->Build()) {
            state.SkipWithError(navigation->Error().c_str());
            return;
        }
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.SetIterationTime(seconds);
        total += seconds;
        ++builds;
    }
    state.SetLabel(kMaps[state.range(0)]);
    state.counters["vs_map_build"] =
        load > 0.0 && builds > 0 ? (total / static_cast<double>(builds)) / load : 0.0;
}

}  // namespace

BENCHMARK(BM_DesertFrameWithBots)
    ->ArgsProduct({{0, 10}, {1, 0}})
    ->ArgNames({"bots", "master"})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(600);
BENCHMARK(BM_NavMeshBuild)->DenseRange(0, 4)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
