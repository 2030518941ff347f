/*
 * Turns events of the bot's guns and health into sounds: Start subscribes the handlers, each
 * handler picks a clip, and Play sends it to the one shared AudioSource. Without a source or a
 * clip the event passes in silence.
 */
#include "game/bots/BotSounds.h"

#include <vector>

#include "framework/audio/Common.h"
#include "platform/aikit/character/CharacterHealth.h"
#include "platform/aikit/character/Gun.h"
#include "platform/engine/audio/AudioSource.h"
#include "platform/engine/core/GameObject.h"

namespace game::bots {

void BotSounds::Start() {
    if (!_source) _source = GetComponent<engine::AudioSource>();
    std::vector<aikit::Gun*> guns;
    gameObject().GetComponentsInChildren(guns, true);
    for (aikit::Gun* gun : guns)
        gun->Fired += engine::Delegate<>::Bind<&BotSounds::OnFired>(this);
    if (auto* health = GetComponent<aikit::CharacterHealth>()) {
        // Read before subscribing, so the first change is compared with real health: from 100, a
        // drop to 80 sounds and a rise to 90 does not.
        last_ = health->Health();
        health->HealthChanged += engine::Delegate<float>::Bind<&BotSounds::OnHealth>(this);
        health->Died += engine::Delegate<>::Bind<&BotSounds::OnDied>(this);
    }
}

void BotSounds::OnHealth(float health) {
    // Only losses are hits; the last one is the death's to sound.
    if (health < last_ && health > 0.f) Play(hit_sound);
    last_ = health;
}

void BotSounds::Play(const std::shared_ptr<engine::AudioClip>& clip) {
    if (_source && clip) Korvi::AudioController::PlayClipOn(*_source, clip);
}

}  // namespace game::bots
