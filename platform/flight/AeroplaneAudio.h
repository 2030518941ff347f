#pragma once
// AeroplaneAudio: the engine sound of a plane. While `soundOn` is set its sound source plays
// (looped) with a pitch that rises with the throttle and the airspeed; cleared, the source stops.
// The volume is left to the source's owner.

#include "platform/engine/core/Component.h"
#include "platform/engine/core/Ref.h"

namespace engine {
class AudioSource;
}

namespace flight {

class AeroplaneController;

class AeroplaneAudio final : public engine::Component {
public:
    bool soundOn = false;
    float idlePitch = 0.6f;  // pitch with the throttle closed, at rest
    float fullPitch = 1.6f;  // pitch at full throttle and top speed
    float topSpeed = 40.f;   // m/s counted as top speed for the pitch

    // The engine source; the first AudioSource on the object unless set.
    void SetSource(engine::AudioSource* source);
    engine::AudioSource* Source() const;
    // The pitch the sound plays at now.
    float EnginePitch() const;

    void Awake() override;
    void Update() override;

private:
    engine::Ref<engine::AudioSource> source_;
    engine::Ref<AeroplaneController> plane_;
};

}  // namespace flight
