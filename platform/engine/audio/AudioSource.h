#pragma once
// AudioSource: a component that plays clips at its object's position. One main clip (Play,
// Stop, Pause, position, loop) plus overlapping one-shots that follow the source's settings.
// A source holds backend voices only while something plays, so idle sources cost nothing.
// Disabling the source or its object stops it. Main thread only.

#include <memory>
#include <vector>

#include "platform/engine/audio/AudioBackend.h"
#include "platform/engine/audio/AudioMix.h"
#include "platform/engine/audio/AudioTypes.h"
#include "platform/engine/core/Component.h"
#include "platform/engine/core/Delegate.h"

namespace engine {

class AudioClip;
class AudioSystem;

class AudioSource final : public Component {
public:
    AudioSource();
    ~AudioSource() override;

    // The main clip. Changing it stops the source.
    const std::shared_ptr<AudioClip>& Clip() const { return clip_; }
    void SetClip(std::shared_ptr<AudioClip> clip);

    // Plays the main clip: a stopped source from the position set since it stopped (0 unless
    // SetTime/SetTimeSamples was called), a playing or paused one from the start again. While
    // the listener is paused a source that does not ignore the pause starts held. Ignored with
    // a warning line without a clip or while the source is disabled.
    void Play();
    // Plays `clip` once over whatever plays, at Volume() x `volumeScale` (0..1), with the
    // source's position, pitch, mute and pauses; it never changes Clip(), Time() or the end
    // report. Stop() cuts it. Beyond AudioTunables::kMaxOneShotsPerSource the oldest is cut.
    void PlayOneShot(std::shared_ptr<AudioClip> clip, float volumeScale = 1.f);
    // Stops the main clip and the one-shots; the position returns to 0. No end report.
    void Stop();
    // Holds everything the source plays where it is, until UnPause (or Play, or Stop).
    void Pause();
    void UnPause();

    // The main clip or a one-shot is playing: true also while the listener pause holds it,
    // false once Pause()d.
    bool IsPlaying() const;
    bool IsPaused() const { return paused_; }
    // One-shots still playing.
    int OneShotCount() const { return static_cast<int>(oneShots_.size()); }

    // Play position of the main clip in seconds (0 without a clip) and in frames. Writes move a
    // playing source there, or set where the next Play starts; values outside the clip are
    // refused with a warning line.
    float Time() const;
    void SetTime(float seconds);
    int TimeSamples() const;
    void SetTimeSamples(int frames);

    bool Loop() const { return loop_; }
    void SetLoop(bool loop);
    // 0..1 (clamped).
    float Volume() const { return volume_; }
    void SetVolume(float volume);
    // Playback speed factor, 0..AudioTunables::kMaxPitch (clamped; 2 plays twice as fast and an
    // octave up, 0 holds the sound). No reverse playback.
    float Pitch() const { return pitch_; }
    void SetPitch(float pitch);
    // Silent while muted; the clip goes on playing.
    bool Mute() const { return mute_; }
    void SetMute(bool mute);
    // Keep playing while the listener is paused (menus, UI sounds).
    bool IgnoreListenerPause() const { return ignoreListenerPause_; }
    void SetIgnoreListenerPause(bool ignore);
    // Play the clip whenever the source becomes enabled (as a template copy wakes). Default true.
    bool PlayOnAwake() const { return playOnAwake_; }
    void SetPlayOnAwake(bool play) { playOnAwake_ = play; }

    // 0 = 2D (full volume, centred), 1 = 3D (roll-off with distance, panned); clamped 0..1.
    float SpatialBlend() const { return spatialBlend_; }
    void SetSpatialBlend(float blend);
    // Metres; negative values count as 0.
    float MinDistance() const { return minDistance_; }
    void SetMinDistance(float metres);
    float MaxDistance() const { return maxDistance_; }
    void SetMaxDistance(float metres);
    AudioRolloffMode RolloffMode() const { return rolloff_; }
    void SetRolloffMode(AudioRolloffMode mode);

    // An opaque routing tag, stored and returned (may be null).
    const std::shared_ptr<AudioMixerGroup>& OutputAudioMixerGroup() const { return mixerGroup_; }
    void SetOutputAudioMixerGroup(std::shared_ptr<AudioMixerGroup> group) { mixerGroup_ = std::move(group); }

    // True from the main clip's natural end until the next Play, Stop or SetClip.
    bool ReachedEnd() const { return reachedEnd_; }
    // Raised at the start of the frame after the main clip played to its end (never for a
    // loop, a Stop or a one-shot). The source is stopped at position 0 by then.
    Event<AudioSource&> clipEnded;

    // What the backend is given for the main clip with the listener where it is now.
    VoiceMix CurrentMix() const;
    // The main clip's voice (kNoVoice while it does not play), for inspecting the backend.
    VoiceId MainVoice() const { return voice_; }

    void OnEnable() override;
    void OnDisable() override;

private:
    friend class AudioSystem;

    struct OneShot {
        VoiceId voice = kNoVoice;
        float scale = 1.f;
        VoiceMix mix;
    };

    bool CanPlay(const char* what, const AudioClip* clip) const;
    bool ShouldRun(const AudioSystem& system) const;
    MixInput MakeMixInput(const AudioSystem& system, const ListenerPose& pose, float scale) const;
    // Stops and frees every voice; untracks the source.
    void ReleaseVoices();
    // Called by AudioSystem.
    bool Poll(AudioBackend& backend);  // true when the main clip reached its end just now
    void ApplyMix(AudioSystem& system, const ListenerPose& pose);
    void RefreshRunning(AudioSystem& system);
    void ForgetVoices();
    void FinishClip();
    // Recomputes the mix now when voices play (a setting changed).
    void MixChanged();
    bool HasVoices() const { return voice_ != kNoVoice || !oneShots_.empty(); }
    void UntrackIfIdle(AudioSystem& system);
    double FramePosition() const;

    std::shared_ptr<AudioClip> clip_;
    std::shared_ptr<AudioMixerGroup> mixerGroup_;
    VoiceId voice_ = kNoVoice;
    VoiceMix mix_;  // last mix given to the main voice
    std::vector<OneShot> oneShots_;
    double pendingFrame_ = 0.0;  // where the next Play starts
    bool playing_ = false;
    bool paused_ = false;
    bool reachedEnd_ = false;
    bool tracked_ = false;

    float volume_ = 1.f;
    float pitch_ = 1.f;
    bool loop_ = false;
    bool mute_ = false;
    bool ignoreListenerPause_ = false;
    bool playOnAwake_ = true;
    float spatialBlend_ = 0.f;
    float minDistance_;
    float maxDistance_;
    AudioRolloffMode rolloff_ = AudioRolloffMode::Logarithmic;
};

}  // namespace engine
