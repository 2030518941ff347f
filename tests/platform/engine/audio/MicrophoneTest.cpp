/*
 * Records from the silent backend's microphone and checks which captured sample lands in which
 * slot of the clip. Start returns the clip at once and world frames fill it, so a test starts,
 * calls Run, then reads the position and the data. The fixture's signal gives each sample its own
 * frame number, which makes overwritten, kept and untouched slots easy to tell apart. An empty
 * device name selects the default device.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "platform/engine/audio/AudioTunables.h"
#include "platform/engine/audio/Microphone.h"
#include "tests/platform/engine/audio/AudioTestSupport.h"

using engine::Microphone;

namespace {

class MicrophoneTest : public audio_test::SilentWorld {
protected:
    // A float holds whole numbers exactly up to 16777216, far above the 4250 frames captured at
    // most with this signal, so the tests can compare samples with ==.
    MicrophoneTest() {
        // Sample n of a capture is n itself: where each sample landed shows in the clip.
        silent_->SetMicrophoneSignal([](std::int64_t frame, int) { return static_cast<float>(frame); });
    }

    // Returns a copy, so a vector taken before a Run does not show what that Run captured. Call it
    // again after each step.
    static std::vector<float> Samples(const engine::AudioClip& clip) {
        return {clip.Data().begin(), clip.Data().end()};
    }
};

TEST_F(MicrophoneTest, TheSilentBackendHasOneMicrophone) {
    EXPECT_EQ(Microphone::Devices(),
              (std::vector<std::string>{std::string(engine::AudioTunables::kSilentMicrophoneName)}));
}

// 250 frames plus two steps of 20 make 290. Slots 0 to 289 hold their own index, and slot 290 is
// still 0, where a capture one frame too long would have left 290.
TEST_F(MicrophoneTest, CaptureFollowsTheVirtualClock) {
    auto clip = Microphone::Start("", false, 2, 1000);
    ASSERT_TRUE(clip);
    EXPECT_EQ(clip->Samples(), 2000);
    EXPECT_EQ(clip->Channels(), 1);
    EXPECT_EQ(clip->Frequency(), 1000);
    EXPECT_TRUE(Microphone::IsRecording(""));
    EXPECT_TRUE(Microphone::IsRecording(engine::AudioTunables::kSilentMicrophoneName));
    EXPECT_EQ(Microphone::GetPosition(""), 0);
    Run(1);
    EXPECT_EQ(Microphone::GetPosition(""), 250);
    Run(2, 0.02f);
    EXPECT_EQ(Microphone::GetPosition(""), 290);
    const std::vector<float> samples = Samples(*clip);
    for (int i = 0; i < 290; ++i)
        ASSERT_EQ(samples[static_cast<std::size_t>(i)], static_cast<float>(i)) << i;
    EXPECT_EQ(samples[290], 0.f);
}

// Sample n goes to slot n mod 1000. After 1250 samples, slot 249 holds 1249, the newest, and slot
// 250 holds 250, the oldest and the next to be overwritten.
TEST_F(MicrophoneTest, ALoopingRecordingOverwritesTheOldestSamples) {
    auto clip = Microphone::Start("", true, 1, 1000);
    ASSERT_TRUE(clip);
    Run(5);  // 1.25 s into a 1 s ring
    EXPECT_TRUE(Microphone::IsRecording(""));
    EXPECT_EQ(Microphone::GetPosition(""), 250);
    const std::vector<float> samples = Samples(*clip);
    EXPECT_EQ(samples[0], 1000.f);
    EXPECT_EQ(samples[249], 1249.f);
    EXPECT_EQ(samples[250], 250.f);
    EXPECT_EQ(samples[999], 999.f);
    // A frame longer than the ring still leaves it holding the latest second.
    Run(1, 3.f);
    // 1250 + 3000 = 4250 samples, so the position is 250 again. The ring keeps the last thousand,
    // 3250 to 4249, with the oldest at the position and the newest just before it.
    EXPECT_EQ(Microphone::GetPosition(""), 250);
    EXPECT_EQ(Samples(*clip)[249], 4249.f);
    EXPECT_EQ(Samples(*clip)[250], 3250.f);
}

// Six frames offer 1500 samples to a clip of 1000. The position returns to 0 once the clip is
// full, the same value as right after Start, so IsRecording is what tells the two apart.
TEST_F(MicrophoneTest, ARecordingWithoutLoopEndsWhenTheClipIsFull) {
    auto clip = Microphone::Start("", false, 1, 1000);
    ASSERT_TRUE(clip);
    Run(6);
    EXPECT_FALSE(Microphone::IsRecording(""));
    EXPECT_EQ(Microphone::GetPosition(""), 0);
    const std::vector<float> samples = Samples(*clip);
    EXPECT_EQ(samples[0], 0.f);
    EXPECT_EQ(samples[999], 999.f);  // not overwritten by what came after the end
}

TEST_F(MicrophoneTest, EndKeepsTheSamplesAndStartAgainBeginsANewClip) {
    auto first = Microphone::Start("", true, 1, 1000);
    ASSERT_TRUE(first);
    Run(1);
    Microphone::End("");
    EXPECT_FALSE(Microphone::IsRecording(""));
    Run(1);
    EXPECT_EQ(Samples(*first)[249], 249.f);
    EXPECT_EQ(Samples(*first)[250], 0.f);

    auto second = Microphone::Start("", true, 1, 1000);
    auto third = Microphone::Start("", true, 1, 1000);  // replaces the second
    ASSERT_TRUE(second && third);
    Run(1);
    EXPECT_EQ(Samples(*second)[0], 0.f);
    // The signal counts from 0 again for each Start: without that, the 500 frames already elapsed
    // would put 749 in this slot.
    EXPECT_EQ(Samples(*third)[249], 249.f);
}

TEST_F(MicrophoneTest, TheDefaultSignalIsATestTone) {
    // A null signal brings back the built-in tone. Four frames are 1 s and fill the whole clip, so
    // the peak is taken over 8000 samples.
    silent_->SetMicrophoneSignal(nullptr);
    auto clip = Microphone::Start("", true, 1, 8000);
    ASSERT_TRUE(clip);
    Run(4);
    float peak = 0.f;
    for (float s : clip->Data())
        peak = std::max(peak, std::fabs(s));
    EXPECT_NEAR(peak, engine::AudioTunables::kTestToneAmplitude, 0.01f);
}

// A refused Start returns no clip. The lengths 0 and kMaxRecordSeconds + 1 lie just outside either
// end of the allowed range.
TEST_F(MicrophoneTest, BadStartsAreRefusedWithAnErrorLine) {
    struct Case {
        const char* device;
        int seconds;
        int frequency;
        const char* message;
    };
    const Case cases[] = {
        {"USB headset", 1, 44100, "no capture device \"USB headset\""},
        {"", 0, 44100, "length 0 s"},
        {"", engine::AudioTunables::kMaxRecordSeconds + 1, 44100, "length"},
        {"", 1, 10, "10 Hz"},
        {"", 1, 1000000, "1000000 Hz"},
    };
    for (const Case& c : cases) {
        log_.lines.clear();
        EXPECT_FALSE(Microphone::Start(c.device, false, c.seconds, c.frequency)) << c.message;
        EXPECT_TRUE(log_.Contains(c.message)) << c.message;
    }
    // With the device list emptied, even the default name has nothing to resolve to, and the
    // message differs from the one for an unknown name.
    silent_->SetCaptureDevices({});
    log_.lines.clear();
    EXPECT_FALSE(Microphone::Start("", false, 1, 44100));
    EXPECT_TRUE(log_.Contains("there is no capture device"));
    EXPECT_FALSE(Microphone::IsRecording(""));
}

// Capture and playback follow the same clock and share one clip: three frames put the source at
// 0.75 s and the writer at slot 750. Both are still in their first pass, so neither has wrapped.
TEST_F(MicrophoneTest, ARecordingCanBePlayedWhileItRecords) {
    auto clip = Microphone::Start("", true, 1, 1000);
    engine::AudioSource& source = MakeSource("monitor", clip);
    source.SetLoop(true);
    source.Play();
    Run(3);
    EXPECT_TRUE(source.IsPlaying());
    EXPECT_FLOAT_EQ(source.Time(), 0.75f);
    EXPECT_EQ(Microphone::GetPosition(""), 750);
}

}  // namespace
