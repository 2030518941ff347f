/*
 * Plays a single clip or a sequence on one source and works out when it has ended. Play resets
 * what the last sound left behind and applies the request; from then on Tick steps the fade and
 * then either the sequence or the end monitor. A natural end goes through CompleteStream, which
 * itself calls Stop, so the state is cleared and OnStop has run before the completion actions. The
 * sound's own volume, pitch and mute are stored apart from the group's and combined when written
 * to the source.
 */
#include "framework/audio/AudioStream.h"

#include <algorithm>
#include <cmath>

#include "framework/audio/AudioHandler.h"
#include "framework/audio/AudioStreamContainer.h"
#include "framework/audio/PlayingSound.h"
#include "framework/core/KorviDebug.h"
#include "framework/core/KorviSettings.h"
#include "platform/engine/audio/AudioClip.h"
#include "platform/engine/audio/AudioSource.h"
#include "platform/engine/core/GameObject.h"
#include "platform/engine/core/Time.h"
#include "platform/engine/system/Log.h"
#include "platform/engine/system/Platform.h"

namespace Korvi::Audio {

namespace {

// Below this, a pitch counts as still for the time-left arithmetic.
constexpr float kMinPitch = 1e-3f;
// An interval with less than a microsecond left counts as over, so rounding does not cost it one
// more frame.
constexpr double kTimeEpsilon = 1e-6;

// Ignores case. Names of different length never match, as both ranges are given with their ends.
// The casts matter: tolower is undefined for negative char values.
bool SameName(std::string_view a, std::string_view b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
    });
}

// Returns `to` itself once it is within one step, so 0.9 towards 1 by 0.2 gives exactly 1.
// StepFade compares with == and relies on this.
float MoveTowards(float from, float to, float step) {
    if (std::fabs(to - from) <= step) return to;
    return from + (to > from ? step : -step);
}

}  // namespace

// The container is held by plain pointer and must outlive the stream.
AudioStream::AudioStream(engine::AudioSource& source, AudioStreamContainer& container)
    : src_(&source), container_(&container) {
    source.SetPlayOnAwake(false);
}

// The stream has to be owned by a shared_ptr before it is used, since Play and Stop call
// shared_from_this.
std::shared_ptr<AudioStream> AudioStream::Create(engine::AudioSource& source,
                                                 AudioStreamContainer& container) {
    auto stream = std::make_shared<AudioStream>(source, container);
    container.BindStream(stream);
    return stream;
}

engine::AudioSource* AudioStream::Source() const {
    return src_.Get();
}

bool AudioStream::IsValid() const {
    return src_.Get() != nullptr;
}

bool AudioStream::IsAttachedTo(const engine::GameObject* holder) const {
    engine::AudioSource* src = src_.Get();
    return src && holder && &src->gameObject() == holder;
}

bool AudioStream::IsAttachedToGroup() const {
    return IsAttachedTo(container_->Holder());
}

