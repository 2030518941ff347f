#pragma once
// AudioStream: one sound source of an audio group and the state of what it plays: a single clip
// or a sequence of clips with pauses and repetitions. Callers never hold a stream; they hold a
// PlayingSound. The timed parts (the end monitor, the volume fade, the sequence) are stepped once
// a frame by the controller's agent (AudioControllerBase), so that many playing sounds cost one
// walk per frame.
//
// Two end notifications: OnComplete only at a natural end; OnStop whenever the sound ends (natural
// end, stop, replacement), before OnComplete on a natural end.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "framework/core/Callback.h"
#include "framework/core/SafeEvent.h"
#include "platform/engine/audio/AudioTypes.h"
#include "platform/engine/core/Ref.h"

namespace engine {
class AudioClip;
class AudioSource;
class GameObject;
}  // namespace engine

namespace Korvi::Audio {

class AudioHandler;
class AudioStreamContainer;
class PlayingSound;

class AudioStream : public std::enable_shared_from_this<AudioStream> {
public:
    static constexpr std::string_view wrongOnCompleteSubscribe =
        "You are trying to add a listener to the OnComplete event, while the sound is in the loop. Under "
        "these conditions, the event will never be triggered.\nYou can use the Onstop event that will be "
        "triggered when sound is interrupted.\nThe subscription will still be successful if you are "
        "confident that you are doing.";

    // Joins `container`'s list; the source does not play by itself on creation.
    static std::shared_ptr<AudioStream> Create(engine::AudioSource& source, AudioStreamContainer& container);

    PlayingSound Play(const AudioHandler& handler, bool firstOnly);
    void Stop();
    void Stop(float fade_duration);
    void Pause(bool pause);
    void CompleteStream();

    void SetVolume(float volume);
    void SetMute(bool mute);
    void SetPitch(float pitch);
    void SetLoops(int repetitions);
    void SetOutputMixerGroup(std::shared_ptr<engine::AudioMixerGroup> group);
    // Fades the sound's own volume to `target` (clamped 0..1) over `duration` seconds and then
    // calls `callback`; a duration of 0 or less sets it at once.
    void SetSmoothVolume(float duration, float target, Action callback = {});

    // Seconds until the end: a sequence's whole length; for a single clip the clip's remaining
    // time at the current pitch; 0.1 when not playing.
    float GetTimeLeft() const;
    float GetLength() const;
    bool IsSequence() const { return sequence_ != nullptr; }
    bool IsPlayingClip(std::string_view clip_name, bool searchInWholeSequence) const;
    std::string GetClipName() const;
    // The source lives on `holder` (the group's holder object).
    bool IsAttachedTo(const engine::GameObject* holder) const;
    bool IsAttachedToGroup() const;

    void StartSoundStopMonitor();
    void KillSoundStopMonitor();
    void LogClip(std::string_view msg, bool error = false) const;

    // The source exists (not destroyed).
    bool IsValid() const;
    engine::AudioSource* Source() const;
    AudioStreamContainer& Container() const { return *container_; }

    bool playing() const { return playing_; }
    bool paused() const { return paused_; }
    bool mute_self() const { return mute_self_; }
    float volume_self() const { return volume_self_; }
    float pitch_self() const { return pitch_self_; }
    int repeats() const;
    bool HasCompleteListeners() const { return !OnComplete.empty(); }
    // Identifies the current play; handles of earlier plays read empty.
    std::uint64_t PlayId() const { return play_id_; }

    // Re-applies the group's volume, mute and pitch rule to the source.
    void ApplyGroupVolume();
    void ApplyGroupMute();
    void ResetPitch();

    // One frame of the end monitor, the fade and the sequence.
    void Tick(float scaledDelta, float unscaledDelta);

    std::vector<Action> OnComplete;
    SafeEvent<void()> OnStop;

    AudioStream(engine::AudioSource& source, AudioStreamContainer& container);

private:
    struct Sequence {
        std::vector<std::shared_ptr<engine::AudioClip>> clips;
        std::vector<float> intervals;
        float length = 0.f;
        int repeats = 0;
        std::size_t index = 0;
        bool delayNow = true;
        double waitLeft = 0.0;  // seconds of the running interval
        bool waitingInterval = false;
        bool waitingClip = false;
    };
    struct Fade {
        float target = 0.f;
        float rate = 0.f;
        Action callback;
        int lastFrame = -1;
    };

    bool WaitingForEnd();  // the end monitor's wait: true while the clip still plays
    void StepFade(float delta);
    void StepSequence(float scaledDelta, float unscaledDelta);
    float FrameDelta(float scaledDelta, float unscaledDelta) const;
    void StopWithCallbacks(bool callCompletion);

    engine::Ref<engine::AudioSource> src_;
    AudioStreamContainer* container_;
    bool playing_ = false;
    bool paused_ = false;
    bool mute_self_ = false;
    float volume_self_ = 1.f;
    float pitch_self_ = 1.f;
    bool monitor_ = false;
    bool stopping_ = false;  // a Stop(fade) is under way
    std::unique_ptr<Fade> fade_;
    std::unique_ptr<Sequence> sequence_;
    std::uint64_t play_id_ = 0;
};

}  // namespace Korvi::Audio
