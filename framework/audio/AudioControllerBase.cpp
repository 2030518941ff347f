/*
 * Keeps one set of audio groups, the listener volume and a scene-change gate per world, and turns
 * clips or clip names into AudioHandler requests. Ensure builds the shared State on first use and
 * hooks it to the scene loader, the time-scale bridge and the agent, whose Update passes both
 * frame deltas to Tick. Play and PlayRandom only prepare a request: the sound begins when Start is
 * called on it, and Start comes back here for IsValidPlay and GetGroup. Stream volume, mute and
 * stop calls walk the lists from GetGroups.
 */
#include "framework/audio/AudioControllerBase.h"

#include <charconv>
#include <map>
#include <random>

#include "framework/audio/AudioStream.h"
#include "framework/core/AdsInterop.h"
#include "framework/core/KorviDebug.h"
#include "framework/core/KorviSettings.h"
#include "framework/core/UtilityComponents.h"
#include "framework/core/Utils.h"
#include "framework/scenes/SceneLoaderBase.h"
#include "platform/engine/audio/AudioClip.h"
#include "platform/engine/audio/AudioSystem.h"
#include "platform/engine/core/Time.h"
#include "platform/engine/io/KeyValueStore.h"
#include "platform/engine/system/WorldLocal.h"

namespace Korvi::Audio {

namespace {

using SceneManagement::SceneLoaderBase;

struct State {
    bool created = false;
    // False while the gate is closed for a scene change; AudioHandler does not start a sound then.
    bool valid_play = true;
    // The position in this vector is the group index. The containers are owned here on the heap,
    // so the raw pointers handed out by GetGroup and GetGroups stay valid as long as the State
    // does.
    std::vector<std::unique_ptr<AudioStreamContainer>> groups;
    AudioControllerBase::SoundLookup lookup;
    // The transparent comparator lets find take a string_view without building a string. Nothing
    // here removes entries, so a loaded clip is held for the life of the State.
    std::map<std::string, std::shared_ptr<engine::AudioClip>, std::less<>> cache;
    std::mt19937 random{std::random_device{}()};
};

engine::WorldLocal<State> g_state;

void Error(std::string_view message) {
    KorviDebugExtensions::Error(KorviDebug::Audio, message);
}

State& Ensure() {
    State& state = g_state.Get();
    if (state.created) return state;
    // Set before the rest because set-up calls code that may come back here, such as GetGroups in
    // the time-scale handler; that call must get this state and not begin a second set-up.
    state.created = true;
    state.valid_play = true;

    const float volume =
        engine::Settings::Store().GetFloat(AudioControllerBase::main_volume_settings_pref, 1.f);
    engine::AudioSystem& system = engine::AudioSystem::Current();
    system.SetListenerVolume(volume);
    system.SetListenerPaused(false);
    // Ads are muted slightly above zero: a stored volume of 0.005 mutes them, while IsMuted, which
    // compares with exactly 0, still returns false.
    ADS::Core::AdsInterop::set_muteSounds(volume < 0.01f);

    const auto& settings = KorviSettings::settings().audio_groups;
    for (std::size_t i = 0; i < settings.size(); ++i)
        state.groups.push_back(
            std::make_unique<AudioStreamContainer>(GetDefaultNameGroup(static_cast<int>(i)), settings[i]));

    AudioControllerBase::ReleaseOnChangeScene(true);
    // Removing the handler first leaves a single subscription even when it was already registered.
    SceneLoaderBase::OnLoadProgressChange() -=
        Callback<float>::Static<&AudioControllerBase::OnLoadProgress>();
    SceneLoaderBase::OnLoadProgressChange() +=
        Callback<float>::Static<&AudioControllerBase::OnLoadProgress>();
    AudioCoreBridge::SetHandler([](bool handle) {
        for (AudioStreamContainer* group : AudioControllerBase::GetGroups())
            group->SetHandleTimeScale(handle);
    });
    AudioControllerBase::Agent::Ensure();
    return state;
}

// Only successful loads are cached, so a name whose clip is missing is tried again at every
// request.
std::shared_ptr<engine::AudioClip> DefaultLookup(State& state, std::string_view name) {
    if (name.empty()) return nullptr;
    if (auto it = state.cache.find(name); it != state.cache.end()) return it->second;
    auto clip = engine::AudioClip::Load("Sounds/" + std::string(name));
    if (clip) state.cache.emplace(std::string(name), clip);
    return clip;
}

std::string JoinNames(const std::vector<std::string>& names) {
    std::string out;
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (i) out += ", ";
        out += names[i];
    }
    return out;
}

// A pause entry's seconds, whatever the process locale says about decimal points.
bool ParsePause(std::string_view text, float& seconds) {
    while (!text.empty() && text.front() == ' ')
        text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ')
        text.remove_suffix(1);
    // from_chars does not accept a leading plus sign, so it is dropped here; the blanks were
    // trimmed for the same reason.
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, seconds);
    // The whole text must be a number: "1.5" passes, "1.5s" fails because ptr stops before the
    // end, and "inf" parses but is not finite.
    return ec == std::errc() && ptr == end && std::isfinite(seconds);
}

}  // namespace

