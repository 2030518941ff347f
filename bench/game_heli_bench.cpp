// Helicopter: headless frame cost of a two-peer Desert match while one peer flies the helicopter
// (climbing, then forward with turns), on the pilot's peer (which runs the flight) and on the other
// peer (which follows its stream and spins its rotors), each against the same match with the
// helicopter parked, measured in the same run (the `flown` argument 0).
//
// Timed: one peer's world only (manual time).

#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

#include "bench/VehicleRoom.h"
#include "game/autopilot/Game.h"
#include "game/combat/PlayerManager.h"
#include "game/match/GameManager.h"
#include "game/vehicles/HeliControlPanel.h"
#include "platform/engine/core/GameObject.h"
#include "platform/engine/core/World.h"
#include "platform/engine/system/Log.h"
#include "tests/support/LoopbackMatch.h"

namespace {

constexpr std::uint16_t kPort = 7961;

class HeliRoom : public bench_support::VehicleRoom {
public:
    HeliRoom() : VehicleRoom(kPort, "heli bench", "Helicopter") {}
};

using game::support::LoopbackMatch;

// The pilot's controls over a 12 s loop: climb for 3 s, then forward, turning right now and then.
void Steer(engine::World& pilot, std::int64_t frame) {
    const std::int64_t t = frame % 720;
    LoopbackMatch::In(pilot, [t] {
        game::ControlPanel::Flags& held = game::ControlPanel::Held();
        held.up = t < 180;
        held.forward = t >= 180;
        held.right = t >= 360 && t < 420;
    });
}

// state.range(0): 1 the helicopter is flown, 0 it stays parked; state.range(1): 1 the pilot's
// peer is timed, 0 the other peer.
void BM_DesertFrameWithHelicopter(benchmark::State& state) {
    const bool flown = state.range(0) == 1;
    HeliRoom room;
    if (!room.JoinWatcherAndPilot(state)) return;
    engine::World& pilot = room.Pilot();
    if (flown && !room.Board(pilot)) {
        state.SkipWithError("the pilot never got in");
        return;
    }
    std::int64_t frame = 0;
    room.TimeFrames(state, 240, state.range(1) == 1, [&] {
        if (flown) Steer(pilot, frame);
        ++frame;
    });
}
BENCHMARK(BM_DesertFrameWithHelicopter)
    ->ArgsProduct({{0, 1}, {1, 0}})
    ->ArgNames({"flown", "pilot"})
    ->UseManualTime()
    ->Iterations(1500)
    ->Unit(benchmark::kMicrosecond);

}  // namespace
