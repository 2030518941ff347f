// Bots: headless frame cost of a Desert match with ten bots, on the master client (which runs
// their minds and creates them) and on another peer (which follows them), each against the same
// match without bots measured in the same run (the `bots` argument 0); and the time to build each
// map's navigation mesh against the time to build the map itself; and path queries per second on
// each map's own mesh.
//
// Timed: one peer's world only (manual time). The players cannot die, so the bots fight all along.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "game/bots/BotNavigation.h"
#include "game/bots/EnemySpawner.h"
#include "game/combat/PlayerManager.h"
#include "game/common/BotIdentity.h"
#include "game/content/Content.h"
#include "game/match/GameManager.h"
#include "platform/aikit/character/BotTag.h"
#include "platform/aikit/navigation/NavMeshQuery.h"
#include "platform/engine/math/Bounds.h"
#include "platform/engine/math/Random.h"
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

// Path queries on the mesh of map state.range(0), between random points of the mesh at least a
// quarter of the mesh's half-width apart (the paths the bots ask for when they close in); the counter
// `vs_near` is their cost over 2 m paths in the open on the same mesh, the floor of a query.
void BM_PathQueriesOnMap(benchmark::State& state) {
    engine::World world{{.name = "path bench", .persistentSettings = false}};
    engine::WorldScope scope(world);
    engine::CurrentLogSink()->SetConsoleLevel(engine::LogLevel::None);
    game::RegisterContent();
    engine::SceneManager::LoadScene(kMaps[state.range(0)]);
    world.Tick(kFrameSeconds);
    game::bots::EnemySpawner* spawner = game::bots::EnemySpawner::Instance();
    auto* navigation = spawner ? spawner->GetComponent<game::bots::BotNavigation>() : nullptr;
    if (!navigation || (!navigation->Mesh() && !navigation->Build()) || !navigation->Mesh()) {
        state.SkipWithError("the map has no navigation mesh");
        return;
    }
    aikit::NavMeshQuery query(*navigation->Mesh());
    constexpr std::size_t kPairs = 256;
    const engine::Bounds& area = navigation->Mesh()->Area();
    // Draws around the bots' first spawn point (on the mesh, as a test checks), reaching the
    // whole map from there.
    engine::Vector3 centre = area.center;
    if (!spawner->_spawnPoints.empty() && spawner->_spawnPoints.front())
        centre = spawner->_spawnPoints.front()->Position();
    const float kReach = 2.f * std::max(area.extents.x, area.extents.z);
    engine::Random rng(11);
    std::vector<std::pair<engine::Vector3, engine::Vector3>> far, near;
    for (int attempt = 0; attempt < 200000 && (far.size() < kPairs || near.size() < kPairs); ++attempt) {
        const auto a = query.RandomPointAround(centre, kReach, rng);
        const auto b = query.RandomPointAround(centre, kReach, rng);
        if (!a || !b) continue;
        if (far.size() < kPairs && engine::Vector3::Distance(*a, *b) > kReach / 8.f) far.emplace_back(*a, *b);
        const engine::Vector3 step = *a + engine::Vector3{2, 0, 0};
        if (near.size() < kPairs && !query.Raycast(*a, step).blocked) near.emplace_back(*a, step);
    }
    if (far.empty() || near.empty()) {
        state.SkipWithError("no point pairs on the mesh");
        return;
    }
    std::size_t i = 0, found = 0;
    double farTime = 0, nearTime = 0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        for (int k = 0; k < 64; ++k, ++i) {
            const auto& [from, to] = far[i % far.size()];
            found += query.FindPath(from, to).Found();
        }
        const auto t1 = std::chrono::steady_clock::now();
        for (int k = 0; k < 64; ++k, ++i) {
            const auto& [from, to] = near[i % near.size()];
            found += query.FindPath(from, to).Found();
        }
        const auto t2 = std::chrono::steady_clock::now();
        farTime += std::chrono::duration<double>(t1 - t0).count();
        nearTime += std::chrono::duration<double>(t2 - t1).count();
    }
    const double queries = 64.0 * static_cast<double>(state.iterations());
    state.SetLabel(kMaps[state.range(0)]);
    state.counters["paths_per_s"] = queries / farTime;
    state.counters["vs_near"] = farTime / nearTime;
    state.counters["found_share"] = static_cast<double>(found) / (2 * queries);
}

}  // namespace

BENCHMARK(BM_DesertFrameWithBots)
    ->ArgsProduct({{0, 10}, {1, 0}})
    ->ArgNames({"bots", "master"})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(600);
BENCHMARK(BM_NavMeshBuild)->DenseRange(0, 4)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_PathQueriesOnMap)->DenseRange(0, 4)->Unit(benchmark::kMicrosecond);
