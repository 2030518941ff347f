/*
 * Flies a projectile from launch to a single explosion. Launch creates the object and records who
 * fired it, Start gives it its first velocity, and Update steers it and counts its flight time. A
 * trigger contact accepted by Detonates or the end of life_time leads to Explode, which applies
 * the blast and schedules the removal. The explode flag ends steering, timing and contact handling
 * together.
 */
#include "game/combat/Rocket.h"

#include <algorithm>
#include <vector>

#include "framework/audio/Common.h"
#include "game/combat/Blast.h"
#include "game/combat/PlayerManager.h"
#include "game/combat/Prop.h"
#include "platform/engine/audio/AudioSource.h"
#include "platform/engine/core/GameObject.h"
#include "platform/engine/core/Time.h"
#include "platform/engine/core/Transform.h"
#include "platform/engine/physics/Collider.h"
#include "platform/engine/physics/Physics.h"
#include "platform/engine/physics/Rigidbody.h"
#include "platform/engine/render/ParticlePresets.h"
#include "platform/engine/scene/Templates.h"

namespace game {
namespace {

// Whether `object` is `root` or below it.
bool IsPartOf(const engine::GameObject& object, const engine::GameObject& root) {
    return &object == &root || object.transform().IsChildOf(root.transform());
}

}  // namespace

Rocket* Rocket::Launch(std::string_view templateName, const engine::Vector3& position,
                       const engine::Quaternion& rotation, const std::string& playerId,
                       engine::GameObject* shooterRoot) {
    engine::GameObject* object =
        engine::Templates::Instantiate(templateName, position, rotation.Normalized());
    // Both failures give null, so callers must check the result. An object without a Rocket is
    // destroyed first, so no stray copy stays in the world.
    if (!object) return nullptr;
    Rocket* rocket = object->GetComponent<Rocket>();
    if (!rocket) {
        engine::Destroy(object);
        return nullptr;
    }
    rocket->from_player_id = playerId;
    rocket->shooter = shooterRoot;
    return rocket;
}

// With the defaults (300 damage, radius 8), 2 m gives 300, 4 m gives 75, 8 m gives 37.5 and 9 m
// gives 0. A NaN distance also gives 0.
float Rocket::DamageAt(float distance) const {
    if (!(distance <= radius)) return 0.f;
    if (distance <= kFullDamageDistance) return damage;
    return damage / distance;
}

bool Rocket::Detonates(const engine::Collider& other) const {
    if (other.IsTrigger()) return false;
    const engine::GameObject& object = other.gameObject();
    // The rocket's own colliders, including those on child objects, must not set it off.
    if (IsPartOf(object, gameObject())) return false;
    if (const engine::GameObject* from = shooter.Get(); from && IsPartOf(object, *from)) return false;
    return true;
}

// References that are already set are kept; only empty ones are looked up on this object.
void Rocket::Awake() {
    if (!rigidbody) rigidbody = gameObject().GetComponent<engine::Rigidbody>();
    if (!audio_source) audio_source = gameObject().GetComponent<engine::AudioSource>();
}

void Rocket::Start() {
    if (engine::Rigidbody* body = rigidbody.Get()) {
        body->SetUseGravity(use_gravity);
        body->SetVelocity(transform().Forward() * speed);
    }
}

void Rocket::Update() {
    if (explode) return;
    if (engine::Rigidbody* body = rigidbody.Get(); body && !body->IsKinematic()) {
        if (use_gravity) {
            // The nose follows the arc.
            const engine::Vector3 v = body->Velocity();
            // Below about 0.01 m/s (1e-4 squared) the velocity gives no usable direction, so the
            // last rotation is kept.
            if (v.SqrMagnitude() > 1e-4f) transform().SetRotation(engine::Quaternion::LookRotation(v));
        } else {
            // Setting the velocity again each frame keeps the speed constant and makes the path
            // follow the nose if the rocket turns.
            body->SetVelocity(transform().Forward() * speed);
            body->SetAngularVelocity(body->AngularVelocity() + transform().Right() * 0.0001f);
        }
    }
    // The timer runs even when the body is missing or kinematic, so such a rocket still explodes.
    // At the default 30 m/s for 10 s, a straight flight covers about 300 m.
    timer += engine::Time::DeltaTime();
    if (timer >= life_time) Explode();
}

void Rocket::OnTriggerEnter(engine::Collider& other) {
    if (!explode && Detonates(other)) Explode();
}

void Rocket::Explode() {
    if (explode) return;
    // Set before the blast, so a contact or call arriving while the explosion runs returns at
    // once.
    explode = true;
    // A kinematic body stops the flight, so the object stays at the blast point until it is
    // removed.
    if (engine::Rigidbody* body = rigidbody.Get()) body->SetIsKinematic(true);
    const engine::Vector3 centre = transform().Position();
    engine::ParticlePresets::Spawn(engine::ParticleEffect::Explosion, centre);
    if (engine::GameObject* model = rocket.Get()) model->SetActive(false);

    ApplyBlast({.centre = centre,
                .radius = radius,
                .killer = from_player_id,
                .damageAt = [this](float distance) { return DamageAt(distance); },
                .impulse = kKnockBackImpulse,
                .awayWeight = kAwayWeight},
               gameObject());

    if (engine::AudioSource* source = audio_source.Get(); source && explosion_sound)
        Korvi::AudioController::PlayClipOn(*source, explosion_sound);
    // Removal is delayed because the audio source sits on this object by default and would be cut
    // off with it; the model is already hidden.
    engine::Destroy(&gameObject(), kRemoveDelay);
}

}  // namespace game
