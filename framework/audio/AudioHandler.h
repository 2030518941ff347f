#pragma once
// AudioHandler: the play request every play call of the audio controller returns. Configure it by
// chained calls, then Start() it; after the start the same object is a remote control of the
// sound (volume, pitch, loop, callbacks act on the playing sound). Nothing plays until Start().
//
//   AudioControllerBase::Play(std::vector<std::string>{"Shot"}).Volume(0.8f).Start();

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "framework/audio/PlayingSound.h"
#include "framework/core/Callback.h"
#include "platform/engine/audio/AudioTypes.h"

namespace engine {
class AudioClip;
class AudioSource;
}  // namespace engine

namespace Korvi::Audio {

using ClipList = std::vector<std::shared_ptr<engine::AudioClip>>;

class AudioHandler {
public:
    AudioHandler() = default;
    explicit AudioHandler(ClipList clips, std::vector<float> intervals = {});

    // Only before the start (afterwards: the error "Can't be changed <name> after start").
    AudioHandler& Group(int index);
    AudioHandler& LikeVoice() { return Group(1); }
    AudioHandler& LikeMusic() { return Group(2); }
    AudioHandler& AllowDuplicate(bool allow);
    AudioHandler& IgnorePause(bool ignore);
    AudioHandler& StartTime(float seconds);
    AudioHandler& Intervals(std::vector<float> intervals);
    AudioHandler& AddIntervals(const std::vector<float>& intervals);

    // Before or after the start.
    AudioHandler& Volume(float volume);  // negative = 1
    AudioHandler& Pitch(float pitch);
    AudioHandler& Loop(bool loop);
    AudioHandler& Loops(int repetitions);
    AudioHandler& MixerGroup(std::shared_ptr<engine::AudioMixerGroup> group);
    AudioHandler& OnComplete(Action action);
    AudioHandler& OnStop(Action action);
    AudioHandler& SetVolume(float v) { return Volume(v); }
    AudioHandler& SetLoop(bool l) { return Loop(l); }
    AudioHandler& SetPitch(float p) { return Pitch(p); }
    AudioHandler& SetIgnorePause(bool i) { return IgnorePause(i); }
    AudioHandler& SetIntervals(std::vector<float> i) { return Intervals(std::move(i)); }
    AudioHandler& SetMixerGroup(std::shared_ptr<engine::AudioMixerGroup> g) {
        return MixerGroup(std::move(g));
    }
    AudioHandler& DisableManagedStopCall();
    AudioHandler& DisableWarning() { return *this; }
    AudioHandler& Source(engine::AudioSource* /*custom_source*/) { return *this; }

    float Volume() const;
    float Pitch() const;
    bool Loop() const;
    bool isSoundStarted() const;

    // Starts the request (a second call returns the handle of the first start).
    PlayingSound Start();
    PlayingSound Play() { return Start(); }
    // Plays on the caller's own source (a 3D sound at the caller's position).
    PlayingSound Start(engine::AudioSource& source);
    PlayingSound Play(engine::AudioSource& source) { return Start(source); }
    PlayingSound Playing() { return Start(); }
    PlayingSound Wait() { return Start(); }
    // A voice phrase: in group VOICE; `animation_action(true)` now and `(false)` at its end. Empty
    // (and nothing called) when the voice group is muted.
    PlayingSound StartPhrase(std::function<void(bool)> animation_action = {});

    // Started: the time left; otherwise starts the sound and gives its length (0.1 without one).
    explicit operator float();
    float CalculateFullLength() const;

    const ClipList& audio_clips() const { return audio_clips_; }
    const std::vector<float>& intervals() const { return intervals_; }
    int stream_group_id() const { return stream_group_id_; }
    int repeats() const { return repeats_; }
    // The request's own volume and pitch (what a start applies).
    float volume() const { return volume_; }
    float pitch() const { return pitch_; }
    bool loop() const { return loop_; }
    bool ignore_pause() const { return ignore_pause_; }
    bool managed_call_stop() const { return managed_call_stop_; }
    bool duplicates_allowed() const { return duplicates_allowed_; }
    float start_time() const { return start_time_; }
    const std::shared_ptr<engine::AudioMixerGroup>& mixer_group() const { return mixer_group_; }
    const std::vector<Action>& complete_actions() const { return complete_action_; }
    const std::vector<Action>& stop_actions() const { return stop_action_; }
    const PlayingSound& playingSound() const { return playingSound_; }

private:
    bool Refused(const char* setting) const;
    PlayingSound InternalStart(engine::AudioSource* source);

    ClipList audio_clips_;
    int stream_group_id_ = 0;
    float volume_ = 1.f;
    float pitch_ = 1.f;
    bool loop_ = false;
    int repeats_ = 0;
    bool duplicates_allowed_ = true;
    bool ignore_pause_ = false;
    bool managed_call_stop_ = true;
    float start_time_ = 0.f;
    std::vector<float> intervals_;
    std::shared_ptr<engine::AudioMixerGroup> mixer_group_;
    std::vector<Action> complete_action_;
    std::vector<Action> stop_action_;
    PlayingSound playingSound_;
    bool started_ = false;
};

}  // namespace Korvi::Audio
