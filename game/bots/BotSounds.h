#pragma once
// BotSounds: what a bot sounds like on every copy: each shot of its guns, each hit it takes and
// its death, played through the AudioSource on its root.

#include <memory>

#include "platform/engine/core/Component.h"
#include "platform/engine/core/Ref.h"

namespace engine {
class AudioClip;
class AudioSource;
}  // namespace engine

namespace game::bots {

class BotSounds : public engine::Component {
public:
    std::shared_ptr<engine::AudioClip> fire_sound;
    std::shared_ptr<engine::AudioClip> hit_sound;
    std::shared_ptr<engine::AudioClip> death_sound;
    engine::Ref<engine::AudioSource> _source;

    void Start() override;

private:
    void Play(const std::shared_ptr<engine::AudioClip>& clip);
    void OnFired() { Play(fire_sound); }
    void OnHealth(float health);
    void OnDied() { Play(death_sound); }
    float last_ = -1.f;
};

}  // namespace game::bots
