/*
 * Drives a looping sound source from the plane's state: Awake finds the source and the controller,
 * and Update sets the pitch each frame and starts or stops playback to match soundOn.
 */
#include "platform/flight/AeroplaneAudio.h"

#include <algorithm>

#include "platform/engine/audio/AudioSource.h"
#include "platform/engine/core/GameObject.h"
#include "platform/flight/AeroplaneController.h"

namespace flight {

void AeroplaneAudio::SetSource(engine::AudioSource* source) {
    source_ = engine::Ref<engine::AudioSource>(source);
}

engine::AudioSource* AeroplaneAudio::Source() const {
    return source_.Get();
}

float AeroplaneAudio::EnginePitch() const {
    const AeroplaneController* plane = plane_.Get();
    if (!plane) return idlePitch;
    const float speed = topSpeed > 0.f ? std::clamp(plane->Airspeed() / topSpeed, 0.f, 1.f) : 0.f;
    // Throttle weighs 0.7 and speed 0.3. With the default pitches, half throttle at half the top
    // speed gives load 0.5 and pitch 1.1; with the engine off, speed alone reaches at most 0.9.
    const float load = plane->EngineRunning() ? 0.7f * plane->Throttle() + 0.3f * speed : 0.3f * speed;
    return idlePitch + (fullPitch - idlePitch) * load;
}

void AeroplaneAudio::Awake() {
    // A source set before Awake is kept.
    if (!source_)
        source_ = engine::Ref<engine::AudioSource>(gameObject().GetComponent<engine::AudioSource>());
    plane_ = engine::Ref<AeroplaneController>(gameObject().GetComponent<AeroplaneController>());
}

void AeroplaneAudio::Update() {
    engine::AudioSource* source = source_.Get();
    if (!source) return;
    if (!soundOn) {
        if (source->IsPlaying()) source->Stop();
        return;
    }
    source->SetPitch(EnginePitch());
    if (!source->IsPlaying()) {
        source->SetLoop(true);
        source->Play();
    }
}

}  // namespace flight
