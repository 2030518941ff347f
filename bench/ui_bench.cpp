// Headless UI: the layout pass and hit testing of one canvas with 2,000 elements (goals in the
// release build: a hit test at most 1 us per point, layout and the frame's hit tests together at
// most 0.2 ms), and the draw list on top. The first hit test after a layout pass bins the targets
// (part of the frame's hit-test cost below); later ones look only at the point's cell.
//
// The canvas: 100 rows, each a horizontal layout group of 19 children (buttons with images, plain
// images, and every fifth child a text), 2,000 elements in all. Nothing is cached between frames:
// every pass lays the whole canvas out again.
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>
#include <vector>

#include "platform/engine/core/GameObject.h"
#include "platform/engine/core/World.h"
#include "platform/engine/system/Platform.h"
#include "platform/engine/ui/Button.h"
#include "platform/engine/ui/Canvas.h"
#include "platform/engine/ui/CanvasScaler.h"
#include "platform/engine/ui/Image.h"
#include "platform/engine/ui/LayoutGroup.h"
#include "platform/engine/ui/RectTransform.h"
#include "platform/engine/ui/Text.h"
#include "platform/engine/ui/UiSystem.h"

namespace {

constexpr int kRows = 100;
constexpr int kPerRow = 19;

engine::RectTransform& Child(engine::GameObject* parent, const std::string& name) {
    engine::GameObject* o = engine::GameObject::Create(name);
    o->transform().SetParent(&parent->transform(), false);
    return engine::RectTransform::Ensure(*o);
}

// Builds the canvas; returns the number of elements below the root.
int BuildCanvas() {
    engine::Platform::Facts().screen.SetSize(1920, 1080);
    engine::GameObject* canvas = engine::GameObject::Create("HUD");
    canvas->AddComponent<engine::Canvas>();
    auto& scaler = canvas->AddComponent<engine::CanvasScaler>();
    scaler.uiScaleMode = engine::CanvasScaler::ScaleMode::ScaleWithScreenSize;
    scaler.referenceResolution = {1280.f, 720.f};
    int elements = 0;
    for (int r = 0; r < kRows; ++r) {
        engine::RectTransform& row = Child(canvas, "row");
        row.SetAnchors({0.f, 1.f}, {1.f, 1.f});
        row.SetPivot({0.5f, 1.f});
        row.SetAnchoredPosition({0.f, -7.f * static_cast<float>(r)});
        row.SetSizeDelta({0.f, 7.f});
        auto& group = row.gameObject().AddComponent<engine::HorizontalLayoutGroup>();
        group.spacing = 2.f;
        group.padding = engine::RectOffset::All(1.f);
        ++elements;
        for (int c = 0; c < kPerRow; ++c) {
            engine::RectTransform& item = Child(&row.gameObject(), "item");
            if (c % 5 == 4) {
                auto& text = item.gameObject().AddComponent<engine::Text>();
                text.SetText("Score " + std::to_string(r * kPerRow + c));
                text.fontSize = 5;
            } else {
                item.gameObject().AddComponent<engine::Image>();
                if (c % 2 == 0) item.gameObject().AddComponent<engine::Button>();
            }
            ++elements;
        }
    }
    return elements;
}

struct Bench {
    Bench() : world({.name = "ui-bench", .persistentSettings = false}), scope(world) {
        engine::CurrentLogSink()->SetConsoleLevel(engine::LogLevel::Warning);
        elements = BuildCanvas();
        world.Tick(0.016f);  // Awake, Start and the first draw list outside the measurement
    }
    engine::World world;
    engine::WorldScope scope;
    int elements = 0;
};

// Pointer positions spread over the screen, as a frame with a few pointers would ask.
const std::vector<engine::Vector2> kPoints = {{100.f, 1070.f}, {960.f, 540.f}, {1800.f, 900.f}, {50.f, 20.f}};

// Counters: the layout pass alone and the frame's four hit tests (their first one bins the
// targets), each in microseconds per frame, side by side in the same iterations.
void BM_LayoutAndHitTest(benchmark::State& state) {
    Bench b;
    engine::UiSystem& ui = engine::UiSystem::Current();
    int hits = 0;
    double layout = 0.0;
    double tests = 0.0;
    using Clock = std::chrono::steady_clock;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        ui.UpdateLayouts();
        const auto t1 = Clock::now();
        for (const engine::Vector2& p : kPoints) {
            engine::RaycastResult top;
            hits += ui.RaycastLaidOut(p, &top, nullptr) ? 1 : 0;
        }
        const auto t2 = Clock::now();
        layout += std::chrono::duration<double, std::micro>(t1 - t0).count();
        tests += std::chrono::duration<double, std::micro>(t2 - t1).count();
    }
    benchmark::DoNotOptimize(hits);
    const auto frames = static_cast<double>(state.iterations());
    state.counters["elements"] = b.elements;
    state.counters["hits_per_frame"] = static_cast<double>(hits) / frames;
    state.counters["layout_us"] = layout / frames;
    state.counters["hit_tests_us"] = tests / frames;
}
BENCHMARK(BM_LayoutAndHitTest)->Unit(benchmark::kMicrosecond);

void BM_HitTestOnly(benchmark::State& state) {
    Bench b;
    engine::UiSystem& ui = engine::UiSystem::Current();
    ui.UpdateLayouts();
    int hits = 0;
    for (auto _ : state) {
        for (const engine::Vector2& p : kPoints) {
            engine::RaycastResult top;
            hits += ui.RaycastLaidOut(p, &top, nullptr) ? 1 : 0;
        }
    }
    benchmark::DoNotOptimize(hits);
    // Seconds per point (shown with an SI prefix).
    state.counters["per_point"] =
        benchmark::Counter(static_cast<double>(kPoints.size()) * static_cast<double>(state.iterations()),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_HitTestOnly)->Unit(benchmark::kMicrosecond);

// Layout plus the draw lists a renderer reads (the render stage's work).
void BM_LayoutAndDrawLists(benchmark::State& state) {
    Bench b;
    engine::UiSystem& ui = engine::UiSystem::Current();
    for (auto _ : state)
        ui.BuildDrawLists();
}
BENCHMARK(BM_LayoutAndDrawLists)->Unit(benchmark::kMicrosecond);

}  // namespace
