#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "platform/engine/audio/AudioListener.h"
#include "platform/engine/audio/AudioTunables.h"
#include "platform/engine/audio/Microphone.h"
#include "platform/engine/audio/OpenAlBackend.h"
#include "platform/engine/core/Transform.h"
#include "platform/engine/math/Quaternion.h"
#include "tests/platform/engine/audio/AudioTestSupport.h"

using engine::AudioBackendKind;
using engine::AudioSource;
using engine::AudioSystem;

namespace {

// This machine has no sound card: OpenAL's null output stands in for a device. Set before
// OpenAL reads its configuration (on its first call).
const int kNullDriver = ::setenv("ALSOFT_DRIVERS", "null", 1);

// A clip at the loopback rate whose every sample is `level`, so the mixer's output peak is the
// gain it applied.
std::shared_ptr<engine::AudioClip> Level(float seconds, float level = 0.5f) {
    const int frequency = engine::AudioTunables::kLoopbackSampleRate;
    return engine::AudioClip::Create(
        "level", std::vector<float>(static_cast<std::size_t>(seconds * static_cast<float>(frequency)), level),
        1, frequency);
}

// The real mixer, stepped by the world's clock.
class OpenAlLoopbackTest : public ::testing::Test {
protected:
    OpenAlLoopbackTest() : world_({.name = "openal", .persistentSettings = false}), scope_(world_) {
        EXPECT_EQ(kNullDriver, 0);
        kind_ = AudioSystem::Use(AudioBackendKind::OpenAlLoopback);
        backend_ = AudioSystem::Current().OpenAl();
    }
    void SetUp() override { ASSERT_EQ(kind_, AudioBackendKind::OpenAlLoopback); }

    AudioSource& MakeSource(std::shared_ptr<engine::AudioClip> clip) {
        auto& source = engine::GameObject::Create("source")->AddComponent<AudioSource>();
        source.SetClip(std::move(clip));
        return source;
    }
    void Run(int frames, float step = 0.25f) {
        for (int i = 0; i < frames; ++i)
            world_.Tick(step);
    }

