/*
 * Follows started sounds frame by frame to check how they end, pause, fade and change pitch, and
 * what their handles answer afterwards. Each test starts a request, advances time with RunFor or
 * Tick, and compares the handle with the order in which the callbacks arrived. A natural end
 * reports stop and then complete, while an explicit stop or a destroyed source reports stop alone.
 * The lifecycle cases run on two backends, the others on the silent default. The last fixture
 * covers a component that restarts its loop after a scene change.
 */
#include <cmath>

#include "framework/audio/AudioLoopSource.h"
#include "framework/scenes/SceneLoaderBase.h"
#include "platform/engine/core/Transform.h"
#include "tests/framework/audio/AudioTestSupport.h"

namespace {

using namespace audiotest;
using engine::AudioBackendKind;

// ----- the lifecycle of a sound, on the silent backend and on OpenAL mixing on its null device

enum class End { Natural, Stop, Replaced, Loop };

// One row of the table: how the first sound is brought to its end and which callbacks must arrive,
// in order. The name becomes part of the test name, so it has to be unique and consist of letters,
// digits or underscores.
struct LifecycleCase {
    const char* name;
    End end;
    std::vector<std::string> expected;  // what the first sound reported
};

class LifecycleTest : public AudioWorld,
                      public ::testing::WithParamInterface<std::tuple<AudioBackendKind, LifecycleCase>> {
protected:
    LifecycleTest() : AudioWorld(std::get<0>(GetParam())) {}
    // kind_ holds what AudioSystem::Use returned, so a backend other than the requested one fails
    // the case here instead of passing under the wrong name.
    void SetUp() override { ASSERT_EQ(kind_, std::get<0>(GetParam())); }
};

TEST_P(LifecycleTest, EndsAreReportedInOrderAndEmptyEveryHandle) {
    const LifecycleCase& c = std::get<1>(GetParam());
    Ends ends;
    // Music is the solo group: a second music track replaces the first.
    const int group = c.end == End::Replaced ? Korvi::Audio::MUSIC : Korvi::Audio::FX;
    PlayingSound sound = AudioControllerBase::Play(ClipList{Clip("first", 0.5f)})
                             .Group(group)
                             .Loop(c.end == End::Loop)
                             .OnStop(ends.Stop())
                             .Start();
    // (A solo group keeps a sound that waits for its completion, so the replaced one has none.)
    if (c.end == End::Natural || c.end == End::Stop) sound.OnComplete(ends.Complete());
    // A second handle, taken while the sound plays, shows below that the end empties copies too
    // and not just the handle that was stopped.
    const PlayingSound copy = sound;
    ASSERT_TRUE(sound.IsPlaying());
    RunFor(0.2f);
    switch (c.end) {
        case End::Natural:
            // 0.2 s and 0.5 s together pass the end of the 0.5 s clip with frames to spare.
            RunFor(0.5f);
            break;
        case End::Stop:
            sound.Stop();
            break;
        case End::Replaced:
            AudioControllerBase::Play(ClipList{Clip("second", 0.5f)}).Group(group).Start();
            break;
        case End::Loop:
            RunFor(2.f);  // four passes over the clip
            EXPECT_TRUE(sound.IsPlaying());
            EXPECT_TRUE(ends.order.empty());
            sound.Stop();
            break;
    }
    Tick();
    EXPECT_EQ(ends.order, c.expected);
    EXPECT_TRUE(sound.IsEmpty());
    EXPECT_TRUE(copy.IsEmpty());
    EXPECT_EQ(sound, PlayingSound::Empty());
}

// The Stop row registers a completion callback as well, so its list also proves that an explicit
// stop does not complete. The Replacement and Loop rows register the stop callback alone.
const LifecycleCase kLifecycle[] = {
    {"NaturalEnd", End::Natural, {"stop", "complete"}},
    {"Stop", End::Stop, {"stop"}},
    {"Replacement", End::Replaced, {"stop"}},
    {"Loop", End::Loop, {"stop"}},
};

// Two backends times four rows give eight cases, with names such as SilentNaturalEnd and
// OpenAlLoop.
INSTANTIATE_TEST_SUITE_P(
    Backends, LifecycleTest,
    ::testing::Combine(::testing::Values(AudioBackendKind::Silent, AudioBackendKind::OpenAlLoopback),
                       ::testing::ValuesIn(kLifecycle)),
    [](const auto& info) {
        return std::string(std::get<0>(info.param) == AudioBackendKind::Silent ? "Silent" : "OpenAl") +
               std::get<1>(info.param).name;
    });

class StreamTest : public AudioWorld {};

// a, 0.5 s, b, 1 s, twice: what plays when.
TEST_F(StreamTest, SequenceWithIntervalsAndRepeatsPlaysItsTimeline) {
    Ends ends;
    auto a = Clip("a", 0.5f);
    auto b = Clip("b", 0.5f);
    // Three intervals serve two clips: the pause before a, the one between a and b, and the one
    // after b. A pass lasts 0 + 0.5 + 0.5 + 0.5 + 1 = 2.5 s, so two passes take 5 s.
    PlayingSound sound = AudioControllerBase::Play(ClipList{a, b})
                             .Intervals({0.f, 0.5f, 1.f})
                             .Loops(2)
                             .OnComplete(ends.Complete())
                             .OnStop(ends.Stop())
                             .Start();
    ASSERT_TRUE(sound.IsSequence());
    struct Moment {
        float at;             // seconds since the start
        const char* playing;  // the clip heard, or "" in a pause
    };
    // Each moment lies well inside its clip or pause, so a few late frames do no harm: b plays
    // from 1 to 1.5 s and is probed at 1.25 s. The second pass repeats the first 2.5 s later,
    // which turns 0.25 into 2.75.
    const Moment timeline[] = {{0.25f, "a"}, {0.75f, ""}, {1.25f, "b"}, {2.0f, ""},
                               {2.75f, "a"}, {3.25f, ""}, {3.75f, "b"}, {4.5f, ""}};
    float t = 0.f;
    for (const Moment& m : timeline) {
        // RunFor counts from now, so only the distance from the previous moment is run.
        RunFor(m.at - t);
        t = m.at;
        engine::AudioSource* source = nullptr;
        // The source must be available in the pauses too, because the sequence is still alive; a
        // pause shows as a source that is not playing.
        ASSERT_TRUE(sound.TryGetSource(source)) << m.at;
        const bool heard = source->IsPlaying();
        EXPECT_EQ(heard ? source->Clip()->Name() : std::string(), m.playing) << "at " << m.at;
    }
    EXPECT_TRUE(ends.order.empty());
    RunFor(0.6f);  // the last pause ends at 5 s (a few frames later: each clip's end is seen a frame late)
    EXPECT_EQ(ends.order, (std::vector<std::string>{"stop", "complete"}));
}

// Stop(5) with 1 s of the clip left: the fade lasts what is left, in real seconds at that pitch.
TEST_F(StreamTest, StopWithFadeLastsOnlyTheTimeLeft) {
    struct Case {
        float pitch;
        float clip;   // seconds of the clip
        float after;  // real seconds before Stop(5)
    };
    // Both rows leave one real second: 3 - 2 = 1 at pitch 1, and 4 / 2 - 1 = 1 at pitch 2, where
    // the 4 s clip lasts only 2 s.
    for (const Case c : {Case{1.f, 3.f, 2.f}, Case{2.f, 4.f, 1.f}}) {
        SCOPED_TRACE(c.pitch);
        Ends ends;
        PlayingSound sound = AudioControllerBase::Play(ClipList{Clip("long", c.clip)})
                                 .Pitch(c.pitch)
                                 .OnComplete(ends.Complete())
                                 .OnStop(ends.Stop())
                                 .Start();
        RunFor(c.after);
        EXPECT_NEAR(sound.TimeLeft(), 1.f, 0.03f);
        sound.Stop(5.f);
        RunFor(0.5f);
        EXPECT_TRUE(sound.IsPlaying());
        // Halfway through the shortened fade the volume is down from 1 to about 0.5. A linear fade
        // over the full 5 s would still be at 0.9 here.
        EXPECT_NEAR(sound.Volume(), 0.5f, 0.05f);
        const float took = RunUntil([&] { return !ends.order.empty(); });
        // The 0.5 s run before RunUntil began counting belongs to the fade, so it is added back.
        EXPECT_NEAR(0.5f + took, 1.f, 0.05f);
        EXPECT_EQ(ends.order, std::vector<std::string>{"stop"});  // a stop, not a completion
    }
}

TEST_F(StreamTest, PausedBeforeAnySampleIsMixedItDoesNotComplete) {
    Ends ends;
    PlayingSound sound =
        AudioControllerBase::Play(ClipList{Clip("p", 0.3f)}).OnComplete(ends.Complete()).Start();
    // The pause comes before the first frame, when nothing has been played. A source that stays
    // silent for this reason must not be taken for a finished one.
    sound.Pause(true);
    RunFor(1.f);
    EXPECT_TRUE(ends.order.empty());
    EXPECT_TRUE(sound.IsPaused());
    sound.Pause(false);
    // The whole 0.3 s is still to be played after the pause, so 0.4 s is enough to reach the end.
    RunFor(0.4f);
    EXPECT_EQ(ends.order, std::vector<std::string>{"complete"});
}

TEST_F(StreamTest, TimeLeftAndLengthFollowThePitchAndSurviveAStillOne) {
    PlayingSound sound = AudioControllerBase::Play(ClipList{Clip("t", 2.f)}).Start();
    RunFor(0.5f);
    EXPECT_NEAR(sound.TimeLeft(), 1.5f, 0.02f);
    sound.Pitch(2.f);
    // The remaining 1.5 s of the clip take 0.75 s at double speed, and the 2 s length becomes 1 s
    // in the same way.
    EXPECT_NEAR(sound.TimeLeft(), 0.75f, 0.02f);
    EXPECT_NEAR(sound.Length(), 1.f, 1e-4f);
    // Dividing by a pitch of 0 would give an infinite time, so the test asks for finite results
    // without fixing their values.
    sound.Pitch(0.f);
    EXPECT_TRUE(std::isfinite(sound.TimeLeft()));
    EXPECT_TRUE(std::isfinite(sound.Length()));
}

TEST_F(StreamTest, AStartTimeBeyondTheClipWrapsRound) {
    // 2.25 s in a 1 s clip wraps to 2.25 - 2 = 0.25 s. Time is read before any frame, so it shows
    // the start position alone.
    PlayingSound sound = AudioControllerBase::Play(ClipList{Clip("w", 1.f)}).StartTime(2.25f).Start();
    EXPECT_NEAR(sound.Time(), 0.25f, 1e-3f);
}

TEST_F(StreamTest, ASecondSoundOnTheCallersSourceStopsTheFirst) {
    auto& source = engine::GameObject::Create("Gun")->AddComponent<engine::AudioSource>();
    Ends first;
    PlayingSound a = AudioControllerBase::Play(ClipList{Clip("a", 1.f)}).OnStop(first.Stop()).Start(source);
    // Starting b takes the source away from a at once: the stop of a is recorded inside this call,
    // before any frame runs.
    PlayingSound b = AudioControllerBase::Play(ClipList{Clip("b", 1.f)}).Start(source);
    EXPECT_EQ(first.order, std::vector<std::string>{"stop"});
    EXPECT_TRUE(a.IsEmpty());
    EXPECT_TRUE(b.IsPlaying());
    EXPECT_EQ(source.Clip()->Name(), "b");
    int onSource = 0;
    // Counts the streams bound to this source; if the stream of a stayed in the group with it, the
    // count would be 2.
    for (const auto& stream : Group(Korvi::Audio::FX).elements())
        onSource += stream->Source() == &source;
    EXPECT_EQ(onSource, 1);
    engine::AudioSource* groupSource = nullptr;
    EXPECT_FALSE(b.TryGetSource(groupSource));  // not a source of the group's holder
}

TEST_F(StreamTest, ADestroyedSourceEndsItsSoundEverywhere) {
    engine::GameObject* owner = engine::GameObject::Create("Prop");
    auto& source = owner->AddComponent<engine::AudioSource>();
    Ends ends;
    PlayingSound sound = AudioControllerBase::Play(ClipList{Clip("boom", 2.f)})
                             .OnStop(ends.Stop())
                             .OnComplete(ends.Complete())
                             .Start(source);
    // The stop is reported during Destroy, with no frame in between, and the lookup by name no
    // longer finds the sound. The completion callback is attached too, but must stay silent.
    engine::Destroy(owner);
    EXPECT_TRUE(sound.IsEmpty());
    EXPECT_FALSE(AudioControllerBase::IsSoundPlaying("boom"));
    EXPECT_EQ(ends.order, std::vector<std::string>{"stop"});
    Tick();
    EXPECT_TRUE(Group(Korvi::Audio::FX).GetAllPlaying().empty());
    EXPECT_EQ(AudioControllerBase::StopSound("boom"), 0);
}

TEST_F(StreamTest, FadesReachTheirTargetExactlyAndANewOneReplacesTheOld) {
    PlayingSound sound = AudioControllerBase::Play(ClipList{Clip("f", 5.f)}).Start();
    bool done = false;
    sound.FadeVolume(0.9f, 1.f);
    RunFor(0.3f);
    // This fade begins 0.3 s into the first one and has to win: 1 s later the first would have
    // reached 0.9, yet the volume is 0.37.
    sound.FadeVolume(0.37f, 0.7f, [&] { done = true; });
    RunFor(1.f);
    EXPECT_TRUE(done);
    // The comparison is exact, so the last step has to land on the target itself and leave no
    // rounding remainder.
    EXPECT_EQ(sound.Volume(), 0.37f);
    sound.FadeVolume(2.f, 0.2f);  // a target above 1 is clamped
    RunFor(0.5f);
    EXPECT_EQ(sound.Volume(), 1.f);
}

TEST_F(StreamTest, ALoopingClipNeverCompletesAndRepetitionsCannotBeSetOnAStartedOne) {
    Ends ends;
    PlayingSound sound = AudioControllerBase::Play(ClipList{Clip("l", 0.2f)}).Start();
    // A started sound refuses a repetition count with an error, but still accepts looping and
    // callbacks, as set just after.
    sound.Loops(3);
    EXPECT_EQ(log.Count("Set repetitions not supported", engine::LogLevel::Error), 1);
    sound.Loop(true).OnComplete(ends.Complete()).OnStop(ends.Stop());
    RunFor(1.f);
    EXPECT_TRUE(sound.IsPlaying());
    sound.Stop();
    // No frame runs after Stop, so the callback has to be delivered inside that call.
    EXPECT_EQ(ends.order, std::vector<std::string>{"stop"});
}

TEST_F(StreamTest, EmptyHandlesAreHarmlessAndStillReportAnEnd) {
    PlayingSound sound = AudioControllerBase::Play(ClipList{Clip("e", 0.1f)}).Start();
    RunFor(0.2f);
    ASSERT_TRUE(sound.IsEmpty());
    // Once its sound is gone, the handle reads as volume 1, pitch 1 and time 0, and the setter and
    // Stop below can still be called on it.
    EXPECT_EQ(sound.Volume(), 1.f);
    EXPECT_EQ(sound.Pitch(), 1.f);
    EXPECT_EQ(sound.Time(), 0.f);
    EXPECT_FLOAT_EQ(sound.Length(), 0.1f);
    EXPECT_FLOAT_EQ(sound.TimeLeft(), 0.1f);
    sound.Volume(0.2f).Stop();
    bool complete = false;
    // A completion attached after the end is not called on the spot but on the next frame, so code
    // that attaches late still hears of the end.
    sound.OnComplete([&] { complete = true; });
    EXPECT_FALSE(complete);
    Tick();
    EXPECT_TRUE(complete);
}

}  // namespace

