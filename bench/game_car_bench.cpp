// Cars: headless frame cost of a Desert match with 10 characters, with 6 cars driven in circles
// (the drive model, wheel colliders, engine pitch, wheel models and chase camera of each) against
// the same match without vehicles (the map's car removed), measured in the same run (`cars` 0).
//
// One peer in the room: its local character and 9 more copies of "MyPlayer" walking forward, and
// the cars all running their drive model on this peer. Timed: that peer's world (manual time).

#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

#include "game/content/CarContent.h"
#include "game/vehicles/CarControlCS.h"
#include "platform/engine/core/GameObject.h"
#include "platform/engine/core/Transform.h"
#include "platform/engine/core/World.h"
#include "platform/engine/input/Input.h"
#include "platform/engine/scene/Templates.h"
#include "platform/engine/system/Log.h"
#include "tests/support/LoopbackMatch.h"

namespace {

constexpr std::uint16_t kPort = 7981;
constexpr float kFrameSeconds = 1.f / 60.f;
constexpr int kCharacters = 10;
constexpr int kCars = 6;

using game::support::LoopbackMatch;

// state.range(0): the number of driven cars (0: no vehicle at all).
void BM_DesertFrameWithDrivenCars(benchmark::State& state) {
    const int cars = static_cast<int>(state.range(0));
    LoopbackMatch room(kPort);
    bool connected = false;
    engine::World& w = room.AddPeer("driver", true, {.room = "car bench"}, connected, [] {
        engine::CurrentLogSink()->SetConsoleLevel(engine::LogLevel::None);
    });
    if (!connected ||
        !room.RunUntil([&] { return LoopbackMatch::HasLocalCharacter(w); }, 2000, kFrameSeconds)) {
        state.SkipWithError("the peer never got its character");
        return;
    }
    const bool ready = LoopbackMatch::In(w, [cars] {
        for (int i = 1; i < kCharacters; ++i)
            engine::Templates::Instantiate("MyPlayer", {-30.f + 3.f * static_cast<float>(i), 0.f, -20.f},
                                           engine::Quaternion::Identity());
        engine::GameObject* mapCar = engine::GameObject::Find(game::content::kCarTemplate);
        if (!mapCar) return false;
        std::vector<game::CarControlCS*> driven;
        if (cars == 0) {
            engine::Destroy(mapCar);
        } else {
            driven.push_back(mapCar->GetComponent<game::CarControlCS>());
        }
        for (int i = 1; i < cars; ++i) {
            engine::GameObject* car = game::content::PlaceCar({-24.f + 9.f * static_cast<float>(i), 0.f, 0.f},
                                                              0.f, game::content::kFirstCarViewId + i);
            if (!car) return false;
            driven.push_back(car->GetComponent<game::CarControlCS>());
        }
        // Every car runs its drive model here, on the same controls: half throttle, half right.
        for (game::CarControlCS* car : driven)
            car->canDrive = true;
        engine::Input::Axis("Vertical").Update(0.5f);
        engine::Input::Axis("Horizontal").Update(0.5f);
        return true;
    });
    if (!ready) {
        state.SkipWithError("the map has no car to start from");
        return;
    }
    const auto firstCarAt = [&w] {
        return LoopbackMatch::In(w, [] {
            engine::GameObject* car = engine::GameObject::Find(game::content::kCarTemplate);
            return car ? car->transform().Position() : engine::Vector3{};
        });
    };
    for (int i = 0; i < 240; ++i)
        room.Step(kFrameSeconds);
    const engine::Vector3 before = firstCarAt();
    double total = 0.0;
    std::int64_t frames = 0;
    for (auto _ : state) {
        double seconds = 0.0;
        room.AdvanceNetwork(kFrameSeconds);
        room.TickWorlds(kFrameSeconds, &w, &seconds);
        state.SetIterationTime(seconds);
        total += seconds;
        ++frames;
    }
    state.counters["ms_per_frame"] = frames > 0 ? 1000.0 * total / static_cast<double>(frames) : 0.0;
    // How far the first car went while timed: the cars did drive.
    state.counters["car_moved_m"] = (firstCarAt() - before).Magnitude();
    state.counters["characters"] = static_cast<double>(
        LoopbackMatch::In(w, [] { return engine::GameObject::FindGameObjectsWithTag("Player").size(); }));
}
BENCHMARK(BM_DesertFrameWithDrivenCars)
    ->Arg(0)
    ->Arg(kCars)
    ->ArgName("cars")
    ->UseManualTime()
    ->Iterations(1500)
    ->Unit(benchmark::kMicrosecond);

}  // namespace
