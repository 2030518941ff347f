// How far the OpenAL backend reads ahead of what is heard: a clip written while it plays (the
// voice chat's ring) is heard only once the queued buffers ahead of it have played.

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "platform/engine/audio/AudioTunables.h"
#include "platform/engine/audio/OpenAlBackend.h"
#include "tests/platform/engine/audio/AudioTestSupport.h"

namespace {

const int kNullDriver = ::setenv("ALSOFT_DRIVERS", "null", 1);

TEST(StreamLatencyTest, AClipWrittenWhileItPlaysIsHeardWithinATenthOfASecond) {
    ASSERT_EQ(kNullDriver, 0);
    engine::World world({.name = "latency", .persistentSettings = false});
    engine::WorldScope scope(world);
    ASSERT_EQ(engine::AudioSystem::Use(engine::AudioBackendKind::OpenAlLoopback),
              engine::AudioBackendKind::OpenAlLoopback);
    const int rate = engine::AudioTunables::kLoopbackSampleRate;
    auto ring =
        engine::AudioClip::Create("ring", std::vector<float>(static_cast<std::size_t>(rate), 0.f), 1, rate);
    auto& source = engine::GameObject::Create("voice")->AddComponent<engine::AudioSource>();
    source.SetClip(ring);
    source.SetLoop(true);
    source.Play();
    constexpr float kFrame = 0.005f;
    for (int i = 0; i < 40; ++i)
        world.Tick(kFrame);
    ASSERT_LT(engine::AudioSystem::Current().OpenAl()->LastPeak()[0], 1e-4f);

    const std::vector<float> loud(static_cast<std::size_t>(rate), 0.5f);
    ring->SetData(loud, 0);
    float heardAfter = -1.f;
    for (int i = 1; i <= 200 && heardAfter < 0.f; ++i) {
        world.Tick(kFrame);
        if (engine::AudioSystem::Current().OpenAl()->LastPeak()[0] > 0.1f)
            heardAfter = static_cast<float>(i) * kFrame;
    }
    ASSERT_GT(heardAfter, 0.f) << "never heard";
    EXPECT_LE(heardAfter, 0.1f);
}

}  // namespace
