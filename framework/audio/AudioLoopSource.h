#pragma once
// AudioLoopSource: a looping sound on its object's own source (an engine's hum, a rotor) played
// through the audio controller, so that its group's volume and mute apply. The owner sets its
// volume and pitch every frame through here, never on the source. A loop cut by the controller
// (a scene change covering the screen) starts again once sounds may play. Disabling the
// component stops the loop.

#include <memory>

#include "framework/audio/AudioGroupSettings.h"
#include "framework/audio/PlayingSound.h"
#include "platform/engine/core/Component.h"
#include "platform/engine/core/Ref.h"

namespace engine {
class AudioClip;
class AudioSource;
}  // namespace engine

namespace Korvi::Audio {

class AudioLoopSource final : public engine::Component {
public:
    // The source to play on; its clip is the loop (set before the first frame).
    engine::Ref<engine::AudioSource> source;
    int group = FX;

    void Start() override;
    void Update() override;
    void OnDisable() override;

    // The loop of `owner`'s object on `source`, made on first use; null without a source.
    static AudioLoopSource* On(engine::Component& owner, engine::AudioSource* source);

    void SetVolume(float volume);
    void SetPitch(float pitch);
    const PlayingSound& Sound() const { return sound_; }

private:
    void Play();

    std::shared_ptr<engine::AudioClip> clip_;
    PlayingSound sound_;
    float volume_ = 1.f;
    float pitch_ = 1.f;
    bool started_ = false;
};

}  // namespace Korvi::Audio
