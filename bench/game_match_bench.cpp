// Headless frame cost of a Desert match: one local player and nine remote ones, each peer in its
// own world, with the room server, all in one process over the loopback network. The nine others
// run and turn by scripted input so the local world receives their state streams. Timed: the
// local player's world only (manual time); counters: the local client's downstream bytes per
// simulated second, in all and broken down by message kind (down_<kind>_bytes_per_s) and by the
// observed component that read the stream bytes (stream_<component>_bytes_per_s, with the rate
// of reads); the same breakdown is printed as a table.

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
#include "platform/net/protocol/MessageCodec.h"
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

// What the local client has received so far: all bytes, by message kind, by stream component.
struct Received {
    std::uint64_t bytes = 0;
    net::MessageTally byKind;
    net::SourceTally byComponent;
};

Received ReceivedSoFar(engine::World& w) {
    engine::WorldScope scope(w);
    const net::NetworkClient& client = net::NetworkClient::Current();
    return {client.Client().Stats().bytesIn, client.Client().Stats().received,
            client.Stats().streamBytesByComponent};
}

// The breakdown of what arrived between `before` and `after`, per simulated second, as counters
// and as a table on standard output.
void ReportBreakdown(benchmark::State& state, const Received& before, const Received& after, double seconds) {
    if (seconds <= 0.0) return;
    std::printf("downstream of one client, per second (%.0f s simulated):\n", seconds);
    std::printf("  %-28s %10s %10s %8s\n", "message kind", "messages", "bytes", "avg");
    for (std::size_t kind = 0; kind < after.byKind.byKind.size(); ++kind) {
        const double messages =
            static_cast<double>(after.byKind.byKind[kind].messages - before.byKind.byKind[kind].messages);
        const double bytes = static_cast<double>(after.byKind.byKind[kind].bytes - before.byKind.byKind[kind].bytes);
        if (messages == 0.0) continue;
        const std::string name = net::msg::MessageKindName(static_cast<net::msg::MessageKind>(kind));
        std::printf("  %-28s %10.1f %10.1f %8.1f\n", name.c_str(), messages / seconds, bytes / seconds,
                    bytes / messages);
        state.counters["down_" + name + "_bytes_per_s"] = bytes / seconds;
    }
    std::printf("  %-28s %10s %10s %8s\n", "stream component", "reads", "bytes", "avg");
    for (const auto& [component, total] : after.byComponent) {
        net::Tally earlier;
        if (auto it = before.byComponent.find(component); it != before.byComponent.end()) earlier = it->second;
        const double reads = static_cast<double>(total.messages - earlier.messages);
        const double bytes = static_cast<double>(total.bytes - earlier.bytes);
        if (reads == 0.0) continue;
        std::printf("  %-28s %10.1f %10.1f %8.1f\n", component.c_str(), reads / seconds, bytes / seconds,
                    bytes / reads);
        const std::string shortName = component.substr(component.rfind(':') == std::string::npos
                                                            ? 0
                                                            : component.rfind(':') + 1);
        state.counters["stream_" + shortName + "_bytes_per_s"] = bytes / seconds;
        state.counters["stream_" + shortName + "_reads_per_s"] = reads / seconds;
    }
    std::fflush(stdout);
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
    const Received receivedBefore = ReceivedSoFar(local);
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
    const Received receivedAfter = ReceivedSoFar(local);
    const double bytes = static_cast<double>(receivedAfter.bytes - receivedBefore.bytes);
    state.counters["local_ms_per_frame"] =
        frames > 0 ? 1000.0 * measuredTotal / static_cast<double>(frames) : 0.0;
    state.counters["down_bytes_per_s"] = simulated > 0.0 ? bytes / simulated : 0.0;
    ReportBreakdown(state, receivedBefore, receivedAfter, simulated);
    // How many characters the local world saw move: a check that the load is what it claims.
    const std::vector<engine::Vector3> after = CharacterPositions(local);
    int moved = 0;
    for (std::size_t i = 0; i < before.size() && i < after.size(); ++i)
        moved += engine::Vector3::Distance(before[i], after[i]) > 1.f;
    state.counters["characters_seen_moving"] = moved;
}

}  // namespace

BENCHMARK(BM_DesertMatchFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1200);