namespace {

using namespace audiotest;

class LoopSourceTest : public AudioWorld {};

// A vehicle's hum: taken over from the source, retuned through the controller, back after a
// scene change cut it.
TEST_F(LoopSourceTest, AnEngineLoopFollowsItsGroupAndComesBackAfterACut) {
    engine::GameObject* car = engine::GameObject::Create("Car");
    auto& source = car->AddComponent<engine::AudioSource>();
    source.SetClip(Clip("hum", 1.f));
    source.SetLoop(true);
    Korvi::Audio::AudioLoopSource* loop = Korvi::Audio::AudioLoopSource::On(source, &source);
    ASSERT_NE(loop, nullptr);
    EXPECT_EQ(Korvi::Audio::AudioLoopSource::On(source, &source), loop);  // one per object
    loop->SetVolume(0.5f);
    Tick();
    ASSERT_TRUE(loop->Sound().IsPlaying());
    EXPECT_FLOAT_EQ(source.Volume(), 0.5f * 0.8f);  // the effects group's multiplier
    Group(Korvi::Audio::FX).SetVolume(0.5f, false);
    // The factors multiply: 0.5 for the loop, 0.8 for the multiplier and 0.5 for the group give
    // 0.2. The change reaches the playing source without another frame.
    EXPECT_FLOAT_EQ(source.Volume(), 0.5f * 0.8f * 0.5f);
    loop->SetPitch(1.5f);
    EXPECT_FLOAT_EQ(source.Pitch(), 1.5f);
    RunFor(2.f);
    EXPECT_TRUE(loop->Sound().IsPlaying());
    // The transition empties the sound at once, and the component starts it again on the next
    // frame with its pitch still 1.5. Sound() is read anew each time because an earlier handle may
    // have gone empty.
    Korvi::SceneManagement::SceneLoaderBase::ScreenObscured();
    EXPECT_TRUE(loop->Sound().IsEmpty());
    Tick();
    EXPECT_TRUE(loop->Sound().IsPlaying());
    EXPECT_FLOAT_EQ(source.Pitch(), 1.5f);
    // Disabling the component silences the source immediately, without waiting for a frame.
    loop->SetEnabled(false);
    EXPECT_FALSE(source.IsPlaying());
}

}  // namespace
