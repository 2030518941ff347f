#pragma once
// PlayingSound: the caller's handle on a sound that plays. It reads empty as soon as the sound
// ends (natural end, stop, replacement) or after Dispose(), so a late call on a finished sound is
// harmless: reads give defaults, writes do nothing (with one log line for a handle made for a real
// sound), and OnComplete / OnStop on an empty handle run their action on the next frame, so a
// caller always hears an end. Copies share nothing but the stream they point at; each reads
// empty once that play of the stream is over. Main thread only.

#include <cstdint>
#include <functional>
#include <memory>

#include "framework/core/Callback.h"
#include "platform/engine/audio/AudioTypes.h"
#include "platform/engine/routine/Routine.h"

namespace engine {
class AudioClip;
class AudioSource;
}  // namespace engine

namespace Korvi::Audio {

class AudioStream;

class PlayingSound {
public:
    // An empty handle that does not warn (the shared Empty).
    PlayingSound() = default;
    // A handle for the stream's current play; empty when the stream is null or not playing.
    explicit PlayingSound(const std::shared_ptr<AudioStream>& stream);

    static const PlayingSound& Empty();

    bool IsEmpty() const { return Live() == nullptr; }
    bool IsPlaying() const;
    bool IsSequence() const;
    bool IsPaused() const;
    float Volume() const;  // 1 when empty
    bool Mute() const;
    bool Loop() const;
    int Loops() const;
    float Pitch() const;  // 1 when empty
    bool IgnoreListenerPause() const;
    std::shared_ptr<engine::AudioClip> Clip() const;
    std::shared_ptr<engine::AudioMixerGroup> MixerGroup() const;
    float Time() const;      // 0 when empty
    float Length() const;    // 0.1 when empty
    float TimeLeft() const;  // 0.1 when empty

    PlayingSound& Volume(float volume);  // negative = 1
    PlayingSound& Mute(bool mute);
    PlayingSound& Loop(bool loop);
    PlayingSound& Loops(int repetitions);
    PlayingSound& Pitch(float pitch);
    PlayingSound& MixerGroup(std::shared_ptr<engine::AudioMixerGroup> group);
    PlayingSound& Time(float seconds);
    PlayingSound& FadeVolume(float target, float duration, Action callback = {});
    PlayingSound& OnComplete(Action action);
    PlayingSound& OnStop(Action action);

    void Stop();
    void Stop(float fade_duration);
    PlayingSound& Pause(bool paused);
    PlayingSound& Wait() { return *this; }
    void Dispose();

    // The source, only for a stream whose source is on its group's holder.
    bool TryGetSource(engine::AudioSource*& source) const;

    // For a timed routine: waits while the handle holds a sound; an empty handle waits only while
    // the play gate is closed (a scene change runs).
    engine::Wait AsWait() const;

    explicit operator float() const { return TimeLeft(); }

    // Both empty, or the same play of the same stream.
    friend bool operator==(const PlayingSound& a, const PlayingSound& b);
    std::size_t Hash() const;

    // The stream while this play of it lasts (null otherwise).
    AudioStream* Live() const;

private:
    AudioStream* Checked() const;  // Live(), with the "already completed" line when empty

    std::weak_ptr<AudioStream> stream_;
    std::uint64_t play_ = 0;
    bool allowWarnings_ = false;
};

}  // namespace Korvi::Audio

template <>
struct std::hash<Korvi::Audio::PlayingSound> {
    std::size_t operator()(const Korvi::Audio::PlayingSound& s) const { return s.Hash(); }
};