// ----- agent

AudioControllerBase::Agent* AudioControllerBase::Agent::Ensure() {
    CheckAgent();
    return Instance();
}

void AudioControllerBase::Agent::Update() {
    AudioControllerBase::Tick(engine::Time::DeltaTime(), engine::Time::UnscaledDeltaTime());
}

// ----- controller

void AudioControllerBase::Init() {
    Ensure();
}

void AudioControllerBase::Tick(float scaledDelta, float unscaledDelta) {
    // A frame step must not create the controller, so this asks for an existing state instead of
    // calling Ensure.
    State* state = g_state.TryGet();
    if (!state) return;
    for (auto& group : state->groups)
        group->Tick(scaledDelta, unscaledDelta);
}

AudioHandler AudioControllerBase::Play(const ClipList& clip) {
    Ensure();
    if (clip.empty()) {
        Error("ArgumentNull - AudioClips can not be empty!");
        return AudioHandler();
    }
    // Only the first clip is checked. A null further down the list is passed on, and
    // AudioHandler::CalculateFullLength skips it.
    if (!clip.front()) {
        Error("You're trying to play a NULL AudioClip! Check it.");
        return AudioHandler();
    }
    return AudioHandler(clip);
}

AudioHandler AudioControllerBase::Play(const std::vector<std::string>& sound) {
    Ensure();
    if (sound.empty()) {
        Error("ArgumentNull - Audio clip names can not be empty!");
        return AudioHandler();
    }
    // A lone name is taken literally, without the pause syntax, so "||2" by itself is looked up as
    // a clip. The request gets no intervals, which AudioHandler needs to treat it as a plain
    // single sound.
    if (sound.size() == 1) {
        auto clip = GetSound(sound.front());
        return clip ? AudioHandler({clip}) : AudioHandler();
    }
    ClipList clips;
    std::vector<float> intervals;
    float pause = 0.f;
    // Pauses add up until the next clip that is found and are stored as the interval before it.
    // For example {"||1", "a", "||0.5", "||0.5", "b"} gives clips a, b and intervals 1, 1. An
    // entry whose pause can't be parsed is skipped.
    for (const std::string& name : sound) {
        if (name.starts_with(PAUSE)) {
            float seconds = 0.f;
            if (ParsePause(std::string_view(name).substr(PAUSE.size()), seconds)) pause += seconds;
            continue;
        }
        // An unknown name is left out but the pause collected so far is kept, so it moves to the
        // next clip found.
        if (auto clip = GetSound(name)) {
            clips.push_back(std::move(clip));
            intervals.push_back(pause);
            pause = 0.f;
        }
    }
    if (clips.empty()) {
        Error("No sound was found for a queue! Sound Names: " + JoinNames(sound));
        return AudioHandler();
    }
    // A pause after the last clip becomes one extra interval, so the intervals can outnumber the
    // clips by one.
    if (pause > 0.f) intervals.push_back(pause);
    return AudioHandler(std::move(clips), std::move(intervals));
}

AudioHandler AudioControllerBase::PlayRandom(const std::vector<std::string>& sound) {
    // Play reports the empty list; going on would make size() - 1 wrap around to a huge upper
    // bound.
    if (sound.empty()) return Play(sound);
    std::uniform_int_distribution<std::size_t> pick(0, sound.size() - 1);
    return Play(std::vector<std::string>{sound[pick(Ensure().random)]});
}

AudioHandler AudioControllerBase::PlayRandom(const ClipList& clip) {
    if (clip.empty()) return Play(clip);
    std::uniform_int_distribution<std::size_t> pick(0, clip.size() - 1);
    return Play(ClipList{clip[pick(Ensure().random)]});
}

// With duplicates off, asking for a track that already plays in the music group returns that
// sound, with this volume and loop setting applied, instead of starting it again.
PlayingSound AudioControllerBase::PlayMusic(std::string_view name, float volume, bool loop) {
    return Play(name).Group(MUSIC).Volume(volume).AllowDuplicate(false).Loop(loop).Start();
}

PlayingSound AudioControllerBase::PlayMusic(std::shared_ptr<engine::AudioClip> clip, float volume,
                                            bool loop) {
    return Play(ClipList{std::move(clip)})
        .Group(MUSIC)
        .Volume(volume)
        .AllowDuplicate(false)
        .Loop(loop)
        .Start();
}

PlayingSound AudioControllerBase::PlayVoice(std::string_view snd_name, float volume_override, bool loop) {
    return Play(snd_name).Group(VOICE).Volume(volume_override).AllowDuplicate(false).Loop(loop).Start();
}

std::shared_ptr<engine::AudioClip> AudioControllerBase::GetSound(std::string_view snd_name) {
    State& state = Ensure();
    // An installed lookup replaces the default completely: when it returns null, "Sounds/" is not
    // tried.
    if (state.lookup) return state.lookup(snd_name);
    return DefaultLookup(state, snd_name);
}

void AudioControllerBase::SetSoundLookup(SoundLookup lookup) {
    Ensure().lookup = std::move(lookup);
}

