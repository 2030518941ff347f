#pragma once
// Rocket: the projectile of the two launchers ("Rocket" flies straight, "GrenadeLauncherAmmo"
// arcs under gravity). Every peer flies its own copy; the explosion damages characters through
// PlayerManager::TakeDamage, which acts only on the owner's copy, so each hit counts once.
//
// It explodes on its first trigger contact with a solid collider that is not part of the shooter
// (trigger volumes and the shooter's own colliders are flown through), or after life_time
// seconds. Characters within `radius` take `damage` up to kFullDamageDistance, else damage /
// distance, and are pushed away and up. Props are left alone: only props' own explosions push
// props and set them off.

#include <memory>
#include <string>
#include <string_view>

#include "platform/engine/core/Component.h"
#include "platform/engine/core/Ref.h"
#include "platform/engine/math/Quaternion.h"
#include "platform/engine/math/Vector3.h"

namespace engine {
class AudioClip;
class AudioSource;
class Collider;
class GameObject;
class Rigidbody;
}  // namespace engine

namespace game {

class Rocket : public engine::Component {
public:
    // Metres within which a character takes the full damage.
    static constexpr float kFullDamageDistance = 3.f;
    // Impulse of the knock-back (N*s) along (away * kAwayWeight + up): about 14 m/s up and 21 m/s
    // away for a 70 kg character.
    static constexpr float kKnockBackImpulse = 1000.f;
    static constexpr float kAwayWeight = 1.5f;
    // Seconds the object stays after the explosion (sound and effect).
    static constexpr float kRemoveDelay = 3.f;

    std::string from_player_id;  // nickname of the shooter, the killer's name
    float speed = 30.f;          // m/s
    float damage = 300.f;        // at the centre
    float radius = 8.f;          // metres
    float life_time = 10.f;      // seconds until it explodes by itself
    // Grenades: launched at `speed` along the forward axis, then left to gravity (nose follows the
    // flight path). Rockets keep their speed along their forward axis.
    bool use_gravity = false;
    engine::Ref<engine::GameObject> rocket;  // the visible model, hidden by the explosion
    std::shared_ptr<engine::AudioClip> explosion_sound;
    engine::Ref<engine::Rigidbody> rigidbody;
    engine::Ref<engine::AudioSource> audio_source;
    float timer = 0.f;  // seconds flown
    bool explode = false;

    // The character that fired (its root). Its colliders are never hit by this rocket. May be
    // left empty (nothing is ignored then).
    engine::Ref<engine::GameObject> shooter;

    // Damage a character at `distance` metres takes; 0 outside `radius`.
    float DamageAt(float distance) const;

    // Makes a local copy of a projectile template ("Rocket", "GrenadeLauncherAmmo") at `position`
    // turned by `rotation`, fired by `shooterRoot` (may be null) whose nickname is `playerId`.
    // Null when the template is missing or has no Rocket. The world owns it.
    static Rocket* Launch(std::string_view templateName, const engine::Vector3& position,
                          const engine::Quaternion& rotation, const std::string& playerId,
                          engine::GameObject* shooterRoot);

    // Runs the explosion now (no-op once exploded).
    void Explode();
    // Whether a trigger contact with `other` sets the rocket off.
    bool Detonates(const engine::Collider& other) const;

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnTriggerEnter(engine::Collider& other) override;
};

}  // namespace game