PlayingSound AudioStream::Play(const AudioHandler& handler, bool firstOnly) {
    engine::AudioSource* src = src_.Get();
    if (!src) {
        KorviDebugExtensions::Error(KorviDebug::Audio, "Play is called on null AudioSource");
        return PlayingSound::Empty();
    }
    // Leftovers of the previous sound must go first: an old fade would pull the new volume, and a
    // set stopping_ would turn the new sound's natural end into a stop.
    fade_.reset();
    sequence_.reset();
    monitor_ = false;
    stopping_ = false;
    ++play_id_;

    OnComplete = handler.complete_actions();
    if (engine::Application::IsEditor() && handler.repeats() < 0 && !OnComplete.empty())
        KorviDebugExtensions::Error(KorviDebug::Audio, wrongOnCompleteSubscribe);
    OnStop.Clear();
    for (const Action& action : handler.stop_actions())
        OnStop += action;

    src->SetIgnoreListenerPause(handler.ignore_pause());
    src->SetOutputAudioMixerGroup(handler.mixer_group());
    // Comes after SetIgnoreListenerPause, because SetPitch reads that flag to decide whether the
    // time scale applies.
    SetPitch(handler.pitch());
    src->SetMute(container_->IsMuted());
    playing_ = true;
    paused_ = false;
    mute_self_ = false;
    SetVolume(handler.volume());

    const auto& clips = handler.audio_clips();
    if (firstOnly) {
        // The clip list must not be empty here; a null clip in it is tolerated and counts as
        // length 0.
        const auto& clip = clips.front();
        src->SetClip(clip);
        src->SetLoop(handler.loop());
        const float length = clip ? clip->Length() : 0.f;
        // No offset into a clip without length (there is nowhere to start but its beginning).
        const float start =
            handler.start_time() > 0.f && length > 0.f ? std::fmod(handler.start_time(), length) : 0.f;
        // The offset wraps around the clip: 7 s into a 3 s clip starts at 1 s.
        if (start > 0.f) src->SetTime(start);
        src->Play();
        // A loop has no end to wait for. With the managed stop call switched off, the clip running
        // out neither completes nor stops the stream.
        if (!handler.loop() && handler.managed_call_stop()) StartSoundStopMonitor();
        LogClip("Play");
    } else {
        // StepSequence needs clips that run out, so the source itself must not loop; repetitions
        // are counted in the sequence.
        src->SetLoop(false);
        src->Stop();
        sequence_ = std::make_unique<Sequence>();
        sequence_->clips = clips;
        sequence_->intervals = handler.intervals();
        sequence_->repeats = handler.repeats();
        sequence_->length = handler.CalculateFullLength();
        if (KorviDebugExtensions::IsEnabled(KorviDebug::Audio)) {
            std::string list = "[";
            for (std::size_t i = 0; i < clips.size(); ++i)
                list += (i ? ", " : "") + (clips[i] ? clips[i]->Name() : std::string("null"));
            KorviDebugExtensions::Log(KorviDebug::Audio, "Playing sequence " + list + "]");
        }
        StepSequence(0.f, 0.f);  // the sequence starts at once
    }
    return PlayingSound(shared_from_this());
}

// Does nothing on a stream that is not playing, so a Stop called again from an OnStop listener
// returns at once. Pending OnComplete actions are dropped without being called.
void AudioStream::Stop() {
    if (!playing_) return;
    const std::shared_ptr<AudioStream> self = shared_from_this();  // the group may let go of it below
    fade_.reset();
    sequence_.reset();
    // A stream on a caller's own source serves one play and leaves the group here, while one on
    // the holder stays listed for reuse. A destroyed source counts as not attached, so its stream
    // leaves too.
    if (!IsAttachedToGroup()) container_->UnbindStream(this);
    monitor_ = false;
    stopping_ = false;
    playing_ = false;
    paused_ = false;
    if (engine::AudioSource* src = src_.Get()) {
        // Logged before the clip is cleared, or the name would be missing from the message.
        LogClip("Stopped");
        src->Stop();
        src->SetClip(nullptr);
    } else {
        KorviDebugExtensions::Log(KorviDebug::Audio, "Stop is called on null AudioSource");
    }
    OnComplete.clear();
    OnStop.InvokeAndClear();
}

void AudioStream::Stop(float fade_duration) {
    engine::AudioSource* src = src_.Get();
    if (!src || !playing_) {
        Stop();
        return;
    }
    // A sound that does not loop cannot fade for longer than it lasts: a 3 s fade with 1 s left
    // becomes 1 s.
    if (!src->Loop()) fade_duration = std::min(fade_duration, GetTimeLeft());
    if (fade_duration <= 0.f) {
        Stop();
        return;
    }
    // The callback is stored inside this stream's own fade, so a strong pointer would make the
    // stream keep itself alive.
    std::weak_ptr<AudioStream> weak = weak_from_this();
    // SetSmoothVolume clears stopping_, which is why the flag is set after this call and not
    // before.
    SetSmoothVolume(fade_duration, 0.f, [weak] {
        if (auto s = weak.lock()) s->Stop();
    });
    // A stop is on its way: the clip running out meanwhile ends it as a stop, not a completion.
    stopping_ = true;
}