    engine::World world_;
    engine::WorldScope scope_;
    AudioBackendKind kind_ = AudioBackendKind::Silent;
    engine::OpenAlBackend* backend_ = nullptr;
};

TEST_F(OpenAlLoopbackTest, PositionEndAndLoopFollowTheRenderedTime) {
    AudioSource& once = MakeSource(Level(0.6f));
    AudioSource& loop = MakeSource(Level(0.6f));
    loop.SetLoop(true);
    int ends = 0;
    once.clipEnded.Add([&](AudioSource&) { ++ends; });
    once.Play();
    loop.Play();
    Run(1);
    EXPECT_NEAR(once.Time(), 0.25f, 1e-3f);
    Run(1);
    EXPECT_NEAR(once.Time(), 0.5f, 1e-3f);
    EXPECT_EQ(ends, 0);
    Run(1);
    EXPECT_EQ(ends, 1);
    EXPECT_FALSE(once.IsPlaying());
    EXPECT_EQ(once.TimeSamples(), 0);
    EXPECT_TRUE(loop.IsPlaying());
    EXPECT_NEAR(loop.Time(), 0.15f, 1e-3f);
    Run(8);
    EXPECT_NEAR(loop.Time(), 0.35f, 1e-3f);  // 2.75 s into a 0.6 s loop
    EXPECT_EQ(ends, 1);
}

TEST_F(OpenAlLoopbackTest, PauseSeekAndPitchActOnTheMixer) {
    AudioSource& source = MakeSource(Level(4.f));
    source.Play();
    Run(1);
    source.Pause();
    Run(2);
    EXPECT_NEAR(source.Time(), 0.25f, 1e-3f);
    EXPECT_EQ(backend_->LastPeak()[0], 0.f);  // nothing is heard while paused
    source.UnPause();
    source.SetTime(2.f);
    source.SetPitch(2.f);
    Run(1);
    EXPECT_NEAR(source.Time(), 2.5f, 2e-3f);
    engine::AudioListener::SetPaused(true);
    Run(1);
    EXPECT_NEAR(source.Time(), 2.5f, 2e-3f);
    EXPECT_TRUE(source.IsPlaying());
}

TEST_F(OpenAlLoopbackTest, GainAndPanningReachTheMixer) {
    AudioSource& source = MakeSource(Level(4.f));
    source.Play();
    Run(1);
    const std::array<float, 2> centred = backend_->LastPeak();
    EXPECT_GT(centred[0], 0.1f);
    EXPECT_NEAR(centred[0], centred[1], 1e-4f);
    source.SetVolume(0.5f);
    Run(1);
    EXPECT_NEAR(backend_->LastPeak()[0], centred[0] * 0.5f, centred[0] * 0.02f);

    // Three metres to the right of a listener that faces -X, whose right is +Z: a third of the
    // level, all on the right. Poses reach the mixer at the end of the frame, so the frame after
    // is the first one heard from there.
    source.SetVolume(1.f);
    source.SetSpatialBlend(1.f);
    engine::GameObject* ears = engine::GameObject::Create("ears");
    ears->AddComponent<engine::AudioListener>();
    ears->transform().SetRotation(engine::Quaternion::Euler(0.f, -90.f, 0.f));
    source.transform().SetPosition({0.f, 0.f, 3.f});
    Run(2);
    const std::array<float, 2> right = backend_->LastPeak();
    EXPECT_NEAR(right[1], 0.5f / 3.f, 0.01f);
    EXPECT_LT(right[0], right[1] * 0.1f);
    // Turned round, the listener hears it on the left.
    ears->transform().SetRotation(engine::Quaternion::Euler(0.f, 90.f, 0.f));
    Run(2);
    EXPECT_NEAR(backend_->LastPeak()[0], 0.5f / 3.f, 0.01f);
    EXPECT_LT(backend_->LastPeak()[1], backend_->LastPeak()[0] * 0.1f);
}

TEST(OpenAlDeviceTest, AutoPicksTheDeviceWhenOneOpens) {
    ASSERT_EQ(kNullDriver, 0);
    engine::World world({.name = "device", .persistentSettings = false});
    engine::WorldScope scope(world);
    audio_test::LogLines log;
    EXPECT_EQ(AudioSystem::Current().Kind(), AudioBackendKind::OpenAl);
    EXPECT_GT(AudioSystem::Current().OutputSampleRate(), 0);
    auto& source = engine::GameObject::Create("source")->AddComponent<AudioSource>();
    source.SetClip(audio_test::Ramp("clip", 30.f));
    source.Play();
    world.Tick(0.02f);
    EXPECT_TRUE(source.IsPlaying());
    source.Stop();
    // The null output has no capture side.
    EXPECT_TRUE(engine::Microphone::Devices().empty());
    EXPECT_FALSE(engine::Microphone::Start("", false, 1, 44100));
    EXPECT_TRUE(log.Contains("there is no capture device"));
}

TEST(OpenAlDeviceTest, SeveralWorldsEachHaveTheirOwnContext) {
    engine::World a({.name = "a", .persistentSettings = false});
    engine::World b({.name = "b", .persistentSettings = false});
    AudioSource* sources[2];
    engine::World* worlds[2] = {&a, &b};
    for (int i = 0; i < 2; ++i) {
        engine::WorldScope scope(*worlds[i]);
        ASSERT_EQ(AudioSystem::Use(AudioBackendKind::OpenAlLoopback), AudioBackendKind::OpenAlLoopback);
        sources[i] = &engine::GameObject::Create("s")->AddComponent<AudioSource>();
        sources[i]->SetClip(Level(2.f));
        sources[i]->SetPitch(i == 0 ? 1.f : 2.f);
        sources[i]->Play();
    }
    for (int frame = 0; frame < 2; ++frame) {
        a.Tick(0.25f);
        b.Tick(0.25f);
    }
    {
        engine::WorldScope scope(a);
        EXPECT_NEAR(sources[0]->Time(), 0.5f, 1e-3f);
    }
    engine::WorldScope scope(b);
    EXPECT_NEAR(sources[1]->Time(), 1.f, 1e-3f);
}

}  // namespace