void AudioControllerBase::SetVolume(float volume, bool save_prefs) {
    Ensure();
    engine::AudioSystem::Current().SetListenerVolume(volume);
    // Without save_prefs only the listener changes, and the next controller that is created starts
    // from the older stored value.
    if (save_prefs) {
        engine::Settings::Store().SetFloat(main_volume_settings_pref, volume);
        ADS::Core::AdsInterop::set_muteSounds(volume < 0.01f);
    }
}

float AudioControllerBase::GetVolume() {
    Ensure();
    return engine::AudioSystem::Current().ListenerVolume();
}

void AudioControllerBase::Mute(bool main_mute, bool save_prefs) {
    // Unmuting goes to full volume, not back to the earlier one: 0.3, muted, then unmuted gives 1.
    SetVolume(main_mute ? 0.f : 1.f, save_prefs);
}

bool AudioControllerBase::IsMuted() {
    return GetVolume() == 0.f;
}

void AudioControllerBase::Pause(bool param) {
    Ensure();
    engine::AudioSystem::Current().SetListenerPaused(param);
}

bool AudioControllerBase::IsPaused() {
    Ensure();
    return engine::AudioSystem::Current().ListenerPaused();
}

void AudioControllerBase::SetSoundsVolume(float volume, bool save_prefs) {
    for (AudioStreamContainer* group : GetGroups(false))
        group->SetVolume(volume, save_prefs);
}

void AudioControllerBase::SetMusicVolume(float volume, bool save_prefs) {
    for (AudioStreamContainer* group : GetGroups(true))
        group->SetVolume(volume, save_prefs);
}

void AudioControllerBase::MuteAllStreams(bool mute, bool save_prefs) {
    for (AudioStreamContainer* group : GetGroups())
        group->Mute(mute, save_prefs);
}

bool AudioControllerBase::IsEnabledSounds() {
    // Sounds count as enabled when the master volume is not zero and at least one group is not
    // muted.
    if (GetVolume() == 0.f) return false;
    for (AudioStreamContainer* group : GetGroups())
        if (!group->IsMuted()) return true;
    return false;
}

int AudioControllerBase::StopSound(std::string_view snd_name, float fade_duration) {
    int count = 0;
    for (AudioStreamContainer* group : GetGroups())
        count += group->StopSound(snd_name, fade_duration);
    return count;
}

bool AudioControllerBase::IsSoundPlaying(std::string_view snd_name, bool searchInWholeSequence) {
    for (AudioStreamContainer* group : GetGroups())
        if (group->IsSoundPlaying(snd_name, searchInWholeSequence)) return true;
    return false;
}

void AudioControllerBase::Release(bool leave_music) {
    for (AudioStreamContainer* group : GetGroups())
        if (!leave_music || !group->IsMusicLike()) group->StopSounds(0.f);
}

void AudioControllerBase::ReleaseOnChangeScene(bool enabled) {
    const auto handler = Callback<>::Static<&AudioControllerBase::OnScreenObscured>();
    // Removed in both cases, so repeated calls with true still leave one subscription and false
    // leaves none.
    SceneLoaderBase::OnScreenObscured() -= handler;
    if (enabled) SceneLoaderBase::OnScreenObscured() += handler;
}

void AudioControllerBase::OnScreenObscured() {
    Release(true);
    // Closes the gate after the running sounds were stopped, so that new requests are refused
    // while the scene changes. Music-like groups keep playing.
    Ensure().valid_play = false;
}

void AudioControllerBase::OnLoadProgress(float percent) {
    // The gate opens only above one half: 0.5 keeps it closed, 0.51 opens it.
    Ensure().valid_play = percent > 0.5f;
}

bool AudioControllerBase::IsValidPlay() {
    State& state = Ensure();
    // Reopens the gate when no level is loading, so it can't stay closed if the screen was
    // obscured and no progress above one half followed.
    if (!state.valid_play && !SceneLoaderBase::IsLoadingLevel()) state.valid_play = true;
    return state.valid_play;
}

AudioStreamContainer* AudioControllerBase::GetGroup(int index) {
    State& state = Ensure();
    // The negative test must come before the cast, which would turn -1 into a huge unsigned index.
    if (index < 0 || static_cast<std::size_t>(index) >= state.groups.size()) {
        Error("There is no audio group with the index " + std::to_string(index) + " (" +
              std::to_string(state.groups.size()) + " groups)");
        return nullptr;
    }
    return state.groups[static_cast<std::size_t>(index)].get();
}

std::vector<AudioStreamContainer*> AudioControllerBase::GetGroups() {
    std::vector<AudioStreamContainer*> out;
    for (auto& group : Ensure().groups)
        out.push_back(group.get());
    return out;
}

std::vector<AudioStreamContainer*> AudioControllerBase::GetGroups(bool music_like) {
    std::vector<AudioStreamContainer*> out;
    for (auto& group : Ensure().groups)
        if (group->IsMusicLike() == music_like) out.push_back(group.get());
    return out;
}

int AudioControllerBase::GroupCount() {
    return static_cast<int>(Ensure().groups.size());
}

}  // namespace Korvi::Audio
