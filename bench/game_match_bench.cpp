// Headless frame cost of a Desert match: one local player and nine remote ones, each peer in its
// own world, with the room server, all in one process over the loopback network. The nine others
// run and turn by scripted input so the local world receives their state streams. Timed: the
// local player's world only (manual time); counters: the local client's downstream bytes per
// simulated second.

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "game/match/GameManager.h"
#include "platform/engine/core/GameObject.h"
#include "platform/engine/core/World.h"
#include "platform/engine/input/InputFeed.h"
#include "platform/net/view/NetworkClient.h"
#include "tests/support/LoopbackMatch.h"

namespace {

constexpr std::uint16_t kPort = 7950;
constexpr float kFrameSeconds = 1.f / 60.f;
constexpr int kRemotePlayers = 9;
constexpr const char* kRoom = "Desert bench";

// Every player runs forward while sweeping its heading, each with its own phase, and
// jumps now and then, so positions, rotations and animator state all change every frame.
void Drive(engine::World& w, int index, int frame) {
    engine::WorldScope scope(w);
    const float t = static_cast<float>(frame) * kFrameSeconds + static_cast<float>(index);
    engine::InputFeed::SetAxis("Vertical", 0.6f + 0.4f * std::sin(t * 0.7f));
    engine::InputFeed::SetAxis("Horizontal", std::sin(t * 1.3f));
    engine::InputFeed::SetAxis("Mouse X", 0.5f * std::cos(t * 0.9f));
    if ((frame + index * 7) % 90 == 0) engine::InputFeed::SetButtonDown("Jump");
    if ((frame + index * 7) % 90 == 2) engine::InputFeed::SetButtonUp("Jump");
}

class BenchMatch : public game::support::LoopbackMatch {
public:
    BenchMatch() : LoopbackMatch(kPort) {}

    // Joins a peer and plays until its character exists; false when it never appears.
    bool Join(const std::string& nickname, bool create) {
        bool connected = false;
        engine::World& w = AddPeer(nickname, create, {.room = kRoom}, connected);
        if (!connected) return false;
        for (int i = 0; i < 2000; ++i) {
            if (HasCharacter(w)) return true;
            Step(nullptr);
        }
        return HasCharacter(w);
    }

    static bool HasCharacter(engine::World& w) {
        engine::WorldScope scope(w);
        game::GameManager* manager = game::GameManager::Instance();
        return manager != nullptr && static_cast<bool>(manager->player);
    }

    // One frame of every peer. The measured world's Tick is timed into `measured` when given.
    // Every player is driven, so that with more players than spawn points the early ones leave
    // their points free for the later ones.
    void Step(double* measuredSeconds, engine::World* measured = nullptr) {
        for (std::size_t i = 0; i < worlds.size(); ++i)
            Drive(*worlds[i], static_cast<int>(i), frame_);
        ++frame_;
        AdvanceNetwork(kFrameSeconds);
        TickWorlds(kFrameSeconds, measured, measuredSeconds);
    }

private:
    int frame_ = 0;
};

// Positions of every character the world sees.
std::vector<engine::Vector3> CharacterPositions(engine::World& w) {
    engine::WorldScope scope(w);
    std::vector<engine::Vector3> at;
    for (engine::GameObject* p : engine::GameObject::FindGameObjectsWithTag("Player"))
        at.push_back(p->transform().Position());
    return at;
}

std::uint64_t BytesIn(engine::World& w) {
    engine::WorldScope scope(w);
    return net::NetworkClient::Current().Client().Stats().bytesIn;
}

void BM_DesertMatchFrame(benchmark::State& state) {
    BenchMatch match;
    bool joined = match.Join("Local", true);
    for (int i = 0; joined && i < kRemotePlayers; ++i)
        joined = match.Join("Remote " + std::to_string(i + 1), false);
    if (!joined) {
        state.SkipWithError("a peer never got its character");
        return;
    }
    engine::World& local = *match.worlds.front();
    // Warm up so every remote character is moving and seen locally before measuring.
    for (int frame = 0; frame < 120; ++frame)
        match.Step(nullptr);

    const std::vector<engine::Vector3> before = CharacterPositions(local);
    if (before.size() != 1 + kRemotePlayers) {
        state.SkipWithError("the local world does not see every character");
        return;
    }
    const std::uint64_t bytesBefore = BytesIn(local);
    std::int64_t frames = 0;
    double measuredTotal = 0.0;
    for (auto _ : state) {
        double seconds = 0.0;
        match.Step(&seconds, &local);
        state.SetIterationTime(seconds);
        measuredTotal += seconds;
        ++frames;
    }
    const double simulated = static_cast<double>(frames) * kFrameSeconds;
    const double bytes = static_cast<double>(BytesIn(local) - bytesBefore);
    state.counters["local_ms_per_frame"] =
        frames > 0 ? 1000.0 * measuredTotal / static_cast<double>(frames) : 0.0;
    state.counters["down_bytes_per_s"] = simulated > 0.0 ? bytes / simulated : 0.0;
    // How many characters the local world saw move: a check that the load is what it claims.
    const std::vector<engine::Vector3> after = CharacterPositions(local);
    int moved = 0;
    for (std::size_t i = 0; i < before.size() && i < after.size(); ++i)
        moved += engine::Vector3::Distance(before[i], after[i]) > 1.f;
    state.counters["characters_seen_moving"] = moved;
}

}  // namespace

BENCHMARK(BM_DesertMatchFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1200);
