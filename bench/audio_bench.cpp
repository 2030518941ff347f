// The audio controller's cost per frame with 64 playing sounds (goal: at most 50 us a frame), on
// the silent backend in a headless world:
//   - Baseline: the engine's own audio frame for 64 playing sources (the backend's clock, end
//     reports, the mix), nothing of the controller;
//   - Controller: the controller's own step (end monitors, fades, sequences, pruning) for the same
//     64 sounds, alone and as part of a whole world frame;
//   - the game's own sounds: 64 of its generated effects (shots, explosions, hits) on their
//     callers' sources as weapons and props play them, with the menu music in its group, and
//     sequences with pauses.
// Counters: us per frame, and the ratio of the controller's step to the baseline frame (both
// measured in this run).

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "framework/audio/AudioControllerBase.h"
#include "framework/audio/Common.h"
#include "platform/engine/audio/AudioClip.h"
#include "platform/engine/audio/AudioSource.h"
#include "platform/engine/audio/AudioSystem.h"
#include "platform/engine/core/GameObject.h"
#include "platform/engine/core/World.h"

namespace {

using Korvi::Audio::AudioControllerBase;
using Korvi::Audio::ClipList;

constexpr int kSounds = 64;
constexpr float kFrame = 1.f / 60.f;
constexpr double kGoalMicroseconds = 50.0;

double g_baselineMicroseconds = 0.0;  // the baseline's time per frame, for the ratios

struct AudioWorld {
    engine::World world{engine::WorldConfig{.name = "audio bench", .persistentSettings = false}};
    engine::WorldScope scope{world};
    AudioWorld() { engine::AudioSystem::Use(engine::AudioBackendKind::Silent); }
};

std::shared_ptr<engine::AudioClip> LongClip(const std::string& name) {
    return engine::AudioClip::Create(name, std::vector<float>(48000 * 10, 0.1f), 1, 48000);
}

double MicrosecondsPerFrame(benchmark::State& state, double seconds) {
    return seconds * 1e6 / static_cast<double>(state.iterations());
}

// "prefix" + i, built without the operator+ that GCC 12 misreads at -O3 (-Wrestrict).
std::string Numbered(const char* prefix, int i) {
    std::string name(prefix);
    name += std::to_string(i);
    return name;
}

// Times `frame` once per iteration; the microseconds one call took on average.
template <class Frame>
double TimeFrames(benchmark::State& state, Frame&& frame) {
    double seconds = 0.0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        frame();
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    }
    return MicrosecondsPerFrame(state, seconds);
}

void Report(benchmark::State& state, double us) {
    state.counters["us_per_frame"] = us;
    state.counters["goal_us"] = kGoalMicroseconds;
    if (g_baselineMicroseconds > 0.0) state.counters["x_baseline"] = us / g_baselineMicroseconds;
}

// 64 plain engine sources playing long clips: the world frame without the controller.
void BM_Baseline_EngineSources64(benchmark::State& state) {
    AudioWorld w;
    auto clip = LongClip("plain");
    for (int i = 0; i < kSounds; ++i) {
        auto& source = engine::GameObject::Create(Numbered("s", i))->AddComponent<engine::AudioSource>();
        source.SetClip(clip);
        source.SetLoop(true);
        source.Play();
    }
    w.world.Tick(kFrame);
    g_baselineMicroseconds = TimeFrames(state, [&] { w.world.Tick(kFrame); });
    Report(state, g_baselineMicroseconds);
}
BENCHMARK(BM_Baseline_EngineSources64)->Unit(benchmark::kMicrosecond);

// The controller's step for 64 sounds of its groups (fading, monitored for their end), timed
// alone; and the whole frame that contains it.
void BM_Controller_Step64(benchmark::State& state) {
    AudioWorld w;
    auto clip = LongClip("sound");
    std::vector<Korvi::Audio::PlayingSound> sounds;
    for (int i = 0; i < kSounds; ++i)
        sounds.push_back(AudioControllerBase::Play(ClipList{clip}).Start());
    for (int i = 0; i < kSounds; i += 4)
        sounds[static_cast<std::size_t>(i)].FadeVolume(0.f, 1e6f);
    w.world.Tick(kFrame);
    Report(state, TimeFrames(state, [] { AudioControllerBase::Tick(kFrame, kFrame); }));
}
BENCHMARK(BM_Controller_Step64)->Unit(benchmark::kMicrosecond);

void BM_Controller_WorldFrame64(benchmark::State& state) {
    AudioWorld w;
    auto clip = LongClip("sound");
    std::vector<Korvi::Audio::PlayingSound> sounds;
    for (int i = 0; i < kSounds; ++i)
        sounds.push_back(AudioControllerBase::Play(ClipList{clip}).Loop(true).Start());
    w.world.Tick(kFrame);
    Report(state, TimeFrames(state, [&] { w.world.Tick(kFrame); }));
}
BENCHMARK(BM_Controller_WorldFrame64)->Unit(benchmark::kMicrosecond);

// The game's own sounds: its generated effects restarted on their callers' sources as they end
// (weapons, explosions, hits), the menu music, and a few sequences with pauses; a whole frame.
void BM_Game_Effects64(benchmark::State& state) {
    AudioWorld w;
    std::vector<std::shared_ptr<engine::AudioClip>> effects;
    for (const char* name : {"Shot", "HeavyShot", "Explosion", "Hit", "Launch", "Flame"})
        if (auto clip = AudioControllerBase::GetSound(name)) effects.push_back(clip);
    if (effects.empty()) {
        state.SkipWithError("the generated sounds are missing (build the sounds target)");
        return;
    }
    std::vector<engine::AudioSource*> sources;
    for (int i = 0; i < kSounds - 4; ++i)
        sources.push_back(
            &engine::GameObject::Create(Numbered("caller", i))->AddComponent<engine::AudioSource>());
    std::vector<Korvi::Audio::PlayingSound> playing(sources.size());
    AudioControllerBase::PlayMusic("MenuMusic", 1.f, true);
    for (int i = 0; i < 3; ++i)
        AudioControllerBase::Play(std::vector<std::string>{"Hit", "||0.3", "Pickup", "||0.5"})
            .Loops(-1)
            .LikeVoice()
            .Start();
    std::size_t next = 0;
    const auto frame = [&] {
        for (std::size_t i = 0; i < sources.size(); ++i)
            if (playing[i].IsEmpty())
                playing[i] =
                    Korvi::AudioController::PlayClipOn(*sources[i], effects[next++ % effects.size()]);
        w.world.Tick(kFrame);
    };
    Report(state, TimeFrames(state, frame));
}
BENCHMARK(BM_Game_Effects64)->Unit(benchmark::kMicrosecond);

}  // namespace
