/*
 * Checks how a play request becomes a sound: AudioControllerBase builds the request, chained
 * setters fill it, and Start or StartPhrase hands back a PlayingSound handle. Some settings are
 * refused after the start, while volume and pitch still reach the running sound through the same
 * request. A request that yields no sound still reports its end, but on a later frame, so the
 * tests compare the recorded callbacks before and after Tick. The closing fixture mutes the music
 * group through a UI toggle.
 */
#include "framework/audio/Common.h"
#include "framework/ui/CanvasConstructor.h"
#include "platform/engine/io/KeyValueStore.h"
#include "platform/engine/ui/RectTransform.h"
#include "platform/engine/ui/Toggle.h"
#include "tests/framework/audio/AudioTestSupport.h"

namespace {

using namespace audiotest;
using Korvi::Audio::MUSIC;
using Korvi::Audio::VOICE;

class HandlerTest : public AudioWorld {};

TEST_F(HandlerTest, ANameNotFoundStillCompletesOnTheNextFrame) {
    Ends ends;
    PlayingSound sound = AudioControllerBase::Play("no such sound").OnComplete(ends.Complete()).Start();
    EXPECT_TRUE(sound.IsEmpty());
    EXPECT_TRUE(ends.order.empty());
    Tick();
    EXPECT_EQ(ends.order, std::vector<std::string>{"complete"});
}

TEST_F(HandlerTest, ASecondStartHandsOutTheSameSound) {
    AudioHandler request = AudioControllerBase::Play(ClipList{Clip("once", 2.f)});
    PlayingSound first = request.Start();
    PlayingSound second = request.Start();
    EXPECT_EQ(first, second);
    EXPECT_EQ(Group(Korvi::Audio::FX).GetAllPlaying().size(), 1u);
    EXPECT_TRUE(request.isSoundStarted());
}

TEST_F(HandlerTest, SettingsOfTheStartAreRefusedAfterItWhileTheOthersRetuneTheSound) {
    AudioHandler request = AudioControllerBase::Play(ClipList{Clip("tune", 2.f)});
    request.Start();
    // Each call comes after Start, so each must log one error naming its setting, and the group id
    // checked below stays FX.
    request.Group(MUSIC).AllowDuplicate(false).IgnorePause(true).StartTime(1.f).Intervals({1.f});
    // These are the names as the log spells them, so IgnorePause is looked up with a space.
    for (const char* name : {"Group", "AllowDuplicate", "Ignore Pause", "StartTime", "Intervals"})
        EXPECT_EQ(
            log.Count(std::string("Can't be changed ") + name + " after start", engine::LogLevel::Error), 1)
            << name;
    EXPECT_EQ(request.stream_group_id(), Korvi::Audio::FX);
    request.Volume(0.25f).Pitch(1.5f);
    EXPECT_EQ(request.playingSound().Volume(), 0.25f);
    EXPECT_EQ(request.playingSound().Pitch(), 1.5f);
    // A negative volume is neither kept nor clamped to 0: after -3 the request reads back 1.
    request.Volume(-3.f);
    EXPECT_EQ(request.Volume(), 1.f);
}

TEST_F(HandlerTest, MusicWithoutDuplicatesIsRetunedNotRestarted) {
    auto track = Clip("theme", 5.f);
    PlayingSound first = AudioControllerBase::PlayMusic(track, 1.f, true);
    RunFor(1.f);
    // Asking for the track that already plays gives the same handle. Its time stays near 1 s
    // instead of falling back to 0, and the volume moves from 1 to 0.4.
    PlayingSound second = AudioControllerBase::PlayMusic(track, 0.4f, true);
    EXPECT_EQ(first, second);
    EXPECT_NEAR(second.Time(), 1.f, 0.05f);
    EXPECT_EQ(second.Volume(), 0.4f);
}

TEST_F(HandlerTest, WithoutTheManagedStopCallASingleClipNeverCompletes) {
    Ends ends;
    AudioControllerBase::Play(ClipList{Clip("free", 0.2f)})
        .DisableManagedStopCall()
        .OnComplete(ends.Complete())
        .Start();
    // The 0.2 s clip is long over after 1 s, so the empty order shows that completion comes from
    // the managed stop call, not from the clip running out.
    RunFor(1.f);
    EXPECT_TRUE(ends.order.empty());
}

TEST_F(HandlerTest, APhraseOnAMutedVoiceGroupIsEmptyAndStillReportsItsStop) {
    // The group has to be muted before StartPhrase, which then returns an empty handle and never
    // calls the animation callback.
    Group(VOICE).Mute(true, false);
    Ends ends;
    int animated = 0;
    PlayingSound phrase =
        AudioControllerBase::Play(ClipList{Clip("hello", 1.f)}).OnStop(ends.Stop()).StartPhrase([&](bool) {
            ++animated;
        });
    EXPECT_TRUE(phrase.IsEmpty());
    EXPECT_EQ(animated, 0);
    Tick();
    EXPECT_EQ(ends.order, std::vector<std::string>{"stop"});
}

TEST_F(HandlerTest, APhraseAnimatesWhileItPlays) {
    std::vector<bool> calls;
    AudioHandler request = AudioControllerBase::Play(ClipList{Clip("hello", 0.3f)});
    PlayingSound phrase = request.StartPhrase([&](bool on) { calls.push_back(on); });
    EXPECT_EQ(request.stream_group_id(), VOICE);
    // The callback gets true inside StartPhrase, before any frame, and false once the 0.3 s clip
    // has ended.
    EXPECT_EQ(calls, std::vector<bool>{true});
    RunFor(0.5f);
    EXPECT_EQ(calls, (std::vector<bool>{true, false}));
}

TEST_F(HandlerTest, IntervalsAddUpAndTheFullLengthCountsPausesAndPitch) {
    AudioHandler request = AudioControllerBase::Play(ClipList{Clip("a", 1.f), Clip("b", 2.f)});
    // Lists are added index by index and the longest sets the size: 0.5 + 0.25 = 0.75, then 1
    // unchanged. An empty list changes nothing.
    request.AddIntervals({0.5f, 1.f}).AddIntervals({0.25f}).AddIntervals({});
    EXPECT_EQ(request.intervals(), (std::vector<float>{0.75f, 1.f}));
    request.Pitch(2.f);
    const float frame = engine::Time::DeltaTime();
    // Pitch shortens the clips but not the pauses: 0.1 base, 0.75 pause, 1 / 2 for a, one frame, 1
    // pause, 2 / 2 for b, one frame.
    EXPECT_NEAR(request.CalculateFullLength(), 0.1f + 0.75f + 0.5f + frame + 1.f + 1.f + frame, 1e-5f);
    EXPECT_FLOAT_EQ(AudioHandler().CalculateFullLength(), 0.1f);
}

TEST_F(HandlerTest, TheGameShortcutsPlayInTheirGroups) {
    auto& source = engine::GameObject::Create("Bot")->AddComponent<engine::AudioSource>();
    (void)source;
    AudioHandler request = AudioControllerBase::Play(ClipList{Clip("g", 1.f)});
    Korvi::AudioHandlerExtensions::Group(request, Korvi::StreamGroup::MUSIC);
    EXPECT_EQ(request.stream_group_id(), MUSIC);
    EXPECT_TRUE(Korvi::Audio::Common::IsMusicLikeGroup(Korvi::StreamGroup::MUSIC));
    EXPECT_FALSE(Korvi::Audio::Common::IsMusicLikeGroup(Korvi::StreamGroup::VOICE));
    EXPECT_TRUE(Korvi::Audio::Common::IsSoloGroup(Korvi::StreamGroup::MUSIC));
    Group(MUSIC).Mute(true, false);
    EXPECT_TRUE(Korvi::Audio::Common::IsGroupSettingsMuted(Korvi::StreamGroup::MUSIC));
    EXPECT_FALSE(Korvi::Audio::Common::IsGroupSettingsMuted(Korvi::StreamGroup::VOICE));  // reads FX
    Group(VOICE).SetVolume(0.3f, false);
    EXPECT_FLOAT_EQ(Korvi::Audio::Common::GetGroupVolume(Korvi::StreamGroup::VOICE), 0.3f);
    EXPECT_EQ(Korvi::AudioController::GetGroup(Korvi::StreamGroup::FX), &Group(Korvi::Audio::FX));
}

}  // namespace

