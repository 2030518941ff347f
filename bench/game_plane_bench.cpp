// Plane: headless frame cost of a two-peer Desert match while one peer flies the plane round the
// circuit of the flight tests (take-off from the map's strip, a right-hand pattern, landing back on
// it), on the pilot's peer (which runs the flight model) and on the other peer (which follows its
// stream), each against the same match with the plane parked, measured in the same run (the
// `flown` argument 0).
//
// Timed: one peer's world only (manual time).

#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <string>

#include "bench/VehicleRoom.h"
#include "game/autopilot/Game.h"
#include "game/content/ContentParts.h"
#include "game/vehicles/GetInAndOutPlane.h"
#include "game/vehicles/PlaneInput.h"
#include "platform/engine/core/GameObject.h"
#include "platform/engine/core/Transform.h"
#include "platform/engine/core/World.h"
#include "platform/engine/input/Input.h"
#include "platform/engine/system/Log.h"
#include "platform/flight/AeroplaneController.h"
#include "tests/platform/flight/TestPilot.h"
#include "tests/support/LoopbackMatch.h"

namespace {

constexpr std::uint16_t kPort = 7962;

using game::support::LoopbackMatch;

class PlaneRoom : public bench_support::VehicleRoom {
public:
    PlaneRoom() : VehicleRoom(kPort, "plane bench", game::content::kPlaneTemplate) {}
};

game::GetInAndOutPlane* Plane() {
    engine::GameObject* o = engine::GameObject::Find(game::content::kPlaneTemplate);
    return o ? o->GetComponent<game::GetInAndOutPlane>() : nullptr;
}

// The pilot's hands on the plane's own controls: the stick's axes, the throttle buttons, "Break".
struct Hands {
    bool up = false, down = false;
    void Work(const flight_test::TestPilot::Controls& c, game::GetInAndOutPlane& plane) {
        engine::Input::Axis(game::kPlaneRollAxis).Update(c.roll);
        engine::Input::Axis(game::kPlanePitchAxis).Update(-c.pitch);
        Hold(game::kPlaneThrottleUp, c.throttle > 0.f, up);
        Hold(game::kPlaneThrottleDown, c.throttle < 0.f, down);
        if (c.airBrakes != plane.Flight()->airBrakes) plane.AirBreaks();
    }
    static void Hold(const char* name, bool want, bool& held) {
        if (want == held) return;
        held = want;
        if (want) {
            engine::Input::Button(name).Pressed();
        } else {
            engine::Input::Button(name).Released();
        }
    }
};

// state.range(0): 1 the plane is flown, 0 it stays parked; state.range(1): 1 the pilot's peer is
// timed, 0 the other peer.
void BM_DesertFrameWithPlane(benchmark::State& state) {
    const bool flown = state.range(0) == 1;
    PlaneRoom room;
    if (!room.JoinWatcherAndPilot(state)) return;
    engine::World& pilotWorld = room.Pilot();
    std::unique_ptr<flight_test::TestPilot> pilot;
    Hands hands;
    if (flown) {
        if (!room.Board(pilotWorld)) {
            state.SkipWithError("the pilot never got in");
            return;
        }
        LoopbackMatch::In(pilotWorld, [&] {
            game::GetInAndOutPlane* plane = Plane();
            plane->EngineOnAndOff();
            pilot = std::make_unique<flight_test::TestPilot>(*plane->Flight(), 15.f, 0.f);
            const engine::Vector3 at = plane->transform().Position();
            const engine::Vector3 forward = plane->transform().Forward();
            pilot->SetRunway({engine::Vector3{at.x, 0.f, at.z} + forward * 25.f, forward});
        });
    }
    room.TimeFrames(state, 60, state.range(1) == 1, [&] {
        if (!pilot) return;
        LoopbackMatch::In(pilotWorld, [&] {
            if (game::GetInAndOutPlane* plane = Plane())
                hands.Work(pilot->Decide(bench_support::kVehicleFrameSeconds), *plane);
        });
    });
    if (pilot) {
        state.counters["circuit_done"] = pilot->Done() ? 1.0 : 0.0;
        state.counters["max_height_m"] = pilot->MaxHeight();
    }
}
BENCHMARK(BM_DesertFrameWithPlane)
    ->ArgsProduct({{0, 1}, {1, 0}})
    ->ArgNames({"flown", "pilot"})
    ->UseManualTime()
    ->Iterations(3000)
    ->Unit(benchmark::kMicrosecond);

}  // namespace
