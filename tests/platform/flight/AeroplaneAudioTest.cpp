/*
 * Takes one plane on the ground through silence, idle, open throttle and silence again, stepping
 * the world after each change so the components update before the source is read.
 */
#include <vector>

#include "platform/engine/audio/AudioClip.h"
#include "platform/engine/audio/AudioSource.h"
#include "platform/flight/AeroplaneAudio.h"
#include "tests/platform/flight/FlightScene.h"

namespace flight_test {
namespace {

// The sound's on/off flag plays and stops the engine loop; its pitch rises with the throttle.
TEST_F(FlightScene, EngineSoundFollowsItsSwitchAndTheThrottle) {
    Ground();
    AeroplaneController& plane = MakePlane({0.f, kRestHeight, 0.f}, 1.f);
    AudioSource& source = plane.gameObject().AddComponent<AudioSource>();
    // 4410 mono samples at 44100 per second last 0.1 s, so only looping carries the sound through
    // the two-second run below.
    source.SetClip(AudioClip::Create("hum", std::vector<float>(4410, 0.1f), 1, 44100));
    auto& audio = plane.gameObject().AddComponent<flight::AeroplaneAudio>();
    Step();
    EXPECT_FALSE(source.IsPlaying());

    audio.soundOn = true;
    Step();
    EXPECT_TRUE(source.IsPlaying());
    EXPECT_TRUE(source.Loop());
    const float idle = source.Pitch();
    EXPECT_FLOAT_EQ(idle, audio.idlePitch);

    // Either switch alone holds the throttle at zero, so both must be cleared.
    plane.parked = false;
    plane.immobilized = false;
    plane.SetInput(0, 0, 0, 1.f);
    // The throttle ramps up at a limited rate, so one step would barely raise the pitch.
    StepSeconds(2.f);
    EXPECT_GT(source.Pitch(), idle + 0.5f);
    EXPECT_LE(source.Pitch(), audio.fullPitch);

    audio.soundOn = false;
    Step();
    EXPECT_FALSE(source.IsPlaying());
}

}  // namespace
}  // namespace flight_test
