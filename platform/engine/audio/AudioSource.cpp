/*
 * Plays one main clip and a list of overlapping one-shots, each on its own backend voice. Play and
 * PlayOneShot create a voice, have the system track the source, set the mix and then start the
 * sound. Later changes reach living voices through ApplyMix for the mix and RefreshRunning for
 * pauses. Poll frees voices that have ended, while Stop frees them all. While there is no main
 * voice, the play position lives in pendingFrame_; once there is one, the backend holds it.
 */
#include "platform/engine/audio/AudioSource.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

#include "platform/engine/audio/AudioClip.h"
#include "platform/engine/audio/AudioSystem.h"
#include "platform/engine/audio/AudioTunables.h"
#include "platform/engine/core/GameObject.h"
#include "platform/engine/core/Transform.h"
#include "platform/engine/io/LogText.h"
#include "platform/engine/math/Mathf.h"
#include "platform/engine/system/Log.h"
#include "platform/engine/system/WorldLocal.h"

namespace engine {

namespace T = AudioTunables;

AudioSource::AudioSource() : minDistance_(T::kDefaultMinDistance), maxDistance_(T::kDefaultMaxDistance) {}

AudioSource::~AudioSource() {
    // OnDisable released everything unless the source was never enabled; this is the safety net.
    if (tracked_ && WorldLocalStorage::Current()) ReleaseVoices();
}

bool AudioSource::CanPlay(const char* what, const AudioClip* clip) const {
    const char* problem =
        !IsActiveAndEnabled() ? "the source is disabled" : (!clip ? "there is no clip" : nullptr);
    if (!problem) return true;
    Log::Warning(std::string("AudioSource.") + what + " on " + QuoteForLog(gameObject().Name()) +
                 " ignored: " + problem);
    return false;
}

// Two pauses combine here: the source's own, and the listener's unless the source ignores it.
// Lifting one does not resume a voice the other still holds.
bool AudioSource::ShouldRun(const AudioSystem& system) const {
    return !paused_ && !(system.ListenerPaused() && !ignoreListenerPause_);
}

// `scale` is 1 for the main voice and the one-shot's own volume factor otherwise; everything else
// is shared by all voices of the source.
MixInput AudioSource::MakeMixInput(const AudioSystem& system, const ListenerPose& pose, float scale) const {
    MixInput in;
    in.volume = volume_ * scale;
    in.mute = mute_;
    in.pitch = pitch_;
    in.listenerVolume = system.ListenerVolume();
    in.spatialBlend = spatialBlend_;
    in.minDistance = minDistance_;
    in.maxDistance = maxDistance_;
    in.rolloff = rolloff_;
    in.sourcePosition = transform().Position();
    in.listener = pose;
    return in;
}

// Computed afresh instead of returning mix_, so it is also right when nothing is playing.
VoiceMix AudioSource::CurrentMix() const {
    AudioSystem& system = AudioSystem::Current();
    return ComputeMix(MakeMixInput(system, system.CurrentListenerPose(), 1.f));
}

void AudioSource::SetClip(std::shared_ptr<AudioClip> clip) {
    // Setting the same clip again leaves it playing undisturbed.
    if (clip == clip_) return;
    // The old clip must stop first: its voice and any pending position, counted in its frames,
    // mean nothing for the new one.
    Stop();
    clip_ = std::move(clip);
}

void AudioSource::Play() {
    if (!CanPlay("Play", clip_.get())) return;
    AudioSystem& system = AudioSystem::Current();
    AudioBackend& backend = system.Backend();
    // Playing again while a voice exists restarts from 0. Otherwise playback begins where
    // SetTimeSamples left the pending position.
    const double start = voice_ != kNoVoice ? 0.0 : pendingFrame_;
    if (voice_ == kNoVoice) voice_ = backend.CreateVoice();
    // Failing here leaves the pause and the pending position as they were, so a later Play can
    // still use them.
    if (voice_ == kNoVoice) {
        Log::Warning("AudioSource.Play on " + QuoteForLog(gameObject().Name()) + ": no voice is free");
        return;
    }
    system.Track(this);
    const bool wasPaused = paused_;
    paused_ = false;
    playing_ = true;
    reachedEnd_ = false;
    pendingFrame_ = 0.0;
    mix_ = ComputeMix(MakeMixInput(system, system.CurrentListenerPose(), 1.f));
    // The mix is set before the start so that the sound does not begin at an old gain or position.
    backend.SetMix(voice_, mix_);
    backend.Start(voice_, clip_, start, loop_, ShouldRun(system));
    if (wasPaused) RefreshRunning(system);  // the one-shots held by the pause go on too
}

void AudioSource::PlayOneShot(std::shared_ptr<AudioClip> clip, float volumeScale) {
    if (!CanPlay("PlayOneShot", clip.get())) return;
    AudioSystem& system = AudioSystem::Current();
    AudioBackend& backend = system.Backend();
    // At the limit the oldest one-shot, at the front of the list, is cut off to make room for the
    // new one.
    if (static_cast<int>(oneShots_.size()) >= T::kMaxOneShotsPerSource) {
        backend.DestroyVoice(oneShots_.front().voice);
        oneShots_.erase(oneShots_.begin());
    }
    OneShot shot;
    shot.voice = backend.CreateVoice();
    if (shot.voice == kNoVoice) {
        Log::Warning("AudioSource.PlayOneShot on " + QuoteForLog(gameObject().Name()) + ": no voice is free");
        // Dropping the oldest one-shot above may have left the source without voices, so its
        // tracking may have to end too.
        UntrackIfIdle(system);
        return;
    }
    system.Track(this);
    shot.scale = std::isfinite(volumeScale) ? Mathf::Clamp01(volumeScale) : 1.f;
    shot.mix = ComputeMix(MakeMixInput(system, system.CurrentListenerPose(), shot.scale));
    backend.SetMix(shot.voice, shot.mix);
    // Unlike Play, a one-shot does not lift the source's own pause; started during one, it is held
    // at frame 0.
    backend.Start(shot.voice, std::move(clip), 0.0, false, ShouldRun(system));
    oneShots_.push_back(shot);
}

void AudioSource::ReleaseVoices() {
    // The system is looked up only when there is something to release, so stopping an idle source
    // does not need it.
    AudioSystem* system = tracked_ || HasVoices() ? &AudioSystem::Current() : nullptr;
    if (!system) return;
    AudioBackend& backend = system->Backend();
    if (voice_ != kNoVoice) backend.DestroyVoice(voice_);
    for (const OneShot& shot : oneShots_)
        backend.DestroyVoice(shot.voice);
    voice_ = kNoVoice;
    oneShots_.clear();
    system->Untrack(this);
}

// Cuts the one-shots as well as the clip and rewinds to the start. Clearing reachedEnd_ keeps a
// stop distinct from a clip that played out.
void AudioSource::Stop() {
    ReleaseVoices();
    playing_ = false;
    paused_ = false;
    reachedEnd_ = false;
    pendingFrame_ = 0.0;
}

void AudioSource::Pause() {
    // Pausing a source without voices is ignored; otherwise the flag would stay set and hold the
    // next one-shot.
    if (paused_ || !HasVoices()) return;
    paused_ = true;
    RefreshRunning(AudioSystem::Current());
}

void AudioSource::UnPause() {
    if (!paused_) return;
    paused_ = false;
    if (HasVoices()) RefreshRunning(AudioSystem::Current());
}

// Only the source's own pause counts: a sound held by the listener's pause still reports as
// playing.
bool AudioSource::IsPlaying() const {
    return (playing_ || !oneShots_.empty()) && !paused_;
}

double AudioSource::FramePosition() const {
    if (!clip_) return 0.0;
    if (voice_ == kNoVoice) return pendingFrame_;
    const double frame = AudioSystem::Current().Backend().Status(voice_).frame;
    return std::clamp(frame, 0.0, static_cast<double>(clip_->Samples()));
}

float AudioSource::Time() const {
    return clip_ ? static_cast<float>(FramePosition() / clip_->Frequency()) : 0.f;
}

int AudioSource::TimeSamples() const {
    if (!clip_) return 0;
    // The position may equal Samples() at the very end, so it is capped to the last valid frame.
    return std::min(static_cast<int>(FramePosition()), clip_->Samples() - 1);
}

void AudioSource::SetTime(float seconds) {
    if (clip_ && std::isfinite(seconds) && seconds >= 0.f && seconds < clip_->Length()) {
        // 0.5 s at 44100 Hz becomes frame 22050. The cap is for times just below Length(), where
        // float rounding could reach one frame too far.
        SetTimeSamples(std::min(static_cast<int>(static_cast<double>(seconds) * clip_->Frequency()),
                                clip_->Samples() - 1));
        return;
    }
    Log::Warning("AudioSource.SetTime(" + std::to_string(seconds) + ") on " +
                 QuoteForLog(gameObject().Name()) +
                 " ignored: " + (clip_ ? "outside the clip" : "there is no clip"));
}

void AudioSource::SetTimeSamples(int frames) {
    if (!clip_ || frames < 0 || frames >= clip_->Samples()) {
        Log::Warning("AudioSource.SetTimeSamples(" + std::to_string(frames) + ") on " +
                     QuoteForLog(gameObject().Name()) +
                     " ignored: " + (clip_ ? "outside the clip" : "there is no clip"));
        return;
    }
    // A living voice is moved at once; without one the frame is kept for the next Play.
    if (voice_ != kNoVoice) {
        AudioSystem::Current().Backend().Seek(voice_, frames);
    } else {
        pendingFrame_ = frames;
    }
}

void AudioSource::SetLoop(bool loop) {
    loop_ = loop;
    if (voice_ != kNoVoice) AudioSystem::Current().Backend().SetLoop(voice_, loop);
}

void AudioSource::SetVolume(float volume) {
    // A non-finite value keeps the previous volume; the other numeric setters follow the same
    // rule.
    volume_ = std::isfinite(volume) ? Mathf::Clamp01(volume) : volume_;
    MixChanged();
}

void AudioSource::SetPitch(float pitch) {
    pitch_ = std::isfinite(pitch) ? std::clamp(pitch, 0.f, T::kMaxPitch) : pitch_;
    MixChanged();
}

void AudioSource::SetMute(bool mute) {
    mute_ = mute;
    MixChanged();
}

void AudioSource::SetIgnoreListenerPause(bool ignore) {
    ignoreListenerPause_ = ignore;
    if (HasVoices()) RefreshRunning(AudioSystem::Current());
}

void AudioSource::SetSpatialBlend(float blend) {
    spatialBlend_ = std::isfinite(blend) ? Mathf::Clamp01(blend) : spatialBlend_;
    MixChanged();
}

void AudioSource::SetMinDistance(float metres) {
    minDistance_ = std::isfinite(metres) ? std::max(metres, 0.f) : minDistance_;
    MixChanged();
}

void AudioSource::SetMaxDistance(float metres) {
    maxDistance_ = std::isfinite(metres) ? std::max(metres, 0.f) : maxDistance_;
    MixChanged();
}

void AudioSource::SetRolloffMode(AudioRolloffMode mode) {
    rolloff_ = mode;
    MixChanged();
}

// Without voices nothing is sent, because Play and PlayOneShot compute the mix from the current
// settings when they start.
void AudioSource::MixChanged() {
    if (!HasVoices()) return;
    AudioSystem& system = AudioSystem::Current();
    ApplyMix(system, system.CurrentListenerPose());
}

void AudioSource::ApplyMix(AudioSystem& system, const ListenerPose& pose) {
    AudioBackend& backend = system.Backend();
    if (voice_ != kNoVoice) {
        const VoiceMix mix = ComputeMix(MakeMixInput(system, pose, 1.f));
        // The backend is called only on a real change, which spares a call per voice when nothing
        // moved. The stored mix must match what was last sent, or a later change could be missed.
        if (!(mix == mix_)) backend.SetMix(voice_, mix);
        mix_ = mix;
    }
    for (OneShot& shot : oneShots_) {
        const VoiceMix mix = ComputeMix(MakeMixInput(system, pose, shot.scale));
        if (!(mix == shot.mix)) backend.SetMix(shot.voice, mix);
        shot.mix = mix;
    }
}

void AudioSource::RefreshRunning(AudioSystem& system) {
    AudioBackend& backend = system.Backend();
    const bool run = ShouldRun(system);
    if (voice_ != kNoVoice) backend.SetRunning(voice_, run);
    for (const OneShot& shot : oneShots_)
        backend.SetRunning(shot.voice, run);
}

// Returns true once per main clip that played to its end; finished one-shots are freed without
// being reported. The state is already reset on return, and clipEnded is left to FinishClip.
bool AudioSource::Poll(AudioBackend& backend) {
    std::erase_if(oneShots_, [&](const OneShot& shot) {
        if (!backend.Status(shot.voice).ended) return false;
        backend.DestroyVoice(shot.voice);
        return true;
    });
    if (voice_ == kNoVoice || !backend.Status(voice_).ended) return false;
    backend.DestroyVoice(voice_);
    voice_ = kNoVoice;
    playing_ = false;
    pendingFrame_ = 0.0;
    reachedEnd_ = true;
    return true;
}

void AudioSource::UntrackIfIdle(AudioSystem& system) {
    if (HasVoices() || !tracked_) return;
    system.Untrack(this);
    // A pause with nothing left to hold is dropped, so that the next one-shot is not started
    // silent.
    paused_ = false;
}

void AudioSource::FinishClip() {
    clipEnded.Invoke(*this);
}

// For when the system itself goes away: the ids are dropped without DestroyVoice, and clearing
// tracked_ stops the destructor from releasing them later.
void AudioSource::ForgetVoices() {
    voice_ = kNoVoice;
    oneShots_.clear();
    playing_ = false;
    paused_ = false;
    pendingFrame_ = 0.0;
    tracked_ = false;  // the system that tracked it is going
}

void AudioSource::OnEnable() {
    // Runs on every enable, not just the first; since OnDisable rewinds, the clip then starts from
    // the beginning.
    if (playOnAwake_ && clip_) Play();
}

void AudioSource::OnDisable() {
    Stop();
}

}  // namespace engine
