// What placed building pieces cost once they stand: a Desert match of two peers (the master client,
// which owns the pieces, and a watcher) with 0 or 200 pieces placed by the master, and with or
// without a wall preview shown on the master (its socket ray every physics step and the scans of
// the placed pieces). Timed: the master's frame (manual time); counters: the master's upstream
// and the watcher's downstream bytes per simulated second after the pieces arrived.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

#include "game/match/GameManager.h"
#include "game/sandbox/BuildPieces.h"
#include "game/sandbox/BuildPrefabType.h"
#include "game/sandbox/BuildSystem.h"
#include "platform/engine/core/GameObject.h"
#include "platform/engine/core/World.h"
#include "platform/net/view/NetworkClient.h"
#include "tests/support/LoopbackMatch.h"

namespace {

constexpr std::uint16_t kPort = 7960;
constexpr float kFrameSeconds = 1.f / 60.f;
constexpr const char* kRoom = "Build bench";
// Pieces the master makes per second while placing: under its own rate limit.
constexpr int kPiecesPerFrame = game::BuildSystem::kMaxPlacementsPerSecond - 2;

class BenchMatch : public game::support::LoopbackMatch {
public:
    BenchMatch() : LoopbackMatch(kPort) {}

    bool Join(const std::string& nickname, bool create) {
        bool connected = false;
        engine::World& w = AddPeer(nickname, create, {.room = kRoom}, connected);
        if (!connected) return false;
        return RunUntil([&w] { return HasLocalCharacter(w); }, 2000, kFrameSeconds);
    }
};

std::size_t Placed(engine::World& w) {
    engine::WorldScope scope(w);
    return game::BuildPrefabType::PlacedCount();
}

net::ClientStats Stats(engine::World& w) {
    engine::WorldScope scope(w);
    return net::NetworkClient::Current().Client().Stats();
}

// Foundations on a grid over the yard, then walls on their north edges: `count` pieces in all.
bool PlacePieces(BenchMatch& match, engine::World& master, int count) {
    for (int made = 0; made < count;) {
        {
            engine::WorldScope scope(master);
            game::BuildSystem* system = game::BuildSystem::Instance();
            if (!system) return false;
            for (int n = 0; n < kPiecesPerFrame && made < count; ++n, ++made) {
                const int cell = made % 100;
                const engine::Vector3 at{-27.f + 3.f * static_cast<float>(cell % 10), 0.f,
                                         -27.f + 6.f * static_cast<float>(cell / 10)};
                const bool wall = made >= 100;
                const std::string piece = wall ? "Wall_Stone" : "Foundation_Wood";
                if (!system->SpawnBuildObjectMaster(game::build::PiecePath(piece),
                                                    wall ? at + engine::Vector3{0.f, 0.6f, 1.5f} : at,
                                                    engine::Quaternion::Identity()))
                    return false;
            }
        }
        // The master's own rate limit: a second of frames between batches.
        for (int i = 0; i < 60; ++i)
            match.Step(kFrameSeconds);
    }
    return true;
}

void BM_PlacedPieces(benchmark::State& state) {
    const int pieces = static_cast<int>(state.range(0));
    const bool preview = state.range(1) != 0;
    BenchMatch match;
    if (!match.Join("Master", true) || !match.Join("Watcher", false)) {
        state.SkipWithError("a peer never got its character");
        return;
    }
    // The player who spawned last takes the master-client role: wait for it to settle.
    match.RunUntil([] { return false; }, 120, kFrameSeconds);
    const bool firstIsMaster =
        BenchMatch::In(*match.worlds.front(), [] { return net::NetworkClient::Current().IsMasterClient(); });
    engine::World& master = firstIsMaster ? *match.worlds.front() : *match.worlds.back();
    engine::World& watcher = firstIsMaster ? *match.worlds.back() : *match.worlds.front();
    if (!BenchMatch::In(master, [] { return net::NetworkClient::Current().IsMasterClient(); })) {
        state.SkipWithError("no master client");
        return;
    }
    if (!PlacePieces(match, master, pieces) ||
        !match.RunUntil([&] { return Placed(watcher) == static_cast<std::size_t>(pieces); }, 600,
                        kFrameSeconds)) {
        state.SkipWithError(("the pieces did not all arrive: " + std::to_string(Placed(master)) +
                             " on the master, " + std::to_string(Placed(watcher)) + " seen")
                                .c_str());
        return;
    }
    if (preview) {
        BenchMatch::In(master, [] {
            game::BuildSystem* system = game::BuildSystem::Instance();
            system->NewBuild("Wall_Wood");
        });
    }
    // Settle: the creations delivered, the bodies asleep.
    for (int i = 0; i < 120; ++i)
        match.Step(kFrameSeconds);

    const net::ClientStats masterBefore = Stats(master);
    const net::ClientStats watcherBefore = Stats(watcher);
    std::int64_t frames = 0;
    double total = 0.0;
    for (auto _ : state) {
        double seconds = 0.0;
        match.AdvanceNetwork(kFrameSeconds);
        match.TickWorlds(kFrameSeconds, &master, &seconds);
        state.SetIterationTime(seconds);
        total += seconds;
        ++frames;
    }
    const double simulated = static_cast<double>(frames) * kFrameSeconds;
    const net::ClientStats masterAfter = Stats(master);
    const net::ClientStats watcherAfter = Stats(watcher);
    state.counters["master_ms_per_frame"] = frames > 0 ? 1000.0 * total / static_cast<double>(frames) : 0.0;
    state.counters["master_up_bytes_per_s"] =
        simulated > 0.0 ? static_cast<double>(masterAfter.bytesOut - masterBefore.bytesOut) / simulated : 0.0;
    state.counters["watcher_down_bytes_per_s"] =
        simulated > 0.0 ? static_cast<double>(watcherAfter.bytesIn - watcherBefore.bytesIn) / simulated : 0.0;
    state.counters["pieces_seen"] = static_cast<double>(Placed(watcher));
}

}  // namespace

BENCHMARK(BM_PlacedPieces)
    ->ArgNames({"pieces", "preview"})
    ->Args({0, 0})
    ->Args({200, 0})
    ->Args({0, 1})
    ->Args({200, 1})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1200);
