// Headless frame cost of ten animated characters: one world, a floor and ten characters of the
// three skins, each running, turning and aiming by scripted input. Arg 0 switches the animation
// off (the parts keep their rest pose): the baseline of the same run; Arg 1 plays it (the state
// machine, three layers, the look and every part posed every frame). Goal: at most 1 ms a frame.
#include <benchmark/benchmark.h>

#include <cmath>
#include <string>
#include <vector>

#include "game/content/Content.h"
#include "game/player/CharacterLook.h"
#include "platform/engine/anim/AnimatedRig.h"
#include "platform/engine/core/GameObject.h"
#include "platform/engine/core/Transform.h"
#include "platform/engine/core/World.h"
#include "platform/engine/input/InputFeed.h"
#include "platform/engine/physics/BoxCollider.h"
#include "platform/engine/scene/Templates.h"

namespace {

constexpr int kCharacters = 10;
constexpr float kFrameSeconds = 1.f / 60.f;

void BM_AnimatedCharacters(benchmark::State& state) {
    const bool animated = state.range(0) != 0;
    engine::World world({.name = "look bench", .persistentSettings = false});
    engine::WorldScope scope(world);
    game::RegisterContent();
    engine::GameObject* ground = engine::GameObject::Create("Ground");
    ground->transform().SetPosition({0.f, -0.5f, 0.f});
    ground->AddComponent<engine::BoxCollider>().SetSize({400.f, 1.f, 400.f});
    const std::vector<std::string>& skins = game::CharacterSkins();
    for (int i = 0; i < kCharacters; ++i) {
        const engine::Vector3 at{static_cast<float>(i % 5) * 4.f - 8.f, 0.05f, static_cast<float>(i / 5) * 4.f};
        engine::GameObject* c = engine::Templates::Instantiate(skins[static_cast<std::size_t>(i) % skins.size()], at,
                                                               engine::Quaternion::Identity());
        if (!animated && c) {
            c->GetComponent<engine::AnimatedRig>()->SetEnabled(false);
            c->GetComponent<game::CharacterLook>()->SetEnabled(false);
        }
    }
    int frame = 0;
    for (auto _ : state) {
        const float t = static_cast<float>(frame) * kFrameSeconds;
        engine::InputFeed::SetAxis("Vertical", 0.6f + 0.4f * std::sin(t * 0.7f));
        engine::InputFeed::SetAxis("Horizontal", std::sin(t * 1.3f));
        if (frame % 120 == 0) engine::InputFeed::SetButtonDown("Sit");
        if (frame % 120 == 1) engine::InputFeed::SetButtonUp("Sit");
        world.Tick(kFrameSeconds);
        ++frame;
    }
    state.counters["characters"] = kCharacters;
}
BENCHMARK(BM_AnimatedCharacters)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

}  // namespace