void AudioStream::CompleteStream() {
    if (!playing_) return;
    // Taken out before Stop, which clears the member. The loop below then works on a local list
    // only, so an action may start a new sound on this stream without disturbing it. An exception
    // from one action is logged and the rest still run.
    std::vector<Action> complete = std::move(OnComplete);
    OnComplete.clear();
    LogClip("Completed");
    Stop();
    for (const Action& action : complete) {
        if (action.IsEmpty()) continue;
        try {
            action();
        } catch (const std::exception& e) {
            KorviDebugExtensions::Exception(KorviDebug::Audio, "Audio On Complete", e);
        }
    }
}

void AudioStream::Pause(bool pause) {
    engine::AudioSource* src = src_.Get();
    if (!src) {
        KorviDebugExtensions::Error(KorviDebug::Audio, "Pause is called on null AudioSource");
        return;
    }
    if (!playing_) {
        KorviDebugExtensions::Error(KorviDebug::Audio, "Pause is called on non-playing AudioStream");
        return;
    }
    if (paused_ == pause) return;
    paused_ = pause;
    if (pause)
        src->Pause();
    else
        src->UnPause();
}

void AudioStream::SetVolume(float volume) {
    volume_self_ = volume;
    ApplyGroupVolume();
}

// With a group multiplier of 0.5 and an own volume of 0.8 the source gets 0.4. The own volume
// stays untouched, so a later change of the group starts from the right value.
void AudioStream::ApplyGroupVolume() {
    if (engine::AudioSource* src = src_.Get())
        src->SetVolume(container_->VolumeMultiplierForStreams() * volume_self_);
}

void AudioStream::SetMute(bool mute) {
    mute_self_ = mute;
    ApplyGroupMute();
}

void AudioStream::ApplyGroupMute() {
    if (engine::AudioSource* src = src_.Get()) src->SetMute(mute_self_ || container_->IsMuted());
}

void AudioStream::SetPitch(float pitch) {
    pitch_self_ = pitch;
    engine::AudioSource* src = src_.Get();
    if (!src) return;
    // Sounds that ignore the listener pause keep their plain pitch. For the others a pitch of 1.2
    // at time scale 0.5 reaches the source as 0.6, while pitch_self_ remains 1.2.
    const bool scaled = container_->HandleTimeScale() && !src->IgnoreListenerPause();
    src->SetPitch(scaled ? pitch * engine::Time::TimeScale() : pitch);
}

void AudioStream::ResetPitch() {
    if (engine::AudioSource* src = src_.Get()) src->SetPitch(pitch_self_);
}

// A negative count means endless. A sequence takes any count while it runs; a single clip can only
// be switched between looping and playing to its end.
void AudioStream::SetLoops(int repetitions) {
    engine::AudioSource* src = src_.Get();
    if (sequence_) {
        if (src) src->SetLoop(false);
        sequence_->repeats = repetitions;
        return;
    }
    if (repetitions >= 0) {
        if (src) src->SetLoop(false);
        if (repetitions >= 2) {
            LogClip(
                "Set repetitions not supported for started single play. Try set number of repetitions before "
                "Start playback.",
                true);
            return;
        }
        // A loop runs without the monitor, so it has to be started now for the end of the clip to
        // be noticed.
        if (playing_) StartSoundStopMonitor();
        return;
    }
    if (src) src->SetLoop(true);
    KillSoundStopMonitor();
}

void AudioStream::SetOutputMixerGroup(std::shared_ptr<engine::AudioMixerGroup> group) {
    if (engine::AudioSource* src = src_.Get()) src->SetOutputAudioMixerGroup(std::move(group));
}

