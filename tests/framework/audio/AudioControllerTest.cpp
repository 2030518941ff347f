/*
 * Checks the audio controller end to end: stored volumes and mutes, fades, sound lists built from
 * names, per-group playback rules, and what a scene change does to sounds. A test typically builds
 * a request with Play, chains options on it, and calls Start to get a PlayingSound, whose state or
 * audio source it then inspects. Fades, clip endings and delayed callbacks are driven by Tick,
 * RunFor or RunUntil, so the order of calls and the amount of time run are part of each check.
 * Refused requests are observed through the captured log and through the recorded order of
 * callbacks.
 */
#include <clocale>
#include <string>

#include "framework/core/AdsInterop.h"
#include "framework/core/UtilityComponents.h"
#include "framework/scenes/SceneLoaderBase.h"
#include "framework/scenes/TransitionHandler.h"
#include "platform/engine/io/KeyValueStore.h"
#include "tests/framework/audio/AudioTestSupport.h"

namespace {

using namespace audiotest;
using Korvi::ADS::Core::AdsInterop;
using Korvi::Audio::FX;
using Korvi::Audio::MUSIC;
using Korvi::Audio::VOICE;
using Korvi::SceneManagement::SceneLoaderBase;

// Adds generated WAV files to the audio world, for tests that look clips up by name instead of
// passing clip objects.
class ControllerTest : public AudioWorld {
protected:
    // Writes a mono 16-bit PCM file. At 8000 frames a second, 0.1 seconds gives 800 frames and
    // 1600 bytes of samples. The stream closes when the method returns, so the file is complete
    // before a test asks for it.
    void WriteSound(const std::string& name, float seconds) {
        // A WAV in the world's resources, found by name ("Sounds/<name>").
        std::filesystem::create_directories(Dir().Resources() / "Sounds");
        const int rate = 8000;
        const int frames = static_cast<int>(seconds * rate);
        std::ofstream out(Dir().Resources() / "Sounds" / (name + ".wav"), std::ios::binary);
        // Both helpers write the value's bytes as they lie in memory, which matches the
        // little-endian RIFF layout only on a little-endian host.
        auto u32 = [&](std::uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
        auto u16 = [&](std::uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
        out.write("RIFF", 4);
        // The RIFF size leaves out its own first 8 bytes: 36 bytes of remaining header plus two
        // bytes a frame, so 1636 for 800 frames.
        u32(36 + frames * 2);
        out.write("WAVEfmt ", 8);
        u32(16);
        u16(1);
        u16(1);
        u32(rate);
        // Bytes per second: one channel of two-byte samples. It has to agree with the block size
        // of 2 and the 16 bits per sample written next.
        u32(rate * 2);
        u16(2);
        u16(16);
        out.write("data", 4);
        u32(frames * 2);
        for (int i = 0; i < frames; ++i)
            u16(static_cast<std::uint16_t>(i % 200));
    }
};

TEST_F(ControllerTest, WithNothingStoredEverythingIsFullAndUnmuted) {
    EXPECT_EQ(AudioControllerBase::GetVolume(), 1.f);
    ASSERT_EQ(AudioControllerBase::GroupCount(), 3);
    // The names stand in index order, because the loop matches them to Group(0) to Group(2). The
    // same names end the storage keys, as in korvigroupvolumeFX.
    const char* names[] = {"FX", "VOICE", "MUSIC"};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(Group(i).stream_type_name(), names[i]);
        EXPECT_EQ(Group(i).Volume(), 1.f);
        EXPECT_FALSE(Group(i).IsMuted());
        ASSERT_NE(Group(i).Holder(), nullptr);
        EXPECT_EQ(Group(i).Holder()->Name(), std::string("[") + names[i] + "] AudioSources");
    }
    EXPECT_EQ(Korvi::Audio::GetDefaultNameGroup(7), "Id 7");
    EXPECT_TRUE(AudioControllerBase::IsEnabledSounds());
}

TEST_F(ControllerTest, StoredVolumesAndMutesAreWrittenUnderTheGroupsNames) {
    AudioControllerBase::SetMusicVolume(0.f, false);  // silences music-like groups, stores nothing
    EXPECT_EQ(Group(MUSIC).Volume(), 0.f);
    EXPECT_EQ(Group(FX).Volume(), 1.f);
    auto& store = engine::Settings::Store();
    // The missing key proves that false as the second argument changes the live volume without
    // saving it.
    EXPECT_FALSE(store.HasKey("korvigroupvolumeMUSIC"));
    AudioControllerBase::SetSoundsVolume(0.4f, true);
    EXPECT_FLOAT_EQ(store.GetFloat("korvigroupvolumeFX"), 0.4f);
    EXPECT_FLOAT_EQ(store.GetFloat("korvigroupvolumeVOICE"), 0.4f);
    Group(MUSIC).Mute(true, true);
    EXPECT_EQ(store.GetInt("korvigroupmutedMUSIC"), 1);
    AudioControllerBase::SetVolume(0.3f, true);
    EXPECT_FLOAT_EQ(store.GetFloat("KorviMainVolume"), 0.3f);
}

// Ads follow the saved setting, not the live one: 0.005 leaves them audible until it is stored. A
// stored master mute silences them too, even though the last volume stored was 0.5.
TEST_F(ControllerTest, AdSoundsAreMutedOnlyByAStoredVolumeBelowOnePercent) {
    AudioControllerBase::SetVolume(0.005f, false);
    EXPECT_FALSE(AdsInterop::muteSounds());
    AudioControllerBase::SetVolume(0.005f, true);
    EXPECT_TRUE(AdsInterop::muteSounds());
    AudioControllerBase::SetVolume(0.5f, true);
    EXPECT_FALSE(AdsInterop::muteSounds());
    AudioControllerBase::Mute(true, true);
    EXPECT_TRUE(AdsInterop::muteSounds());
    EXPECT_TRUE(AudioControllerBase::IsMuted());
    EXPECT_FALSE(AudioControllerBase::IsEnabledSounds());
}

TEST_F(ControllerTest, EffectiveVolumeIsMasterTimesGroupTimesMultiplierTimesOwn) {
    PlayingSound sound = AudioControllerBase::Play(ClipList{Clip("v", 2.f)}).Volume(0.5f).Start();
    engine::AudioSource* source = nullptr;
    ASSERT_TRUE(sound.TryGetSource(source));
    Group(FX).SetVolume(0.5f, false);
    // The master volume is still 1, so the product is 0.5 for the group, 0.8 for the multiplier
    // and 0.5 for the sound itself, which makes 0.2.
    EXPECT_FLOAT_EQ(source->Volume(), 0.5f * 0.8f * 0.5f);  // the effects group's multiplier is 0.8
    Group(FX).Mute(true, false);
    EXPECT_TRUE(source->Mute());
    sound.Mute(true);
    Group(FX).Mute(false, false);
    EXPECT_TRUE(source->Mute());  // muted on its own, it stays muted
}

TEST_F(ControllerTest, GroupFadesStepEveryFifthOfASecondAndReachTheClampedTargetExactly) {
    auto& store = engine::Settings::Store();
    Group(MUSIC).SetVolume(1.7f, 1.f, true);  // already at 1: the clamped target is reached at once
    // The fallback of -1 tells a missing key apart from a stored value of 1.
    EXPECT_FLOAT_EQ(store.GetFloat("korvigroupvolumeMUSIC", -1.f), 1.f);
    Group(MUSIC).SetVolume(0.13f, 1.f, true);
    // The target is stored when the fade begins, before any time has run, so the saved value is
    // already 0.13 while the audible volume is still on its way down.
    EXPECT_FLOAT_EQ(store.GetFloat("korvigroupvolumeMUSIC", -1.f), 0.13f);
    EXPECT_LT(Group(MUSIC).Volume(), 1.f);  // the first step at once
    RunFor(0.5f);
    EXPECT_GT(Group(MUSIC).Volume(), 0.13f);
    RunFor(0.8f);
    // Exact equality is intended: the fade must end on the target itself, not on a sum of steps
    // that lands near it.
    EXPECT_EQ(Group(MUSIC).Volume(), 0.13f);
    EXPECT_FALSE(Group(MUSIC).IsFading());
}

TEST_F(ControllerTest, APlainVolumeChangeEndsARunningFade) {
    Group(FX).SetVolume(0.f, 2.f, false);
    RunFor(0.5f);
    Group(FX).SetVolume(0.6f, false);
    EXPECT_FALSE(Group(FX).IsFading());
    // The fade had 1.5 seconds left when it was replaced, so running 2 more would expose any step
    // that still pulled the volume towards 0.
    RunFor(2.f);
    EXPECT_EQ(Group(FX).Volume(), 0.6f);
}

TEST_F(ControllerTest, NameListsWithPausesGiveClipsAndIntervals) {
    WriteSound("a", 0.1f);
    WriteSound("b", 0.1f);
    struct Case {
        std::vector<std::string> names;
        std::size_t clips;
        std::vector<float> intervals;
    };
    // Each interval is the pause before the clip at the same position, and a pause after the last
    // clip adds one more entry. So a, 0.5, b, 1 gives two clips and the intervals 0, 0.5, 1. A
    // name that isn't found adds no clip and no interval, but the pause after it is kept: with
    // "missing" first, a starts after 0.25. Negative pauses pass through unchanged.
    const Case cases[] = {
        {{"a", "||0.5", "b", "||1"}, 2, {0.f, 0.5f, 1.f}},
        {{"a", "||2"}, 1, {0.f, 2.f}},
        {{"||0.5"}, 0, {}},  // one entry is a name, not a pause
        {{"missing", "||0.25", "a"}, 1, {0.25f}},
        {{"a", "||x", "||0.5", "b"}, 2, {0.f, 0.5f}},  // an unparsable pause is skipped
        {{"a", "||-0.5", "b"}, 2, {0.f, -0.5f}},
    };
    for (const Case& c : cases) {
        AudioHandler h = AudioControllerBase::Play(c.names);
        EXPECT_EQ(h.audio_clips().size(), c.clips) << c.names.front();
        EXPECT_EQ(h.intervals(), c.intervals) << c.names.front();
    }
    // With no clip found at all, one message lists every entry, pauses included.
    AudioControllerBase::Play(std::vector<std::string>{"nothing", "||1", "none"});
    EXPECT_EQ(log.Count("No sound was found for a queue! Sound Names: nothing, ||1, none"), 1);
}

TEST_F(ControllerTest, PauseEntriesReadADecimalPointWhateverTheLocale) {
    WriteSound("a", 0.1f);
    // Copied into a string because later setlocale calls may overwrite the buffer the returned
    // pointer refers to.
    const std::string previous = std::setlocale(LC_ALL, nullptr);
    // Any locale that writes decimals with a comma, when the machine has one.
    for (const char* name : {"de_DE.UTF-8", "de_DE", "fr_FR.UTF-8", "ru_RU.UTF-8"})
        if (std::setlocale(LC_ALL, name)) break;
    AudioHandler h = AudioControllerBase::Play(std::vector<std::string>{"a", "||1.5"});
    // The locale belongs to the whole process, so it is put back before the check. Parsing that
    // followed a comma locale would stop at the point and read 1 instead of 1.5.
    std::setlocale(LC_ALL, previous.c_str());
    EXPECT_EQ(h.intervals(), (std::vector<float>{0.f, 1.5f}));
}

TEST_F(ControllerTest, EmptyListsAndNullClipsGiveSilentRequests) {
    EXPECT_TRUE(AudioControllerBase::PlayRandom(std::vector<std::string>{}).audio_clips().empty());
    EXPECT_EQ(log.Count("ArgumentNull - Audio clip names can not be empty!", engine::LogLevel::Error), 1);
    EXPECT_TRUE(AudioControllerBase::PlayRandom(ClipList{}).audio_clips().empty());
    EXPECT_EQ(log.Count("ArgumentNull - AudioClips can not be empty!", engine::LogLevel::Error), 1);
    EXPECT_TRUE(AudioControllerBase::Play(ClipList{nullptr}).audio_clips().empty());
    EXPECT_EQ(log.Count("You're trying to play a NULL AudioClip! Check it.", engine::LogLevel::Error), 1);
    auto one = Clip("one", 0.1f);
    // A list of one clip makes the random choice predictable.
    EXPECT_EQ(AudioControllerBase::PlayRandom(ClipList{one}).audio_clips().front(), one);
}

TEST_F(ControllerTest, ATransitionCutsEffectsAndVoiceButKeepsMusic) {
    PlayingSound fx = AudioControllerBase::Play(ClipList{Clip("fx", 5.f)}).Start();
    PlayingSound voice = AudioControllerBase::Play(ClipList{Clip("voice", 5.f)}).LikeVoice().Start();
    PlayingSound music = AudioControllerBase::PlayMusic(Clip("music", 5.f), 1.f, true);
    ASSERT_TRUE(fx.IsPlaying() && voice.IsPlaying() && music.IsPlaying());
    // No time runs between the starts and the checks, so the five-second clips can't have ended by
    // themselves; this call alone stops them.
    SceneLoaderBase::ScreenObscured();
    EXPECT_TRUE(fx.IsEmpty());
    EXPECT_TRUE(voice.IsEmpty());
    EXPECT_TRUE(music.IsPlaying());
}

TEST_F(ControllerTest, DuringASceneChangeNothingStartsAndStopCallbacksComeOneRealSecondLater) {
    ASSERT_TRUE(SceneLoaderBase::SwitchToScene("ChoosedMap").accepted());
    // Switching doesn't block playback at once, so frames are run until the controller reports
    // that it refuses new sounds.
    RunUntil([] { return !AudioControllerBase::IsValidPlay(); }, 0.02f, 3.f);
    engine::Time::SetTimeScale(0.f);  // a paused game still hears the end
    Ends ends;
    PlayingSound refused = AudioControllerBase::Play(ClipList{Clip("late", 1.f)})
                               .OnStop(ends.Stop())
                               .OnComplete(ends.Complete())
                               .Start();
    EXPECT_TRUE(refused.IsEmpty());
    RunFor(0.9f, 0.02f);
    EXPECT_TRUE(ends.order.empty());
    RunFor(0.2f, 0.02f);
    // The total is now 1.1 seconds, past the one-second delay. Only the stop callback is recorded,
    // so a refused sound never counts as completed.
    EXPECT_EQ(ends.order, std::vector<std::string>{"stop"});
    engine::Time::SetTimeScale(1.f);
}

TEST_F(ControllerTest, ASoloGroupStopsItsOtherSoundsExceptThoseAwaitingCompletion) {
    Ends kept;
    PlayingSound waiting = AudioControllerBase::PlayMusic(Clip("waiting", 5.f), 1.f, false);
    // The completion callback is what protects this sound: the next start in the group logs an
    // error instead of stopping it, while plain, which has none, is cut by the third.
    waiting.OnComplete(kept.Complete());
    PlayingSound plain = AudioControllerBase::Play(ClipList{Clip("plain", 5.f)}).LikeMusic().Start();
    EXPECT_TRUE(waiting.IsPlaying());
    EXPECT_EQ(
        log.Count("[MUSIC] Sound waiting cannot be stopped due to SOLO playback", engine::LogLevel::Error),
        1);
    AudioControllerBase::Play(ClipList{Clip("third", 5.f)}).LikeMusic().Start();
    EXPECT_TRUE(plain.IsEmpty());
    EXPECT_TRUE(waiting.IsPlaying());
    // Effects are not solo: they overlap.
    PlayingSound a = AudioControllerBase::Play(ClipList{Clip("a", 5.f)}).Start();
    PlayingSound b = AudioControllerBase::Play(ClipList{Clip("b", 5.f)}).Start();
    EXPECT_TRUE(a.IsPlaying() && b.IsPlaying());
}

TEST_F(ControllerTest, StopAndPlayingQueriesCountOtherPlayersAndIgnoreCase) {
    AudioControllerBase::Play(ClipList{Clip("Shot", 5.f)}).Start();
    AudioControllerBase::Play(ClipList{Clip("shot", 5.f)}).Start();
    int asked = 0;
    Group(FX).OnStopSound.push_back([&](const std::string* name, int& counter) {
        ++asked;
        if (name && *name == "SHOT") counter += 10;
    });
    Group(FX).OnSoundPlayingRequest.push_back([](const std::string* name, int& counter) {
        if (name && *name == "elsewhere") ++counter;
    });
    EXPECT_TRUE(AudioControllerBase::IsSoundPlaying("SHOT"));
    EXPECT_TRUE(Group(FX).IsSoundPlaying("elsewhere", false));
    EXPECT_FALSE(Group(FX).IsSoundPlaying("", false));
    // Two sounds of its own match whatever their case, and the handler adds 10, which gives 12.
    // The handler has run once because the playing queries above use the other list.
    EXPECT_EQ(Group(FX).StopSound("SHOT", 0.f), 12);
    EXPECT_EQ(asked, 1);
    // An empty name matches nothing; it does not mean every sound.
    EXPECT_EQ(Group(FX).StopSound("", 0.f), 0);
    EXPECT_FALSE(AudioControllerBase::IsSoundPlaying("shot"));
}

TEST_F(ControllerTest, TheCoreBridgeSetsTimeScaleHandlingOnEveryGroup) {
    PlayingSound sound = AudioControllerBase::Play(ClipList{Clip("slow", 5.f)}).Start();
    Korvi::AudioCoreBridge::ChangeHandleTimeScaleForAudio(true);
    for (AudioStreamContainer* group : AudioControllerBase::GetGroups())
        EXPECT_TRUE(group->HandleTimeScale());
    engine::Time::SetTimeScale(0.5f);
    Tick();
    engine::AudioSource* source = nullptr;
    ASSERT_TRUE(sound.TryGetSource(source));
    // The pitch takes up the new time scale during the Tick. Switching the handling off below
    // restores 1 at once, with no frame in between and the scale still at 0.5.
    EXPECT_FLOAT_EQ(source->Pitch(), 0.5f);
    Korvi::AudioCoreBridge::ChangeHandleTimeScaleForAudio(false);
    EXPECT_FLOAT_EQ(source->Pitch(), 1.f);
    engine::Time::SetTimeScale(1.f);
}

TEST_F(ControllerTest, GroupsListByMusicFlagAndAnInvalidIndexIsRefused) {
    EXPECT_EQ(AudioControllerBase::GetGroups(true).size(), 1u);
    EXPECT_EQ(AudioControllerBase::GetGroups(false).size(), 2u);
    EXPECT_EQ(AudioControllerBase::GetGroup(3), nullptr);
    EXPECT_EQ(AudioControllerBase::GetGroup(-1), nullptr);
    Ends ends;
    PlayingSound none =
        AudioControllerBase::Play(ClipList{Clip("x", 1.f)}).Group(9).OnStop(ends.Stop()).Start();
    EXPECT_TRUE(none.IsEmpty());
    EXPECT_GE(log.Count("There is no audio group with the index 9", engine::LogLevel::Error), 1);
    Tick();
    // For an invalid group the stop callback arrives within a single frame, without the one-second
    // wait seen during a scene change.
    EXPECT_EQ(ends.order, std::vector<std::string>{"stop"});
}

TEST_F(ControllerTest, IdleSourcesAreReusedAndTheHolderSurvivesSceneLoads) {
    AudioControllerBase::Play(ClipList{Clip("one", 0.1f)}).Start();
    RunFor(0.2f);
    AudioControllerBase::Play(ClipList{Clip("two", 0.1f)}).Start();
    // The first clip ended within the 0.2 seconds run, so the second takes over its idle source
    // and the count stays at one.
    EXPECT_EQ(Group(FX).StreamCount(), 1u);
    engine::SceneManager::LoadScene("Lobby");
    // The requested scene load takes effect in this frame; the holder must still exist afterwards
    // and be able to play.
    Tick();
    ASSERT_NE(Group(FX).Holder(), nullptr);
    EXPECT_TRUE(AudioControllerBase::Play(ClipList{Clip("three", 0.5f)}).Start().IsPlaying());
}

}  // namespace
