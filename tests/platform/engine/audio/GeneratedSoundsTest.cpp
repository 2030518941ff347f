#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "platform/engine/audio/AudioClip.h"
#include "platform/engine/core/World.h"

namespace {

// The effects the build generates (tools/soundgen) load by resource path and are fit to play:
// about the intended length, loud but unclipped, and ending without a click (or, for the loop,
// joining its start).
TEST(GeneratedSoundsTest, EveryEffectLoadsAndIsFitToPlay) {
    engine::World world({.name = "sounds", .persistentSettings = false});
    engine::WorldScope scope(world);
    struct Case {
        const char* path;
        float minSeconds, maxSeconds;
        bool loops;
    };
    const Case cases[] = {
        {"Sounds/Shot", 0.2f, 0.6f, false},    {"Sounds/Explosion", 1.f, 3.f, false},
        {"Sounds/EngineHum", 0.5f, 2.f, true}, {"Sounds/Click", 0.01f, 0.1f, false},
        {"Sounds/Pickup", 0.2f, 0.6f, false},  {"Sounds/Hit", 0.1f, 0.4f, false},
        {"Sounds/HeliRotor", 0.5f, 2.f, true},
    };
    for (const Case& c : cases) {
        auto clip = engine::AudioClip::Load(c.path);
        ASSERT_TRUE(clip) << c.path << " (the build's sounds target writes it)";
        EXPECT_GE(clip->Length(), c.minSeconds) << c.path;
        EXPECT_LE(clip->Length(), c.maxSeconds) << c.path;
        float peak = 0.f;
        for (float s : clip->Data())
            peak = std::max(peak, std::fabs(s));
        EXPECT_GT(peak, 0.5f) << c.path;
        EXPECT_LT(peak, 0.99f) << c.path;
        const auto data = clip->Data();
        const float step = std::fabs(data.back() - (c.loops ? data.front() : 0.f));
        EXPECT_LT(step, 0.05f) << c.path;
    }
}

}  // namespace
