// The renderer with 2,000 primitives and 200 UI elements at 1280 x 720: frames per second and
// draw calls per frame (goal: instancing keeps draw calls under 100).
//
//   BM_DrawFrame   the whole frame on the OpenGL backend at quality level 0 (three-quarter
//                  scale, no shadows) and 2 (full scale, shadows); needs a display: run it
//                  under xvfb-run -a -s "-screen 0 1280x720x24"; skipped without one.
//   BM_BuildFrame  the headless part alone (culling, batching, UI batches) on the null backend.
//
// The scene: 2,000 primitives (five meshes, four materials) in a 50 x 40 grid under a sun with
// shadows, seen from above at an angle; a canvas of 100 images and 100 texts.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "platform/engine/core/GameObject.h"
#include "platform/engine/core/Transform.h"
#include "platform/engine/core/World.h"
#include "platform/engine/render/Camera.h"
#include "platform/engine/render/Light.h"
#include "platform/engine/render/MeshRenderer.h"
#include "platform/engine/render/NullBackend.h"
#include "platform/engine/render/Primitives.h"
#include "platform/engine/render/RenderSystem.h"
#include "platform/engine/system/Platform.h"
#include "platform/engine/ui/Canvas.h"
#include "platform/engine/ui/Image.h"
#include "platform/engine/ui/RectTransform.h"
#include "platform/engine/ui/Text.h"
#include "platform/engine/window/Window.h"

namespace {

constexpr int kPrimitives = 2000;
constexpr int kUiPairs = 100;  // an image and a text each

void BuildScene() {
    using namespace engine;
    GameObject* cam = GameObject::Create("cam");
    cam->SetTag(Camera::kMainCameraTag);
    cam->transform().SetPosition({0.f, 28.f, -38.f});
    cam->transform().LookAt(Vector3{0.f, 0.f, 16.f});
    cam->AddComponent<Camera>();
    GameObject* sun = GameObject::Create("sun");
    sun->transform().SetEulerAngles({50.f, -30.f, 0.f});
    sun->AddComponent<Light>();

    GameObject* ground = CreatePrimitive(PrimitiveType::Plane, "ground");
    ground->transform().SetLocalScale({10.f, 1.f, 10.f});
    const PrimitiveType types[] = {PrimitiveType::Cube, PrimitiveType::Sphere, PrimitiveType::Capsule,
                                   PrimitiveType::Cylinder, PrimitiveType::Cone};
    std::shared_ptr<Material> materials[4];
    const char* names[4] = {"m0", "m1", "m2", "m3"};
    for (int m = 0; m < 4; ++m)
        materials[m] = Materials::Create(names[m], Color(0.3f + 0.2f * m, 0.8f - 0.15f * m, 0.4f));
    for (int i = 0; i < kPrimitives; ++i) {
        GameObject* o = CreatePrimitive(types[i % 5]);
        o->transform().SetPosition({(i % 50) * 1.2f - 30.f, 0.6f, (i / 50) * 1.2f - 4.f});
        o->transform().SetLocalScale({0.8f, 0.8f, 0.8f});
        o->GetComponent<MeshRenderer>()->SetSharedMaterial(materials[(i / 5) % 4]);
    }

    GameObject* canvas = GameObject::Create("hud");
    canvas->AddComponent<Canvas>();
    for (int i = 0; i < kUiPairs; ++i) {
        const float x = 10.f + (i % 10) * 126.f, y = 10.f + (i / 10) * 70.f;
        for (int k = 0; k < 2; ++k) {
            GameObject* o = GameObject::Create(k == 0 ? "image" : "text");
            o->transform().SetParent(&canvas->transform(), false);
            RectTransform& r = RectTransform::Ensure(*o);
            r.SetAnchors({0.f, 0.f}, {0.f, 0.f});
            r.SetPivot({0.f, 0.f});
            r.SetAnchoredPosition({x, y});
            r.SetSizeDelta({120.f, 30.f});
            if (k == 0)
                o->AddComponent<Image>().color = {0.1f, 0.1f, 0.1f, 0.6f};
            else
                o->AddComponent<Text>().SetText(std::string("Label ").append(std::to_string(i)));
        }
    }
}

void Report(benchmark::State& state) {
    const engine::RenderStats& stats = engine::RenderSystem::LastStats();
    state.counters["fps"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["draw_calls"] = stats.drawCalls;
    state.counters["visible"] = stats.visibleRenderers;
    state.counters["shadow_casters"] = stats.shadowCasters;
    state.counters["triangles"] = static_cast<double>(stats.triangles);
    state.counters["ui_batches"] = stats.uiBatches;
}

void BM_DrawFrame(benchmark::State& state) {
    engine::World world({.name = "bench", .persistentSettings = false});
    engine::WorldScope scope(world);
    std::string why;
    auto window =
        engine::Window::Open({.title = "render bench", .width = 1280, .height = 720, .vsync = false}, &why);
    if (!window) {
        // Strings are appended rather than concatenated here: GCC 12 warns falsely about
        // `literal + string` at -O3 (-Wrestrict).
        std::string message = "no window: ";
        message.append(why);
        state.SkipWithError(message.c_str());
        return;
    }
    engine::QualitySettings::SetQualityLevel(static_cast<int>(state.range(0)));
    BuildScene();
    for (int i = 0; i < 3; ++i)
        world.Tick(1.f / 60.f);  // uploads, shader compiles
    for (auto _ : state) {
        window->PumpEvents();
        world.Tick(1.f / 60.f);
    }
    Report(state);
    state.SetLabel(window->DeviceName());
}
BENCHMARK(BM_DrawFrame)->Arg(0)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);

void BM_BuildFrame(benchmark::State& state) {
    engine::World world({.name = "bench", .persistentSettings = false});
    engine::WorldScope scope(world);
    engine::Platform::Facts().screen.SetSize(1280, 720);
    engine::RenderSystem::SetBackend(std::make_unique<engine::NullBackend>());
    BuildScene();
    world.Tick(1.f / 60.f);
    for (auto _ : state)
        world.Tick(1.f / 60.f);
    Report(state);
}
BENCHMARK(BM_BuildFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