void AudioStream::SetSmoothVolume(float duration, float target, Action callback) {
    // Replaces a running fade without calling its callback. If that fade belonged to a Stop(fade),
    // the stop is called off with it.
    fade_.reset();
    stopping_ = false;
    if (duration <= 0.f) {
        SetVolume(target);
        if (!callback.IsEmpty()) callback();
        return;
    }
    fade_ = std::make_unique<Fade>();
    fade_->target = std::clamp(target, 0.f, 1.f);
    // Volume change per second: from 1 to 0.25 in 3 s gives 0.25. If the volume is already at the
    // target, the step below runs the callback within this call.
    fade_->rate = std::fabs(volume_self_ - fade_->target) / duration;
    fade_->callback = std::move(callback);
    engine::AudioSource* src = src_.Get();
    const bool real = src && src->IgnoreListenerPause();
    StepFade(real ? engine::Time::UnscaledDeltaTime() : engine::Time::DeltaTime());
}

void AudioStream::StepFade(float delta) {
    if (!fade_) return;
    const int frame = engine::Time::FrameCount();
    // SetSmoothVolume makes the first step itself, and the Tick of the same frame must not add a
    // second one.
    if (fade_->lastFrame == frame) return;  // one step per frame, the call's frame included
    fade_->lastFrame = frame;
    // Checked before moving, so the callback comes one step after the target was reached, when the
    // final volume has already been set.
    if (volume_self_ == fade_->target) {
        // The callback is moved out and the fade dropped first, as the callback may call Stop or
        // begin another fade, and both replace fade_.
        Action callback = std::move(fade_->callback);
        fade_.reset();
        if (!callback.IsEmpty()) callback();
        return;
    }
    SetVolume(MoveTowards(volume_self_, fade_->target, fade_->rate * delta));
}

// Sounds that ignore the listener pause are timed in real seconds, the others in scaled game time.
float AudioStream::FrameDelta(float scaledDelta, float unscaledDelta) const {
    engine::AudioSource* src = src_.Get();
    return src && src->IgnoreListenerPause() ? unscaledDelta : scaledDelta;
}

float AudioStream::GetTimeLeft() const {
    if (!playing_) return 0.1f;
    if (sequence_) return sequence_->length;
    engine::AudioSource* src = src_.Get();
    if (!src || !src->Clip()) return 0.f;
    const float left = src->Clip()->Length() - src->Time();
    // A 10 s clip at 4 s with pitch 2 has 3 s left. The sound's own pitch is used, without the
    // time scale, and the lower bound avoids dividing by zero.
    return std::max(0.f, left) / std::max(std::fabs(pitch_self_), kMinPitch);
}

float AudioStream::GetLength() const {
    if (sequence_) return sequence_->length;
    engine::AudioSource* src = src_.Get();
    if (!src || !src->Clip()) return 0.f;
    return src->Clip()->Length() / std::max(std::fabs(pitch_self_), kMinPitch);
}

bool AudioStream::IsPlayingClip(std::string_view clip_name, bool searchInWholeSequence) const {
    if (!playing_ || !IsValid()) return false;
    if (searchInWholeSequence && sequence_) {
        for (const auto& clip : sequence_->clips)
            if (clip && SameName(clip->Name(), clip_name)) return true;
        return false;
    }
    return SameName(GetClipName(), clip_name);
}

std::string AudioStream::GetClipName() const {
    engine::AudioSource* src = src_.Get();
    return src && src->Clip() ? src->Clip()->Name() : std::string();
}

int AudioStream::repeats() const {
    if (sequence_) return sequence_->repeats;
    engine::AudioSource* src = src_.Get();
    return src && src->Loop() ? -1 : 0;
}

void AudioStream::StartSoundStopMonitor() {
    monitor_ = true;
}

void AudioStream::KillSoundStopMonitor() {
    monitor_ = false;
}

void AudioStream::LogClip(std::string_view msg, bool error) const {
    if (!error && !KorviSettings::settings().audio_controller_debug) return;
    engine::AudioSource* src = src_.Get();
    std::string text = "Audio: " + (src ? src->gameObject().Name() : std::string("source is missing")) +
                       " [" + GetClipName() + "] " + std::string(msg);
    if (error)
        engine::Log::Error(std::move(text));
    else
        engine::Log::Info(std::move(text));
}

