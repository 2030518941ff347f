/*
 * Keeps one looping clip going on a given source through the controller. Start takes the source
 * over and starts the loop, and Update asks for it again whenever its handle has gone empty and
 * sounds may play. Volume and pitch are stored as well as passed on, so a restarted loop gets the
 * latest values.
 */
#include "framework/audio/AudioLoopSource.h"

#include "framework/audio/AudioControllerBase.h"
#include "platform/engine/audio/AudioSource.h"
#include "platform/engine/core/GameObject.h"

namespace Korvi::Audio {

AudioLoopSource* AudioLoopSource::On(engine::Component& owner, engine::AudioSource* source) {
    if (!source) return nullptr;
    auto* loop = owner.GetComponent<AudioLoopSource>();
    if (!loop) {
        loop = &owner.gameObject().AddComponent<AudioLoopSource>();
        loop->source = source;
    }
    return loop;
}

void AudioLoopSource::Start() {
    engine::AudioSource* src = source.Get();
    if (!src) return;
    // The clip is kept here because AudioStream::Stop clears the source's clip; without this copy
    // a cut loop could not be restarted.
    clip_ = src->Clip();
    // The source may have started by itself on waking; from now on the controller plays it.
    src->SetPlayOnAwake(false);
    src->Stop();
    started_ = true;
    Play();
}

void AudioLoopSource::Update() {
    if (started_ && sound_.IsEmpty() && AudioControllerBase::IsValidPlay()) Play();
}

void AudioLoopSource::OnDisable() {
    sound_.Stop();
}

void AudioLoopSource::Play() {
    engine::AudioSource* src = source.Get();
    if (!src || !clip_) return;
    sound_ = AudioControllerBase::Play(ClipList{clip_})
                 .Group(group)
                 .Loop(true)
                 .Volume(volume_)
                 .Pitch(pitch_)
                 .Start(*src);
}

void AudioLoopSource::SetVolume(float volume) {
    volume_ = volume;
    if (!sound_.IsEmpty()) sound_.Volume(volume);
}

void AudioLoopSource::SetPitch(float pitch) {
    pitch_ = pitch;
    if (!sound_.IsEmpty()) sound_.Pitch(pitch);
}

}  // namespace Korvi::Audio
