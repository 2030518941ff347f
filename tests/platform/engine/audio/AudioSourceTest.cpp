/*
 * Plays clips under a clock that a test moves by calling Run, then checks what the source, the
 * backend's voices and the log show. The work happens on the silent backend until the last test
 * switches away from it. The usual path is MakeSource, Play, Run, then reading the position. A
 * default frame is 0.25 s and Ramp clips hold 1000 frames a second, so one frame at pitch 1 moves
 * a source by 250 samples. The cases of a table share one world, so each pass has to reset what
 * the next would inherit.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "platform/engine/audio/AudioTunables.h"
#include "platform/engine/core/Time.h"
#include "platform/engine/core/Transform.h"
#include "tests/platform/engine/audio/AudioTestSupport.h"

using audio_test::Ramp;
using engine::AudioSource;

namespace {

class AudioSourceTest : public audio_test::SilentWorld {};

// The expected position is frames * 0.25 * pitch, with the time scale left out: two frames at
// pitch 2 give 1 s, or sample 1000. The 4 s clip must outlast the largest step for IsPlaying to
// hold, so the clamped case needs kMaxPitch below 16.
TEST_F(AudioSourceTest, PositionFollowsUnscaledTimeTimesPitch) {
    struct Case {
        float pitch;
        float timeScale;
        int frames;  // of 0.25 s
        float expected;
    };
    const Case cases[] = {
        {1.f, 1.f, 2, 0.5f},
        {2.f, 1.f, 2, 1.f},
        {0.5f, 1.f, 2, 0.25f},
        {1.f, 0.f, 2, 0.5f},  // sound runs on unscaled time: a paused game still plays its menu music
        {0.f, 1.f, 2, 0.f},   // pitch 0 holds the sound
        {100.f, 1.f, 1, engine::AudioTunables::kMaxPitch * 0.25f},  // clamped
    };
    for (const Case& c : cases) {
        AudioSource& source = MakeSource("s", Ramp("long", 4.f));
        // Set on each pass because the scale belongs to the world, not the source: the 0 of the
        // fourth case would otherwise carry over into the fifth.
        engine::Time::SetTimeScale(c.timeScale);
        source.SetPitch(c.pitch);
        source.Play();
        Run(c.frames);
        EXPECT_FLOAT_EQ(source.Time(), c.expected) << "pitch " << c.pitch << " time scale " << c.timeScale;
        EXPECT_EQ(source.TimeSamples(), static_cast<int>(c.expected * 1000.f));
        EXPECT_TRUE(source.IsPlaying());
        engine::Destroy(&source.gameObject());
    }
}

// The end falls in the frame that reaches or passes the clip's length. With steps of 0.3 s, three
// frames reach 0.9 s and the fourth would land on 1.2 s, yet the position reads 0 because the
// overshoot is dropped. At pitch 2 a 0.25 s frame covers half the clip, so the second one ends it.
TEST_F(AudioSourceTest, TheEndOfAClipIsReportedOnceWhenItsLengthHasPlayed) {
    struct Case {
        float pitch;
        float step;
        int framesBeforeEnd;  // frames that leave the clip still playing
    };
    const Case cases[] = {
        {1.f, 0.25f, 3},
        {1.f, 0.02f, 49},  // fifty float steps of 0.02 must add up to the whole second
        {1.f, 0.3f, 3},
        {2.f, 0.25f, 1},
    };
    for (const Case& c : cases) {
        AudioSource& source = MakeSource("s", Ramp("one second", 1.f));
        int ends = 0;
        // By the time handlers run, the source has already stopped. That order lets a handler call
        // Play without the stop undoing it.
        source.clipEnded.Add([&](AudioSource& which) {
            EXPECT_EQ(&which, &source);
            EXPECT_FALSE(which.IsPlaying());
            ++ends;
        });
        source.SetPitch(c.pitch);
        source.Play();
        Run(c.framesBeforeEnd, c.step);
        EXPECT_TRUE(source.IsPlaying()) << "step " << c.step;
        EXPECT_FALSE(source.ReachedEnd());
        EXPECT_EQ(ends, 0);
        Run(1, c.step);
        EXPECT_EQ(ends, 1) << "step " << c.step << " pitch " << c.pitch;
        EXPECT_TRUE(source.ReachedEnd());
        EXPECT_FALSE(source.IsPlaying());
        // What the framework's end monitor waits for: not playing and back at sample 0.
        EXPECT_EQ(source.TimeSamples(), 0);
        Run(4, c.step);
        EXPECT_EQ(ends, 1);
        // ReachedEnd stays true after the end until the next Play clears it.
        source.Play();
        EXPECT_FALSE(source.ReachedEnd());
        EXPECT_TRUE(source.IsPlaying());
        engine::Destroy(&source.gameObject());
    }
}

// Nine frames are 2.25 s, two whole passes of the 1 s clip plus 0.25 s.
TEST_F(AudioSourceTest, ALoopWrapsRoundAndNeverEnds) {
    AudioSource& source = MakeSource("s", Ramp("one second", 1.f));
    int ends = 0;
    source.clipEnded.Add([&](AudioSource&) { ++ends; });
    source.SetLoop(true);
    source.Play();
    Run(9);
    EXPECT_FLOAT_EQ(source.Time(), 0.25f);
    EXPECT_TRUE(source.IsPlaying());
    EXPECT_EQ(ends, 0);
    // Turning the loop off lets the current pass finish.
    source.SetLoop(false);
    // 0.25 s plus three frames is exactly 1 s, so the pass that was under way ends here and is
    // reported like any other.
    Run(3);
    EXPECT_EQ(ends, 1);
}

// Two frames reach 0.5 s. The four paused ones would add a full second if the clock still counted,
// so 0.75 s after UnPause and one more frame shows that the paused time is not made up later.
TEST_F(AudioSourceTest, PauseHoldsThePositionAndStopRewinds) {
    AudioSource& source = MakeSource("s", Ramp("two seconds", 2.f));
    source.Play();
    Run(2);
    source.Pause();
    EXPECT_TRUE(source.IsPaused());
    EXPECT_FALSE(source.IsPlaying());
    Run(4);
    EXPECT_FLOAT_EQ(source.Time(), 0.5f);  // held, and a held clip never "ends"
    EXPECT_FALSE(source.ReachedEnd());
    source.UnPause();
    Run(1);
    EXPECT_FLOAT_EQ(source.Time(), 0.75f);
    EXPECT_TRUE(source.IsPlaying());

    int ends = 0;
    source.clipEnded.Add([&](AudioSource&) { ++ends; });
    source.Stop();
    EXPECT_FALSE(source.IsPlaying());
    EXPECT_FLOAT_EQ(source.Time(), 0.f);
    // Ten frames are 2.5 s, longer than the whole clip, so a voice that had survived Stop would
    // have reached its end and been counted.
    Run(10);
    EXPECT_EQ(ends, 0);  // a stop is not an end
    EXPECT_TRUE(silent_->Voices().empty());
}

// A position set while stopped is the starting point of the next Play, whereas Play on a source
// that is playing or paused goes back to 0. Seeking during playback does not interrupt it: from
// sample 250, one frame leads to 500.
TEST_F(AudioSourceTest, PlayStartsWhereTheTimeWasSetAndRestartsAPlayingSource) {
    AudioSource& source = MakeSource("s", Ramp("two seconds", 2.f));
    source.SetTime(1.5f);
    EXPECT_FLOAT_EQ(source.Time(), 1.5f);
    source.Play();
    Run(1);
    EXPECT_FLOAT_EQ(source.Time(), 1.75f);
    source.SetTimeSamples(250);  // a seek while playing
    EXPECT_EQ(source.TimeSamples(), 250);
    Run(1);
    EXPECT_EQ(source.TimeSamples(), 500);
    source.Play();  // again from the start
    EXPECT_EQ(source.TimeSamples(), 0);
    source.Pause();
    source.Play();  // a paused source restarts too
    EXPECT_TRUE(source.IsPlaying());
    EXPECT_EQ(source.TimeSamples(), 0);
    // A new clip stops the source.
    source.SetClip(Ramp("other", 1.f));
    EXPECT_FALSE(source.IsPlaying());
    EXPECT_TRUE(silent_->Voices().empty());
}

// Valid positions run from 0 up to, but not including, the length: a 1 s clip has frames 0 to 999,
// so 1.f and 1000 are already outside. A refused call leaves the old position in place. NAN needs
// its own case because every ordered comparison with it is false, so a plain check for too low or
// too high would let it through.
TEST_F(AudioSourceTest, PositionsOutsideTheClipAreRefused) {
    AudioSource& source = MakeSource("s", Ramp("one second", 1.f));
    source.SetTime(0.5f);
    const float refused[] = {-0.1f, 1.f, 7.f, NAN, INFINITY};
    for (float seconds : refused) {
        // Cleared so that the warning found below must come from this value and not from an
        // earlier one.
        log_.lines.clear();
        source.SetTime(seconds);
        EXPECT_FLOAT_EQ(source.Time(), 0.5f) << seconds;
        EXPECT_TRUE(log_.Contains("outside the clip")) << seconds;
    }
    const int refusedFrames[] = {-1, 1000, 5000};
    for (int frames : refusedFrames) {
        log_.lines.clear();
        source.SetTimeSamples(frames);
        EXPECT_EQ(source.TimeSamples(), 500) << frames;
        EXPECT_TRUE(log_.Contains("outside the clip")) << frames;
    }
}

TEST_F(AudioSourceTest, PlayIsIgnoredWithAWarningWithoutAClipOrWhileDisabled) {
    AudioSource& bare = MakeSource("bare");
    bare.Play();
    bare.PlayOneShot(nullptr);
    EXPECT_FALSE(bare.IsPlaying());
    EXPECT_TRUE(log_.Contains("there is no clip"));

    AudioSource& off = MakeSource("off", Ramp("clip", 1.f));
    off.SetEnabled(false);
    off.Play();
    EXPECT_FALSE(off.IsPlaying());
    EXPECT_TRUE(log_.Contains("the source is disabled"));
    EXPECT_TRUE(silent_->Voices().empty());
}

// Three voices are expected: the main clip and one for each shot. Only the main voice has a
// position and an end report; one-shots are merely counted.
TEST_F(AudioSourceTest, OneShotsOverlapWithoutTouchingTheMainClip) {
    AudioSource& source = MakeSource("gun", Ramp("hum", 4.f));
    int ends = 0;
    source.clipEnded.Add([&](AudioSource&) { ++ends; });
    source.SetVolume(0.8f);
    source.Play();
    source.PlayOneShot(Ramp("shot", 0.5f), 0.5f);
    source.PlayOneShot(Ramp("shot", 0.5f), 2.f);  // the scale is clamped to 1
    EXPECT_EQ(source.OneShotCount(), 2);
    EXPECT_EQ(silent_->Voices().size(), 3u);

    // A one-shot's gain is the source volume times its clamped scale: 0.8 * 0.5 = 0.4 and 0.8 * 1
    // = 0.8. The vectors compare in order, so Voices() has to yield the shots in the order they
    // were started. Exact equality works because halving a float changes only its exponent.
    std::vector<float> oneShotGains;
    for (const auto& [id, voice] : silent_->Voices())
        if (id != source.MainVoice()) oneShotGains.push_back(voice.mix.gain);
    EXPECT_EQ(oneShotGains, (std::vector<float>{0.4f, 0.8f}));

    // Two frames are 0.5 s, exactly the length of the shots, while the hum is only an eighth of
    // the way through.
    Run(2);
    EXPECT_EQ(source.OneShotCount(), 0);
    EXPECT_EQ(ends, 0);  // one-shots never report an end
    EXPECT_FLOAT_EQ(source.Time(), 0.5f);
    EXPECT_EQ(silent_->Voices().size(), 1u);

    // Alone, a one-shot keeps the source playing; Stop cuts it.
    source.Stop();
    source.PlayOneShot(Ramp("shot", 0.5f));
    EXPECT_TRUE(source.IsPlaying());
    source.Stop();
    EXPECT_EQ(source.OneShotCount(), 0);
    EXPECT_TRUE(silent_->Voices().empty());

    // Stop has just emptied the source, so the count starts from 0 and must level off at the
    // limit. Whether an extra shot is dropped or replaces an older one is not pinned down here.
    for (int i = 0; i < engine::AudioTunables::kMaxOneShotsPerSource + 3; ++i)
        source.PlayOneShot(Ramp("shot", 0.5f));
    EXPECT_EQ(source.OneShotCount(), engine::AudioTunables::kMaxOneShotsPerSource);
}

// Deactivating the object must free the voices within the call, as no frame runs before the
// checks. For destruction, the checks come after one frame.
TEST_F(AudioSourceTest, DisablingOrDestroyingTheSourceFreesItsVoices) {
    AudioSource& source = MakeSource("s", Ramp("clip", 2.f));
    source.Play();
    source.PlayOneShot(Ramp("shot", 1.f));
    source.gameObject().SetActive(false);
    EXPECT_FALSE(source.IsPlaying());
    EXPECT_TRUE(silent_->Voices().empty());
    EXPECT_EQ(engine::AudioSystem::Current().PlayingSourceCount(), 0u);

    AudioSource& other = MakeSource("t", Ramp("clip", 2.f));
    other.Play();
    engine::Destroy(&other.gameObject());
    Run(1);
    EXPECT_TRUE(silent_->Voices().empty());
    EXPECT_EQ(engine::AudioSystem::Current().PlayingSourceCount(), 0u);
}

TEST_F(AudioSourceTest, PlayOnAwakeStartsTheClipWhenTheSourceWakes) {
    for (bool playOnAwake : {true, false}) {
        engine::GameObject* object = engine::GameObject::Create("template copy");
        // The object stays inactive while the clip and the flag are set, so that waking, which
        // SetActive(true) triggers, finds both in place.
        object->SetActive(false);
        auto& source = object->AddComponent<AudioSource>();
        source.SetClip(Ramp("clip", 1.f));
        source.SetPlayOnAwake(playOnAwake);
        object->SetActive(true);
        EXPECT_EQ(source.IsPlaying(), playOnAwake);
    }
}

// Handlers run while the frame is being processed, so restarting or destroying the source inside
// one must not upset the update. The 0.5 s clip takes two frames: the first source ends at frames
// 2, 4 and 6, and the third end does not replay. Eight frames leave room to notice a fourth. The
// doomed reference must not be used after Run.
TEST_F(AudioSourceTest, EndHandlersMayPlayAgainOrDestroyTheSource) {
    AudioSource& again = MakeSource("again", Ramp("clip", 0.5f));
    int plays = 0;
    again.clipEnded.Add([&](AudioSource& s) {
        if (++plays < 3) s.Play();
    });
    AudioSource& doomed = MakeSource("doomed", Ramp("clip", 0.5f));
    doomed.clipEnded.Add([](AudioSource& s) { engine::Destroy(&s.gameObject()); });
    again.Play();
    doomed.Play();
    Run(8);
    EXPECT_EQ(plays, 3);
    EXPECT_FALSE(again.IsPlaying());
    EXPECT_TRUE(silent_->Voices().empty());
}

TEST_F(AudioSourceTest, TheBackendGetsTheMixOfTheFinalPositions) {
    AudioSource& source = MakeSource("s", Ramp("clip", 4.f));
    source.SetSpatialBlend(1.f);
    source.transform().SetPosition({0.f, 0.f, 4.f});
    source.Play();
    // Looks the voice up again on each call, so it reads the current mix. It dereferences the
    // result of Inspect and therefore needs a live main voice.
    auto gain = [&] { return silent_->Inspect(source.MainVoice())->mix.gain; };
    // With full spatial blend the gain here is one over the distance: 1/4 at 4 units, then 1/2 at
    // 2 units.
    EXPECT_FLOAT_EQ(gain(), 0.25f);
    // Moved during the frame: the mix follows by the end of it.
    source.transform().SetPosition({0.f, 0.f, 2.f});
    Run(1);
    EXPECT_FLOAT_EQ(gain(), 0.5f);
    EXPECT_EQ(silent_->Inspect(source.MainVoice())->mix, source.CurrentMix());
    // Mute, volume and pitch reach the voice at once, without a frame in between, unlike a moved
    // transform. Unmuted at half volume, the gain is 0.5 * 0.5 = 0.25.
    source.SetMute(true);
    EXPECT_FLOAT_EQ(gain(), 0.f);
    source.SetMute(false);
    source.SetVolume(0.5f);
    EXPECT_FLOAT_EQ(gain(), 0.25f);
    source.SetPitch(1.5f);
    EXPECT_FLOAT_EQ(silent_->Inspect(source.MainVoice())->mix.pitch, 1.5f);
}

TEST_F(AudioSourceTest, ChangingTheBackendStopsEverySound) {
    AudioSource& source = MakeSource("s", Ramp("clip", 4.f));
    source.Play();
    Run(1);
    EXPECT_EQ(engine::AudioSystem::Use(engine::AudioBackendKind::Silent), engine::AudioBackendKind::Silent);
    EXPECT_FLOAT_EQ(source.Time(), 0.25f);  // the same kind changes nothing
    // An ASSERT, because the checks below are meaningless if the switch fell back to another kind.
    ASSERT_EQ(engine::AudioSystem::Use(engine::AudioBackendKind::OpenAlLoopback),
              engine::AudioBackendKind::OpenAlLoopback);
    EXPECT_FALSE(source.IsPlaying());
    EXPECT_EQ(engine::AudioSystem::Current().PlayingSourceCount(), 0u);
    source.Play();
    Run(1);
    EXPECT_TRUE(source.IsPlaying());
    EXPECT_NEAR(source.Time(), 0.25f, 1e-3f);
}

}  // namespace