// Also re-applies the time scale to the pitch, since the scale may change while the clip plays.
// The clip counts as ended when it is neither paused nor playing and its position is back at 0, or
// when the source is gone.
bool AudioStream::WaitingForEnd() {
    engine::AudioSource* src = src_.Get();
    if (!src) return false;
    if (container_->HandleTimeScale() && !src->IgnoreListenerPause())
        src->SetPitch(pitch_self_ * engine::Time::TimeScale());
    // A paused sound keeps waiting wherever it stands, also before its first sample was mixed.
    return paused_ || src->IsPlaying() || src->TimeSamples() != 0;
}

// Loops through the states that take no time and returns when it has to wait. The interval at an
// index is waited before the clip of that index, and one past the last clip before the end: clips
// A, B with intervals 0.5, 1, 2 give 0.5 s, A, 1 s, B, 2 s, end.
void AudioStream::StepSequence(float scaledDelta, float unscaledDelta) {
    while (playing_ && sequence_) {
        Sequence& s = *sequence_;
        if (s.waitingInterval) {
            s.waitLeft -= FrameDelta(scaledDelta, unscaledDelta);
            if (s.waitLeft > kTimeEpsilon) return;
            s.waitingInterval = false;
            s.delayNow = false;
            scaledDelta = unscaledDelta = 0.f;  // the rest of this frame was spent waiting
            continue;
        }
        if (s.waitingClip) {
            if (WaitingForEnd()) return;
            s.waitingClip = false;
            s.delayNow = true;
            ++s.index;
            continue;
        }
        if (s.delayNow && s.index < s.intervals.size()) {
            s.delayNow = false;
            if (s.intervals[s.index] > 0.f) {
                s.waitLeft = s.intervals[s.index];
                s.waitingInterval = true;
                return;
            }
            continue;
        }
        if (s.index < s.clips.size()) {
            engine::AudioSource* src = src_.Get();
            if (const auto& clip = s.clips[s.index]; clip && src) {
                src->SetClip(clip);
                src->SetLoop(false);
                src->Play();
                s.waitingClip = true;
                return;
            }
            // A missing clip is skipped; the sequence goes on next frame.
            s.delayNow = true;
            // Returning here, and after each repetition, keeps an endless sequence without
            // playable clips from spinning forever within one frame.
            ++s.index;
            return;
        }
        // The count is the number of passes: 3 drops to 2 and then 1, and the third pass ends the
        // sound. 0 also plays once, and a negative count is never lowered, so it repeats until
        // stopped.
        if (s.repeats == 0 || s.repeats == 1) {
            if (stopping_)
                Stop();
            else
                CompleteStream();
            // The sequence behind `s` has been destroyed by the stop, so nothing may touch it from
            // here on.
            return;
        }
        if (s.repeats > 0) --s.repeats;
        s.index = 0;
        s.delayNow = true;
        return;
    }
}

void AudioStream::Tick(float scaledDelta, float unscaledDelta) {
    if (!playing_) return;
    // Stopping a stream whose source was destroyed still runs its OnStop and takes it out of the
    // group.
    if (!IsValid()) {
        Stop();
        return;
    }
    // A callback below may make the group let go of this stream, and members are read after it
    // returns.
    const std::shared_ptr<AudioStream> self = shared_from_this();
    if (fade_) StepFade(FrameDelta(scaledDelta, unscaledDelta));
    // The fade's callback may just have stopped the sound.
    if (!playing_) return;
    if (sequence_) {
        StepSequence(scaledDelta, unscaledDelta);
        return;
    }
    if (monitor_ && !WaitingForEnd()) {
        monitor_ = false;
        if (stopping_)
            Stop();
        else
            CompleteStream();
    }
}

}  // namespace Korvi::Audio
