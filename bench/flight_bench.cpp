// Cost of the flight model: planes (a box body with wings, three gear wheels) flown by
// AeroplaneController in a headless world, one fixed step per frame, against the same bodies and
// wheels without the controller (the physics they cost anyway). BM_FlightVersusBodies ticks both
// worlds in every iteration and reports each frame's time and their ratio; BM_FlightStep is the
// flown world alone, per plane.

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>

#include "platform/engine/core/GameObject.h"
#include "platform/engine/core/Transform.h"
#include "platform/engine/core/World.h"
#include "platform/engine/physics/BoxCollider.h"
#include "platform/engine/physics/Rigidbody.h"
#include "platform/engine/physics/WheelCollider.h"
#include "platform/engine/system/Log.h"
#include "platform/flight/AeroplaneController.h"

namespace {

using engine::Vector3;

constexpr float kStep = 0.02f;

// A plane in the air, 20 m apart from the next, at 25 m/s; flown, it banks and climbs gently.
void MakePlane(int i, bool flown) {
    engine::GameObject* plane = engine::GameObject::Create("Plane");
    plane->transform().SetPosition(
        {static_cast<float>(i % 10) * 20.f, 200.f, static_cast<float>(i / 10) * 20.f});
    auto& body = plane->AddComponent<engine::Rigidbody>();
    body.SetCenterOfMass({0.f, 0.f, 0.f});
    body.SetVelocity({0.f, 0.f, 25.f});
    plane->AddComponent<engine::BoxCollider>().SetSize({1.2f, 1.2f, 7.f});
    engine::GameObject* wings = engine::GameObject::Create("Wings");
    wings->transform().SetParent(&plane->transform(), false);
    wings->AddComponent<engine::BoxCollider>().SetSize({8.f, 0.15f, 1.6f});
    flight::AeroplaneController* controller =
        flown ? &plane->AddComponent<flight::AeroplaneController>() : nullptr;
    const Vector3 wheels[] = {{0.f, -0.6f, 2.4f}, {-1.5f, -0.6f, -1.2f}, {1.5f, -0.6f, -1.2f}};
    for (int w = 0; w < 3; ++w) {
        engine::GameObject* o = engine::GameObject::Create("Wheel");
        o->transform().SetParent(&plane->transform(), false);
        o->transform().SetLocalPosition(wheels[w]);
        auto& wheel = o->AddComponent<engine::WheelCollider>();
        wheel.SetRadius(0.35f);
        wheel.SetSuspensionDistance(0.4f);
        if (controller) controller->AddGearWheel(wheel, w == 0);
    }
    if (controller) {
        controller->parked = false;
        controller->immobilized = false;
        controller->SetInput(0.3f, 0.2f, 0.f, 1.f);
    }
}

struct Scene {
    explicit Scene(int planes, bool flown) : world(std::make_unique<engine::World>()) {
        engine::WorldScope scope(*world);
        engine::CurrentLogSink()->SetConsoleLevel(engine::LogLevel::None);
        for (int i = 0; i < planes; ++i)
            MakePlane(i, flown);
        for (int i = 0; i < 10; ++i)
            world->Tick(kStep);
    }
    double Tick() {
        engine::WorldScope scope(*world);
        const auto start = std::chrono::steady_clock::now();
        world->Tick(kStep);
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    std::unique_ptr<engine::World> world;
};

void BM_FlightVersusBodies(benchmark::State& state) {
    const int planes = static_cast<int>(state.range(0));
    Scene flown(planes, true);
    Scene bodies(planes, false);
    double flownSeconds = 0.0, bodiesSeconds = 0.0;
    for (auto _ : state) {
        flownSeconds += flown.Tick();
        bodiesSeconds += bodies.Tick();
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["flown_us"] = flownSeconds / n * 1e6;
    state.counters["bodies_us"] = bodiesSeconds / n * 1e6;
    state.counters["ratio"] = bodiesSeconds > 0.0 ? flownSeconds / bodiesSeconds : 0.0;
    state.counters["model_us_per_plane"] = (flownSeconds - bodiesSeconds) / n * 1e6 / planes;
}
BENCHMARK(BM_FlightVersusBodies)->Arg(1)->Arg(10)->Arg(50)->Iterations(2000);

void BM_FlightStep(benchmark::State& state) {
    const int planes = static_cast<int>(state.range(0));
    Scene flown(planes, true);
    for (auto _ : state)
        flown.Tick();
    state.counters["per_plane"] =
        benchmark::Counter(static_cast<double>(planes),
                           benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_FlightStep)->Arg(1)->Arg(10)->Arg(50);

}  // namespace
