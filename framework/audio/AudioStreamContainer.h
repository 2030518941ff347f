#pragma once
// AudioStreamContainer: one audio group: a pool of sound sources on a holder object that lives
// across scene loads, with one persisted volume and one persisted mute flag. Streams that play on
// a caller's own source join the list while they play. Main thread only.

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "framework/audio/AudioGroupSettings.h"
#include "framework/audio/PlayingSound.h"
#include "framework/core/SafeEvent.h"
#include "platform/engine/core/Ref.h"

namespace engine {
class AudioSource;
class GameObject;
}  // namespace engine

namespace Korvi::Audio {

class AudioStream;

class AudioStreamContainer {
public:
    static constexpr std::string_view settings_volume_pref = "korvigroupvolume";
    static constexpr std::string_view settings_muted_pref = "korvigroupmuted";

    // A listener adds to `counter` the sounds of that name it plays itself (null name: any).
    using CounterCallback = std::function<void(const std::string* snd_name, int& counter)>;

    AudioStreamContainer(std::string name, AudioGroupSettings settings);
    ~AudioStreamContainer();
    AudioStreamContainer(const AudioStreamContainer&) = delete;
    AudioStreamContainer& operator=(const AudioStreamContainer&) = delete;

    const std::string& stream_type_name() const { return stream_type_name_; }
    const AudioGroupSettings& group_settings() const { return group_settings_; }

    void SetVolume(float volume, bool save_prefs);
    // Fades the group volume to `volume` (clamped 0..1) in steps of 0.2 s of real time over about
    // `duration` seconds; 0 or less is the plain SetVolume. A plain SetVolume ends a running fade.
    void SetVolume(float volume, float duration, bool save_prefs);
    float Volume() const { return volume_; }
    bool IsFading() const { return fade_ != nullptr; }

    void Mute(bool param, bool save_prefs);
    bool IsMuted() const { return mute_; }
    bool IsMusicLike() const { return group_settings_.isMusicLike; }
    bool Solo() const { return solo_playing_; }
    void SetSolo(bool solo) { solo_playing_ = solo; }
    bool HandleTimeScale() const { return handle_time_scale_; }
    void SetHandleTimeScale(bool handle);

    int StopSound(std::string_view snd_name, float fade_duration);
    void StopSounds(float fade_duration);
    void Release() { StopSounds(0.f); }

    bool IsSoundPlaying(std::string_view snd_name, bool searchInWholeSequence);
    bool IsSoundPlayingAny();
    PlayingSound GetPlaying(std::string_view snd_name);
    std::vector<PlayingSound> GetAllPlaying();

    // A free source of the holder for a new sound (a new one when all play).
    std::shared_ptr<AudioStream> GetEmpty();
    // A stream on the caller's `source`; a stream of this group that still plays there is stopped
    // first.
    std::shared_ptr<AudioStream> StreamOn(engine::AudioSource& source);
    // The solo rule, before a new sound starts.
    void OnPrepareNewSound();
    void BindStream(std::shared_ptr<AudioStream> stream);
    void UnbindStream(const AudioStream* stream);
    float VolumeMultiplierForStreams() const { return volume_ * group_settings_.volume_multiplier; }

    engine::GameObject* Holder() const;
    // Streams in creation order, the ones on destroyed sources left out (and forgotten).
    const std::vector<std::shared_ptr<AudioStream>>& elements();
    std::size_t StreamCount() const { return elements_.size(); }

    // One frame of every stream and of the group fade.
    void Tick(float scaledDelta, float unscaledDelta);

    SafeEvent<void(float)> OnGroupVolumeChanged;
    SafeEvent<void(bool)> OnGroupMuted;
    std::vector<CounterCallback> OnSoundPlayingRequest;
    std::vector<CounterCallback> OnStopSound;

private:
    struct Fade {
        float target = 0.f;
        float step = 0.f;
        double waitLeft = 0.0;
    };
    void Prune();
    void ApplyVolume(float volume);
    void RaiseVolumeChanged();
    int RaiseCounter(std::vector<CounterCallback>& event, const std::string* name, int counter);
    void StepFade(float unscaledDelta);

    std::string stream_type_name_;
    AudioGroupSettings group_settings_;
    engine::Ref<engine::GameObject> src_parent_;
    std::vector<std::shared_ptr<AudioStream>> elements_;
    float volume_ = 1.f;
    bool handle_time_scale_ = false;
    bool mute_ = false;
    bool solo_playing_ = false;
    std::unique_ptr<Fade> fade_;
};

}  // namespace Korvi::Audio
