// Cost of one frame for N active objects with one trivial per-frame component each.
#include <benchmark/benchmark.h>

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
