#pragma once
// A two-peer room on the loopback room service for the vehicle benchmarks: peers join and wait for
// their characters, one boards a vehicle of the map, and the room steps at 60 frames a second,
// timing one world when asked.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <utility>

#include "game/autopilot/Game.h"
#include "platform/engine/core/World.h"
#include "platform/engine/system/Log.h"
#include "tests/support/LoopbackMatch.h"

namespace bench_support {

inline constexpr float kVehicleFrameSeconds = 1.f / 60.f;

class VehicleRoom : public game::support::LoopbackMatch {
public:
    VehicleRoom(std::uint16_t port, std::string room, std::string vehicle)
        : LoopbackMatch(port), vehicle_(std::move(vehicle)) {
        plan_.room = std::move(room);
    }

    // A peer (the first one creates the room) that has its character; false when it never came.
    bool Join(const std::string& nickname) {
        bool connected = false;
        engine::World& w = AddPeer(nickname, worlds.empty(), plan_, connected,
                                   [] { engine::CurrentLogSink()->SetConsoleLevel(engine::LogLevel::None); });
        if (!connected) return false;
        for (int i = 0; i < 2000; ++i) {
            if (HasLocalCharacter(w)) return true;
            Step();
        }
        return false;
    }
    // Walks `w`'s character into the vehicle's seat; false when it never got in.
    bool Board(engine::World& w) {
        for (int i = 0; i < 600; ++i) {
            if (In(w, [this] { return game::BoardVehicle(vehicle_); })) return true;
            Step();
        }
        return false;
    }
    void Step(engine::World* measured = nullptr, double* seconds = nullptr) {
        AdvanceNetwork(kVehicleFrameSeconds);
        TickWorlds(kVehicleFrameSeconds, measured, seconds);
    }

    // The watcher and then the pilot join; false, with the benchmark skipped, when one never got
    // its character.
    bool JoinWatcherAndPilot(benchmark::State& state) {
        if (Join("watcher") && Join("pilot")) return true;
        state.SkipWithError("a peer never got its character");
        return false;
    }
    engine::World& Watcher() { return *worlds[0]; }
    engine::World& Pilot() { return *worlds[1]; }

    // `settle` frames, then one frame per iteration, `drive` before each; the pilot's world is
    // timed when `timePilot`, else the watcher's. Sets the counter `ms_per_frame`.
    template <class Drive>
    void TimeFrames(benchmark::State& state, int settle, bool timePilot, Drive&& drive) {
        for (int frame = 0; frame < settle; ++frame) {
            drive();
            Step();
        }
        engine::World* measured = timePilot ? &Pilot() : &Watcher();
        double total = 0.0;
        std::int64_t frames = 0;
        for (auto _ : state) {
            drive();
            double seconds = 0.0;
            Step(measured, &seconds);
            state.SetIterationTime(seconds);
            total += seconds;
            ++frames;
        }
        state.counters["ms_per_frame"] = frames > 0 ? 1000.0 * total / static_cast<double>(frames) : 0.0;
    }

private:
    game::support::RoomPlan plan_;
    std::string vehicle_;
};

}  // namespace bench_support