namespace {

using namespace audiotest;

class HiddenMenuMusicTest : public AudioWorld {};

TEST_F(HiddenMenuMusicTest, TheEnableMusicSwitchMutesMusicUntilTheRunEnds) {
    engine::GameObject* page = engine::GameObject::Create("Page");
    engine::RectTransform& rect = engine::RectTransform::Ensure(*page);
    Korvi::Audio::Common::AddMuteMusicToHiddenMenu(rect);
    auto* toggle = page->GetComponentInChildren<Korvi::CanvasConstructor::ChangeToggle>();
    ASSERT_NE(toggle, nullptr);
    ASSERT_TRUE(toggle->toggle);
    // On means audible here: switching the toggle off mutes the group, and switching it on again
    // unmutes it.
    EXPECT_TRUE(toggle->toggle->IsOn());
    toggle->toggle->SetIsOn(false);
    EXPECT_TRUE(Group(Korvi::Audio::MUSIC).IsMuted());
    // The mute must stay out of the settings store, or it would outlast the run.
    EXPECT_FALSE(engine::Settings::Store().HasKey("korvigroupmutedMUSIC"));
    toggle->toggle->SetIsOn(true);
    EXPECT_FALSE(Group(Korvi::Audio::MUSIC).IsMuted());
}

}  // namespace
