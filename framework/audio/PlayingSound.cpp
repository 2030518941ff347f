/*
 * Implements a handle made of a weak pointer to a stream and the id of one play of it. Each access
 * first resolves the pair through Live, so a stream that was reused for another sound is no longer
 * reachable through an old handle. Getters and setters go through Checked, which adds the log
 * line; stopping, subscribing and comparing use Live directly, since a finished sound is an
 * ordinary case there.
 */
#include "framework/audio/PlayingSound.h"

#include "framework/audio/AudioControllerBase.h"
#include "framework/audio/AudioStream.h"
#include "framework/core/KorviDebug.h"
#include "framework/core/NextFrameCall.h"
#include "platform/engine/audio/AudioSource.h"
#include "platform/engine/system/Platform.h"

namespace Korvi::Audio {

PlayingSound::PlayingSound(const std::shared_ptr<AudioStream>& stream) : allowWarnings_(true) {
    // Returning early leaves the handle empty but with warnings on, so later reads through it are
    // logged, unlike reads through the shared Empty.
    if (!stream || !stream->playing() || !stream->IsValid()) return;
    stream_ = stream;
    play_ = stream->PlayId();
}

const PlayingSound& PlayingSound::Empty() {
    static const PlayingSound empty;
    return empty;
}

AudioStream* PlayingSound::Live() const {
    std::shared_ptr<AudioStream> stream = stream_.lock();
    // The id separates plays of one stream: a handle that stored 7 gets null once the stream
    // reports 8, even though that stream is playing.
    if (!stream || !stream->playing() || stream->PlayId() != play_ || !stream->IsValid()) return nullptr;
    return stream.get();  // the group keeps it alive for the rest of the call
}

AudioStream* PlayingSound::Checked() const {
    AudioStream* stream = Live();
    if (!stream && allowWarnings_)
        KorviDebugExtensions::Log(KorviDebug::Audio,
                                  "Can not access the stream because it is already completed!");
    return stream;
}

bool PlayingSound::IsPlaying() const {
    AudioStream* s = Checked();
    return s && s->playing();
}
bool PlayingSound::IsSequence() const {
    AudioStream* s = Checked();
    return s && s->IsSequence();
}
bool PlayingSound::IsPaused() const {
    AudioStream* s = Checked();
    return s && s->paused();
}
float PlayingSound::Volume() const {
    AudioStream* s = Checked();
    return s ? s->volume_self() : 1.f;
}
bool PlayingSound::Mute() const {
    AudioStream* s = Checked();
    return s && s->mute_self();
}
bool PlayingSound::Loop() const {
    AudioStream* s = Checked();
    if (!s) return false;
    // A sequence loops by repeat count, so only -1 counts as looping; with 3 repeats this is false
    // while Loops() gives 3. A single sound is judged by the source's own loop flag.
    return s->IsSequence() ? s->repeats() == -1 : s->Source()->Loop();
}
int PlayingSound::Loops() const {
    AudioStream* s = Checked();
    return s ? s->repeats() : 0;
}
float PlayingSound::Pitch() const {
    AudioStream* s = Checked();
    return s ? s->pitch_self() : 1.f;
}
bool PlayingSound::IgnoreListenerPause() const {
    AudioStream* s = Checked();
    return s && s->Source()->IgnoreListenerPause();
}
std::shared_ptr<engine::AudioClip> PlayingSound::Clip() const {
    AudioStream* s = Checked();
    return s ? s->Source()->Clip() : nullptr;
}
std::shared_ptr<engine::AudioMixerGroup> PlayingSound::MixerGroup() const {
    AudioStream* s = Checked();
    return s ? s->Source()->OutputAudioMixerGroup() : nullptr;
}
float PlayingSound::Time() const {
    AudioStream* s = Checked();
    return s ? s->Source()->Time() : 0.f;
}
float PlayingSound::Length() const {
    AudioStream* s = Checked();
    return s ? s->GetLength() : 0.1f;
}
float PlayingSound::TimeLeft() const {
    AudioStream* s = Checked();
    return s ? s->GetTimeLeft() : 0.1f;
}

PlayingSound& PlayingSound::Volume(float volume) {
    if (AudioStream* s = Checked()) s->SetVolume(volume < 0.f ? 1.f : volume);
    return *this;
}
PlayingSound& PlayingSound::Mute(bool mute) {
    if (AudioStream* s = Checked()) s->SetMute(mute);
    return *this;
}
PlayingSound& PlayingSound::Loop(bool loop) {
    // Looping is expressed as a repeat count: true becomes -1, the endless value, and false
    // becomes 0.
    return Loops(loop ? -1 : 0);
}
PlayingSound& PlayingSound::Loops(int repetitions) {
    if (AudioStream* s = Checked()) s->SetLoops(repetitions);
    return *this;
}
PlayingSound& PlayingSound::Pitch(float pitch) {
    if (AudioStream* s = Checked()) s->SetPitch(pitch);
    return *this;
}
PlayingSound& PlayingSound::MixerGroup(std::shared_ptr<engine::AudioMixerGroup> group) {
    if (AudioStream* s = Checked()) s->SetOutputMixerGroup(std::move(group));
    return *this;
}
PlayingSound& PlayingSound::Time(float seconds) {
    if (AudioStream* s = Checked()) s->Source()->SetTime(seconds);
    return *this;
}
PlayingSound& PlayingSound::FadeVolume(float target, float duration, Action callback) {
    // The stream takes duration before target, the reverse of this method's order; both are
    // floats, so a mix-up would compile.
    if (AudioStream* s = Checked()) s->SetSmoothVolume(duration, target, std::move(callback));
    return *this;
}

PlayingSound& PlayingSound::OnComplete(Action action) {
    // An empty action is dropped first, so it is neither queued for the next frame nor stored on
    // the stream.
    if (action.IsEmpty()) return *this;
    AudioStream* s = Live();
    if (!s) {
        NextFrameCall::Add(std::move(action));
        return *this;
    }
    // A negative repeat count has no natural end to wait for, hence the error in the editor; the
    // action is still added below.
    if (engine::Application::IsEditor() && s->repeats() < 0)
        KorviDebugExtensions::Error(KorviDebug::Audio, AudioStream::wrongOnCompleteSubscribe);
    s->OnComplete.push_back(std::move(action));
    return *this;
}

PlayingSound& PlayingSound::OnStop(Action action) {
    if (action.IsEmpty()) return *this;
    AudioStream* s = Live();
    if (!s) {
        NextFrameCall::Add(std::move(action));
        return *this;
    }
    s->OnStop += std::move(action);
    return *this;
}

void PlayingSound::Stop() {
    if (AudioStream* s = Live()) s->Stop();
}

void PlayingSound::Stop(float fade_duration) {
    if (AudioStream* s = Live()) s->Stop(fade_duration);
}

PlayingSound& PlayingSound::Pause(bool paused) {
    if (AudioStream* s = Checked()) s->Pause(paused);
    return *this;
}

void PlayingSound::Dispose() {
    // Only this handle lets go: the sound plays on, and other copies still reach it.
    stream_.reset();
    play_ = 0;
}

bool PlayingSound::TryGetSource(engine::AudioSource*& source) const {
    // Cleared first, so a caller who ignores a false result holds null and not a stale pointer.
    source = nullptr;
    AudioStream* s = Live();
    if (!s || !s->IsAttachedToGroup()) return false;
    source = s->Source();
    return true;
}

engine::Wait PlayingSound::AsWait() const {
    // The wait works on its own copy, so disposing of or reassigning the original handle does not
    // end it. The copy holds the stream weakly and does not prolong its life.
    PlayingSound copy = *this;
    return engine::Wait::While([copy] { return copy.Live() ? true : !AudioControllerBase::IsValidPlay(); });
}

bool operator==(const PlayingSound& a, const PlayingSound& b) {
    AudioStream* x = a.Live();
    AudioStream* y = b.Live();
    // Equality depends on the moment: two handles on different sounds differ while either plays
    // and become equal once both have ended.
    if (!x || !y) return !x && !y;
    return x == y;
}

std::size_t PlayingSound::Hash() const {
    // Hashes the live stream's address, which agrees with operator==: all empty handles share the
    // hash of null. The value changes when the play ends, so a handle works as a hash key only
    // while its sound lasts.
    return std::hash<const void*>()(Live());
}

}  // namespace Korvi::Audio
