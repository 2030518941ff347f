// Cost of the navigation meshes on a map-sized scene: a 200 m square floor with 100 boxes
// (crates, containers, low walls) scattered on it.
//
// BM_Build builds, in every iteration, the empty floor's mesh (the baseline: the voxel grid
// with nothing on it) and the full map's, and reports both times and their ratio.
// BM_PathQueries answers paths between random far-apart points of the map, and, as the baseline,
// paths of 2 m across open ground, on the same query object; it reports both rates and their
// ratio (goal: at least 10,000 map paths per second).

#include <benchmark/benchmark.h>

#include <chrono>
#include <vector>

#include "platform/aikit/navigation/NavMeshBuilder.h"
#include "platform/aikit/navigation/NavMeshQuery.h"
#include "platform/engine/core/GameObject.h"
#include "platform/engine/core/Transform.h"
#include "platform/engine/core/World.h"
#include "platform/engine/math/Random.h"
#include "platform/engine/physics/BoxCollider.h"
#include "platform/engine/system/Log.h"

namespace {

using namespace engine;
using aikit::NavMeshBuilder;

constexpr float kHalf = 100.f;
constexpr int kBoxes = 100;
constexpr int kPairs = 1024;

Bounds Area() {
    return Bounds::FromMinMax({-kHalf, -2, -kHalf}, {kHalf, 10, kHalf});
}

void FloorOnly() {
    GameObject* floor = GameObject::Create("floor");
    floor->transform().SetPosition({0, -0.5f, 0});
    floor->AddComponent<BoxCollider>().SetSize({2 * kHalf, 1, 2 * kHalf});
}

void Boxes() {
    Random rng(2024);
    for (int i = 0; i < kBoxes; ++i) {
        GameObject* o = GameObject::Create("box");
        const Vector3 size{rng.Range(1.f, 12.f), rng.Range(0.5f, 4.f), rng.Range(1.f, 6.f)};
        o->transform().SetPosition({rng.Range(-90.f, 90.f), size.y * 0.5f, rng.Range(-90.f, 90.f)});
        o->transform().SetEulerAngles({0, rng.Range(0.f, 180.f), 0});
        o->AddComponent<BoxCollider>().SetSize(size);
    }
}

struct Scene {
    Scene() { CurrentLogSink()->SetConsoleLevel(LogLevel::None); }
    World world{{.name = "navigation bench", .persistentSettings = false}};
    WorldScope scope{world};
};

double Seconds(std::chrono::steady_clock::duration d) {
    return std::chrono::duration<double>(d).count();
}

void BM_Build(benchmark::State& state) {
    Scene floor;
    FloorOnly();
    Scene map;
    FloorOnly();
    Boxes();
    double floorTime = 0, mapTime = 0;
    int polygons = 0;
    for (auto _ : state) {
        {
            WorldScope scope(floor.world);
            const auto t0 = std::chrono::steady_clock::now();
            auto build = NavMeshBuilder::BuildFromWorld(Area());
            floorTime += Seconds(std::chrono::steady_clock::now() - t0);
            benchmark::DoNotOptimize(build);
        }
        {
            WorldScope scope(map.world);
            const auto t0 = std::chrono::steady_clock::now();
            auto build = NavMeshBuilder::BuildFromWorld(Area());
            mapTime += Seconds(std::chrono::steady_clock::now() - t0);
            if (!build) state.SkipWithError(build.error.c_str());
            polygons = build ? build.mesh->PolygonCount() : 0;
        }
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["floor_ms"] = 1e3 * floorTime / n;
    state.counters["map_ms"] = 1e3 * mapTime / n;
    state.counters["map_over_floor"] = mapTime / floorTime;
    state.counters["polygons"] = polygons;
}
BENCHMARK(BM_Build)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_PathQueries(benchmark::State& state) {
    Scene map;
    FloorOnly();
    Boxes();
    auto build = NavMeshBuilder::BuildFromWorld(Area());
    if (!build) {
        state.SkipWithError(build.error.c_str());
        return;
    }
    aikit::NavMeshQuery query(*build.mesh);
    // Far pairs: random points of the mesh at least 50 m apart. Near pairs: 2 m apart in the
    // open (the straight line stays on the mesh).
    Random rng(7);
    std::vector<std::pair<Vector3, Vector3>> far, near;
    while (far.size() < kPairs || near.size() < kPairs) {
        const auto a = query.RandomPointAround({0, 0, 0}, 140.f, rng);
        const auto b = query.RandomPointAround({0, 0, 0}, 140.f, rng);
        if (!a || !b) continue;
        if (far.size() < kPairs && Vector3::Distance(*a, *b) > 50.f) far.emplace_back(*a, *b);
        const Vector3 step = *a + Vector3{2, 0, 0};
        if (near.size() < kPairs && !query.Raycast(*a, step).blocked) near.emplace_back(*a, step);
    }
    std::size_t i = 0, found = 0;
    double farTime = 0, nearTime = 0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        for (int k = 0; k < 64; ++k, ++i) {
            const auto& [from, to] = far[i % kPairs];
            found += query.FindPath(from, to).Found();
        }
        const auto t1 = std::chrono::steady_clock::now();
        for (int k = 0; k < 64; ++k, ++i) {
            const auto& [from, to] = near[i % kPairs];
            found += query.FindPath(from, to).Found();
        }
        const auto t2 = std::chrono::steady_clock::now();
        farTime += Seconds(t1 - t0);
        nearTime += Seconds(t2 - t1);
    }
    const double queries = 64.0 * static_cast<double>(state.iterations());
    state.counters["map_paths_per_s"] = queries / farTime;
    state.counters["near_paths_per_s"] = queries / nearTime;
    state.counters["map_cost_over_near"] = farTime / nearTime;
    state.counters["found_share"] = static_cast<double>(found) / (2 * queries);
}
BENCHMARK(BM_PathQueries)->Unit(benchmark::kMicrosecond);

}  // namespace
