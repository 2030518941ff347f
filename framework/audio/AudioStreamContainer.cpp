/*
 * Holds the streams of one audio group and applies the group's volume, mute, solo and time scale
 * rules to them. GetEmpty and StreamOn supply a stream for a new sound, on the group's holder
 * object or on a caller's source; Tick then steps the group fade and each stream. Stopping a
 * stream can run listeners and change the list, so the methods that stop sounds work on a copy of
 * it. Volume and mute are kept in the settings store under the group's name.
 */
#include "framework/audio/AudioStreamContainer.h"

#include <algorithm>
#include <cmath>

#include "framework/audio/AudioStream.h"
#include "framework/core/KorviDebug.h"
#include "framework/core/NextFrameCall.h"
#include "platform/engine/audio/AudioSource.h"
#include "platform/engine/core/GameObject.h"
#include "platform/engine/io/KeyValueStore.h"
#include "platform/engine/system/Platform.h"

namespace Korvi::Audio {

namespace {

// The group fade moves in coarse steps because each one touches the streams of the group and
// notifies the listeners.
constexpr float kFadeStepSeconds = 0.2f;  // real seconds between two steps of a group fade
constexpr std::size_t kManyStreams = 16;  // editor warning above this many streams in a group

float MoveTowards(float from, float to, float step) {
    if (std::fabs(to - from) <= step) return to;
    return from + (to > from ? step : -step);
}

}  // namespace

// Without stored values the group starts at volume 1 and unmuted. The holder is kept across scene
// loads, so pooled sources and their sounds survive a scene change.
AudioStreamContainer::AudioStreamContainer(std::string name, AudioGroupSettings settings)
    : stream_type_name_(std::move(name)), group_settings_(settings), solo_playing_(settings.isSoloGroup) {
    const engine::KeyValueStore& store = engine::Settings::Store();
    volume_ = store.GetFloat(std::string(settings_volume_pref) + stream_type_name_, 1.f);
    mute_ = store.GetInt(std::string(settings_muted_pref) + stream_type_name_, 0) == 1;
    engine::GameObject* holder = engine::GameObject::Create("[" + stream_type_name_ + "] AudioSources");
    engine::DontDestroyOnLoad(holder);
    src_parent_ = holder;
}

AudioStreamContainer::~AudioStreamContainer() = default;

engine::GameObject* AudioStreamContainer::Holder() const {
    return src_parent_.Get();
}

// Dead streams leave the list before they are stopped, since their OnStop listeners may come back
// into this container. The local list keeps them alive until then.
void AudioStreamContainer::Prune() {
    std::vector<std::shared_ptr<AudioStream>> dead;
    for (const auto& stream : elements_)
        if (!stream->IsValid()) dead.push_back(stream);
    if (dead.empty()) return;
    std::erase_if(elements_, [](const std::shared_ptr<AudioStream>& s) { return !s->IsValid(); });
    // A sound whose source was destroyed has ended: its handles empty and its OnStop runs.
    for (const auto& stream : dead)
        stream->Stop();
}

// Prunes on each call and may therefore run OnStop listeners. The result refers to the live list;
// copy it before doing anything that can stop or add streams.
const std::vector<std::shared_ptr<AudioStream>>& AudioStreamContainer::elements() {
    Prune();
    return elements_;
}

void AudioStreamContainer::ApplyVolume(float volume) {
    volume_ = volume;
    for (auto& stream : elements())
        stream->ApplyGroupVolume();
}

// Listeners get the multiplier times the volume, so 0.5 and 0.8 give 0.4. A listener's exception
// is logged here and does not break off the volume change or fade that raised it.
void AudioStreamContainer::RaiseVolumeChanged() {
    try {
        OnGroupVolumeChanged.Invoke(group_settings_.volume_multiplier * volume_);
    } catch (const std::exception& e) {
        KorviDebugExtensions::Exception(KorviDebug::Audio, "Audio group " + stream_type_name_, e);
    }
}

void AudioStreamContainer::SetVolume(float volume, bool save_prefs) {
    if (save_prefs) {
        engine::Settings::Store().SetFloat(std::string(settings_volume_pref) + stream_type_name_, volume);
        NextFrameCall::SavePrefs();
    }
    // A plain change wins over a fade that is still on its way.
    fade_.reset();
    // Streams read the group's volume when they apply it, so it is stored first.
    ApplyVolume(volume);
    RaiseVolumeChanged();
}

void AudioStreamContainer::SetVolume(float volume, float duration, bool save_prefs) {
    if (duration <= 0.f) {
        SetVolume(volume, save_prefs);
        return;
    }
    const float target = std::clamp(volume, 0.f, 1.f);
    // The target is saved at once, not the values passed on the way, so a fade that is cut short
    // still leaves the wanted volume in the store.
    if (save_prefs) {
        engine::Settings::Store().SetFloat(std::string(settings_volume_pref) + stream_type_name_, target);
        NextFrameCall::SavePrefs();
    }
    fade_ = std::make_unique<Fade>();
    fade_->target = target;
    // Change per step: from 1 to 0.5 in 2 s is 0.5 * 0.5 * 0.2 = 0.05 every 0.2 s, ten steps in
    // all.
    fade_->step = (1.f / duration) * std::fabs(volume_ - target) * kFadeStepSeconds;
    fade_->waitLeft = 0.0;
    StepFade(0.f);  // the first change happens at once
}

// Runs on real time, so a group fade goes on while the game's time scale is 0. At most one step is
// made per call, however long the frame was.
void AudioStreamContainer::StepFade(float unscaledDelta) {
    if (!fade_) return;
    fade_->waitLeft -= unscaledDelta;
    if (fade_->waitLeft > 1e-6) return;
    // The equality is reached because MoveTowards returns the target itself on the last step.
    if (volume_ == fade_->target) {
        fade_.reset();
        return;
    }
    ApplyVolume(MoveTowards(volume_, fade_->target, fade_->step));
    RaiseVolumeChanged();
    // A listener may have called SetVolume and dropped the fade, hence the check. Adding to the
    // wait carries the overshoot on: a 0.25 s frame against a 0.2 s wait leaves 0.15 s until the
    // next step.
    if (fade_) fade_->waitLeft += kFadeStepSeconds;
}

void AudioStreamContainer::Mute(bool param, bool save_prefs) {
    mute_ = param;
    if (save_prefs) {
        engine::Settings::Store().SetInt(std::string(settings_muted_pref) + stream_type_name_, param ? 1 : 0);
        NextFrameCall::SavePrefs();
    }
    // Each stream combines this with its own mute, so unmuting the group leaves individually muted
    // sounds silent.
    for (auto& stream : elements())
        stream->ApplyGroupMute();
    OnGroupMuted.Invoke(param);
}

void AudioStreamContainer::SetHandleTimeScale(bool handle) {
    if (handle_time_scale_ == handle) return;
    handle_time_scale_ = handle;
    // Puts the plain pitch back, so that no old scale sticks when the handling is switched off:
    // 1.2 playing as 0.6 returns to 1.2. When it is switched on, the streams' end wait applies the
    // scale.
    for (auto& stream : elements())
        stream->ResetPitch();
}

// A null name stands for the whole group. The callbacks are copied first, so one of them may
// change the subscriptions, and one that throws is logged without keeping the others from running.
int AudioStreamContainer::RaiseCounter(std::vector<CounterCallback>& event, const std::string* name,
                                       int counter) {
    const auto snapshot = event;
    for (const CounterCallback& callback : snapshot) {
        if (!callback) continue;
        try {
            callback(name, counter);
        } catch (const std::exception& e) {
            KorviDebugExtensions::Exception(KorviDebug::Audio, "Audio group " + stream_type_name_, e);
        }
    }
    return counter;
}

int AudioStreamContainer::StopSound(std::string_view snd_name, float fade_duration) {
    if (snd_name.empty()) return 0;
    KorviDebugExtensions::Log(KorviDebug::Audio, "StopSound " + std::string(snd_name) + " with fade " +
                                                     std::to_string(fade_duration));
    int count = 0;
    // A copy, because a stopped stream on a caller's source takes itself out of the list.
    const auto snapshot = elements();
    for (const auto& stream : snapshot) {
        if (!stream->IsPlayingClip(snd_name, true)) continue;
        stream->Stop(fade_duration);
        // Counts streams told to stop, including those that are still fading out.
        ++count;
    }
    const std::string name(snd_name);
    return RaiseCounter(OnStopSound, &name, count);
}

void AudioStreamContainer::StopSounds(float fade_duration) {
    const auto snapshot = elements();
    for (const auto& stream : snapshot)
        stream->Stop(fade_duration);
    // The number reported is that of the group's streams, idle ones included.
    RaiseCounter(OnStopSound, nullptr, static_cast<int>(snapshot.size()));
}

bool AudioStreamContainer::IsSoundPlaying(std::string_view snd_name, bool searchInWholeSequence) {
    if (snd_name.empty()) return false;
    for (const auto& stream : elements())
        if (stream->IsPlayingClip(snd_name, searchInWholeSequence)) return true;
    const std::string name(snd_name);
    // Listeners are asked only when no stream of the group matches; a result above 0 means the
    // sound is playing elsewhere.
    return RaiseCounter(OnSoundPlayingRequest, &name, 0) > 0;
}

bool AudioStreamContainer::IsSoundPlayingAny() {
    for (const auto& stream : elements())
        if (stream->playing()) return true;
    return RaiseCounter(OnSoundPlayingRequest, nullptr, 0) > 0;
}

PlayingSound AudioStreamContainer::GetPlaying(std::string_view snd_name) {
    if (snd_name.empty()) return PlayingSound();
    for (const auto& stream : elements())
        if (stream->IsPlayingClip(snd_name, true)) return PlayingSound(stream);
    return PlayingSound();
}

std::vector<PlayingSound> AudioStreamContainer::GetAllPlaying() {
    std::vector<PlayingSound> out;
    for (const auto& stream : elements())
        if (stream->playing()) out.emplace_back(stream);
    return out;
}

std::shared_ptr<AudioStream> AudioStreamContainer::GetEmpty() {
    engine::GameObject* holder = Holder();
    // Only idle streams on the holder are reused; a caller's source is never lent to another
    // sound. Without a holder nothing matches and a new stream is made.
    for (const auto& stream : elements())
        if (!stream->playing() && stream->IsAttachedTo(holder)) return stream;
    KorviDebugExtensions::Log(KorviDebug::Audio, "Creating new stream on group " + stream_type_name_);
    // The check comes before the new stream is added, so the first message appears when a 17th is
    // needed.
    if (engine::Application::IsEditor() && elements_.size() >= kManyStreams) {
        std::string list;
        for (std::size_t i = 0; i < elements_.size(); ++i)
            if (elements_[i]->playing() && elements_[i]->IsAttachedTo(holder))
                list += std::to_string(i) + ". " + elements_[i]->GetClipName() + "\n";
        KorviDebugExtensions::Error(
            KorviDebug::Audio, "Too many [" + std::to_string(elements_.size()) +
                                   "] sound streams are created for " + stream_type_name_ +
                                   " group.\nIt is recommended to take measures to reduce their number.\n"
                                   "List active streams now:\n" +
                                   list);
    }
    if (!holder) {
        // The holder went with a world that is closing; a fresh one keeps the group working.
        holder = engine::GameObject::Create("[" + stream_type_name_ + "] AudioSources");
        engine::DontDestroyOnLoad(holder);
        src_parent_ = holder;
    }
    // Placing the source on the holder is what makes Stop keep the stream in the group for the
    // next sound.
    auto& source = holder->AddComponent<engine::AudioSource>();
    return AudioStream::Create(source, *this);
}

std::shared_ptr<AudioStream> AudioStreamContainer::StreamOn(engine::AudioSource& source) {
    const auto snapshot = elements();
    // The sound already on this source is ended first, so its OnStop runs and two streams do not
    // drive the same source.
    for (const auto& stream : snapshot)
        if (stream->Source() == &source && stream->playing()) stream->Stop();
    return AudioStream::Create(source, *this);
}

// In a solo group a new sound ends the others. Sounds with OnComplete listeners are left playing,
// because Stop would drop those actions uncalled. With 5 streams and one of them kept, listeners
// are told 4.
void AudioStreamContainer::OnPrepareNewSound() {
    if (!solo_playing_) return;
    const auto snapshot = elements();
    int left = 0;
    for (const auto& stream : snapshot) {
        if (stream->playing() && stream->HasCompleteListeners()) {
            ++left;
            KorviDebugExtensions::Error(
                KorviDebug::Audio, "[" + stream_type_name_ + "] Sound " + stream->GetClipName() +
                                       " cannot be stopped due to SOLO playback, as it has listeners for "
                                       "OnComplete.");
            continue;
        }
        stream->Stop();
    }
    RaiseCounter(OnStopSound, nullptr, static_cast<int>(snapshot.size()) - left);
}

void AudioStreamContainer::BindStream(std::shared_ptr<AudioStream> stream) {
    if (!stream) return;
    // A stream listed twice would be stepped twice a frame.
    if (std::find(elements_.begin(), elements_.end(), stream) == elements_.end())
        elements_.push_back(std::move(stream));
}

void AudioStreamContainer::UnbindStream(const AudioStream* stream) {
    std::erase_if(elements_, [stream](const std::shared_ptr<AudioStream>& s) { return s.get() == stream; });
}

void AudioStreamContainer::Tick(float scaledDelta, float unscaledDelta) {
    StepFade(unscaledDelta);
    Prune();
    // Index walk: a stream that stops may leave the list (a caller's source) during its step.
    for (std::size_t i = 0; i < elements_.size(); ++i) {
        // This copy keeps the stream alive through its step even if the group drops it meanwhile.
        std::shared_ptr<AudioStream> stream = elements_[i];
        stream->Tick(scaledDelta, unscaledDelta);
        // When B leaves A, B, C, C moves into slot 1, so the index steps back to visit that slot
        // again. At slot 0 the unsigned index wraps around and the loop's increment brings it back
        // to 0.
        if (i < elements_.size() && elements_[i] != stream) --i;
    }
}

}  // namespace Korvi::Audio
