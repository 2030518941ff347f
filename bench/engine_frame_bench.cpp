// Cost of one frame for N active objects with one trivial per-frame component each.
#include <benchmark/benchmark.h>

#include <chrono>
#include <vector>

#include "platform/engine/core/GameObject.h"
#include "platform/engine/core/World.h"

namespace {

struct Spinner : engine::Component {
    float angle = 0.f;
    void Update() override { angle += 1.f; }
};

void BM_FrameWithTrivialUpdates(benchmark::State& state) {
    engine::World world({.name = "bench", .persistentSettings = false});
    engine::WorldScope scope(world);
    engine::CurrentLogSink()->SetConsoleLevel(engine::LogLevel::Warning);
    const auto count = static_cast<int>(state.range(0));
    for (int i = 0; i < count; ++i)
        engine::GameObject::Create("spinner")->AddComponent<Spinner>();
    world.Tick(0.016f);  // run the Start pass outside the measurement
    for (auto _ : state)
        world.Tick(0.016f);
    state.SetItemsProcessed(state.iterations() * count);
    // Seconds per component update (shown with an SI prefix: "3.9n" is 3.9 ns).
    state.counters["per_component"] =
        benchmark::Counter(static_cast<double>(count) * static_cast<double>(state.iterations()),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_FrameWithTrivialUpdates)->Arg(10000)->Unit(benchmark::kMicrosecond);

// The frame of BM_FrameWithTrivialUpdates against its baseline in the same iterations: a plain
// loop of virtual Update calls over the same components (what the update pass cannot beat).
// Counters: nanoseconds per component of each, and their ratio (goal: at most 1.5).
void BM_FrameVersusVirtualLoop(benchmark::State& state) {
    engine::World world({.name = "bench", .persistentSettings = false});
    engine::WorldScope scope(world);
    engine::CurrentLogSink()->SetConsoleLevel(engine::LogLevel::Warning);
    const auto count = static_cast<int>(state.range(0));
    std::vector<engine::Component*> components;
    for (int i = 0; i < count; ++i)
        components.push_back(&engine::GameObject::Create("spinner")->AddComponent<Spinner>());
    world.Tick(0.016f);
    using Clock = std::chrono::steady_clock;
    double frame = 0.0;
    double loop = 0.0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        world.Tick(0.016f);
        const auto t1 = Clock::now();
        for (engine::Component* c : components)
            c->Update();
        benchmark::ClobberMemory();
        const auto t2 = Clock::now();
        frame += std::chrono::duration<double, std::nano>(t1 - t0).count();
        loop += std::chrono::duration<double, std::nano>(t2 - t1).count();
    }
    const double calls = static_cast<double>(count) * static_cast<double>(state.iterations());
    state.counters["frame_ns_per_component"] = frame / calls;
    state.counters["loop_ns_per_component"] = loop / calls;
    state.counters["ratio"] = frame / loop;
}
BENCHMARK(BM_FrameVersusVirtualLoop)->Arg(10000)->Unit(benchmark::kMicrosecond);

// The same objects without any per-frame hook: the frame's fixed cost.
void BM_FrameWithoutHooks(benchmark::State& state) {
    engine::World world({.name = "bench", .persistentSettings = false});
    engine::WorldScope scope(world);
    const auto count = static_cast<int>(state.range(0));
    for (int i = 0; i < count; ++i)
        engine::GameObject::Create("still");
    world.Tick(0.016f);
    for (auto _ : state)
        world.Tick(0.016f);
}
BENCHMARK(BM_FrameWithoutHooks)->Arg(10000)->Unit(benchmark::kMicrosecond);

}  // namespace
