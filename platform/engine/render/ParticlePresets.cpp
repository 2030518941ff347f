/*
 * Turns an effect value into a full set of ParticleSystem settings and spawns objects that play
 * it. Apply first resets the settings that only some effects change, then lets the effect's case
 * write its emission, motion, size, colour, shape and blending, and ends with a particle cap
 * shared by every effect. Spawn joins the pieces: Name labels the new object, Apply configures its
 * system, and Play comes last, once pose and stop action are in place.
 */
#include "platform/engine/render/ParticlePresets.h"

#include "platform/engine/core/GameObject.h"
#include "platform/engine/core/Transform.h"
#include "platform/engine/render/ParticleSystem.h"

namespace engine {

// The results are string literals, so they stay valid for the whole run and must not be freed. The
// switch has no default, which lets a compiler that checks enum switches point out an enumerator
// without a case.
const char* ParticlePresets::Name(ParticleEffect effect) {
    switch (effect) {
        case ParticleEffect::MuzzleFlash:
            return "MuzzleFlash";
        case ParticleEffect::HitSparks:
            return "HitSparks";
        case ParticleEffect::Blood:
            return "Blood";
        case ParticleEffect::Smoke:
            return "Smoke";
        case ParticleEffect::Fire:
            return "Fire";
        case ParticleEffect::Explosion:
            return "Explosion";
        case ParticleEffect::ExplosionFlash:
            return "ExplosionFlash";
        case ParticleEffect::ExplosionSmoke:
            return "ExplosionSmoke";
        case ParticleEffect::Debris:
            return "Debris";
        case ParticleEffect::DustPuff:
            return "DustPuff";
        case ParticleEffect::Shells:
            return "Shells";
    }
    // Reached only by a value outside the enumerators; Spawn then still has a name to give its
    // object.
    return "Effect";
}

// Can be applied again to a system already in use. Particles alive at that moment stay, since
// nothing here clears them, and the texture, playOnAwake and stopAction keep whatever the caller
// chose.
void ParticlePresets::Apply(ParticleSystem& s, ParticleEffect effect) {
    // Smoke, Fire and Shells assign no bursts, so without this a reused system would keep those of
    // its previous effect. The resets below serve the cases that leave these settings out in the
    // same way.
    s.bursts.clear();
    s.gravityModifier = 0.f;
    s.drag = 0.f;
    s.endSizeMultiplier = 1.f;
    // White with zero alpha keeps the hue and fades the particle out over its life; a case
    // overrides it to shift the colour or to stay visible.
    s.endColorTint = {1.f, 1.f, 1.f, 0.f};
    s.simulateInWorldSpace = true;
    switch (effect) {
        case ParticleEffect::MuzzleFlash:
            s.duration = 0.05f;
            s.looping = false;
            s.rateOverTime = 0.f;
            // Each entry is a time in the cycle and a count: eight particles at once at time 0.
            // With a rate of zero and no looping, nothing follows them.
            s.bursts = {{0.f, 8}};
            s.startLifetime = {0.04f, 0.08f};
            s.startSpeed = {1.f, 4.f};
            s.startSize = {0.15f, 0.3f};
            s.startColor = {1.f, 0.85f, 0.4f, 1.f};
            s.startColorMax = {1.f, 0.6f, 0.2f, 1.f};
            s.shape = ParticleShape::Cone;
            s.shapeAngle = 15.f;
            s.shapeRadius = 0.02f;
            // Additive blending adds light to what is behind, which suits glowing effects; the
            // dark or dusty ones use Transparent, because a dark colour added to the background
            // would hardly show.
            s.blendMode = BlendMode::Additive;
            break;
        case ParticleEffect::HitSparks:
            s.duration = 0.1f;
            s.looping = false;
            s.rateOverTime = 0.f;
            s.bursts = {{0.f, 14}};
            s.startLifetime = {0.15f, 0.35f};
            s.startSpeed = {3.f, 8.f};
            s.startSize = {0.03f, 0.07f};
            s.startColor = {1.f, 0.9f, 0.5f, 1.f};
            s.startColorMax = {1.f, 0.6f, 0.1f, 1.f};
            // Full gravity bends the sparks' paths: over the longest life of 0.35 s the drop is
            // about 0.6 m.
            s.gravityModifier = 1.f;
            s.shape = ParticleShape::Cone;
            s.shapeAngle = 35.f;
            s.shapeRadius = 0.01f;
            s.blendMode = BlendMode::Additive;
            break;
        case ParticleEffect::Blood:
            s.duration = 0.1f;
            s.looping = false;
            s.rateOverTime = 0.f;
            s.bursts = {{0.f, 16}};
            s.startLifetime = {0.3f, 0.6f};
            s.startSpeed = {1.5f, 4.f};
            s.startSize = {0.05f, 0.12f};
            s.startColor = {0.55f, 0.02f, 0.02f, 1.f};
            s.startColorMax = {0.35f, 0.f, 0.f, 1.f};
            s.gravityModifier = 1.f;
            s.shape = ParticleShape::Cone;
            s.shapeAngle = 30.f;
            s.shapeRadius = 0.02f;
            s.blendMode = BlendMode::Transparent;
            break;
        case ParticleEffect::Smoke:
            s.duration = 1.f;
            s.looping = true;
            // Emission is continuous here. At 12 per second and at most 3.5 s of life, about 42
            // particles are alive at once.
            s.rateOverTime = 12.f;
            s.startLifetime = {2.f, 3.5f};
            s.startSpeed = {0.4f, 0.9f};
            s.startSize = {0.5f, 0.9f};
            // Puffs spread as they age: one born at 0.9 m ends at 2.25 m.
            s.endSizeMultiplier = 2.5f;
            s.startColor = {0.45f, 0.45f, 0.45f, 0.6f};
            s.startColorMax = {0.3f, 0.3f, 0.3f, 0.5f};
            // Negative gravity makes the smoke rise, here at about 0.5 m/s^2, while the drag below
            // slows it.
            s.gravityModifier = -0.05f;
            s.drag = 0.3f;
            s.shape = ParticleShape::Cone;
            s.shapeAngle = 12.f;
            s.shapeRadius = 0.2f;
            s.blendMode = BlendMode::Transparent;
            break;
        case ParticleEffect::Fire:
            s.duration = 1.f;
            s.looping = true;
            // At most about 32 flames are alive at once (40 per second times 0.8 s).
            s.rateOverTime = 40.f;
            s.startLifetime = {0.4f, 0.8f};
            s.startSpeed = {0.8f, 1.6f};
            s.startSize = {0.3f, 0.6f};
            // Below 1, so flames shrink to a tip instead of spreading like smoke.
            s.endSizeMultiplier = 0.3f;
            s.startColor = {1.f, 0.75f, 0.25f, 1.f};
            s.startColorMax = {1.f, 0.35f, 0.05f, 1.f};
            // Multiplied into the birth colour, so the yellow end (1, 0.75, 0.25) turns to a deep
            // red (0.8, 0.15, 0.025) while it fades.
            s.endColorTint = {0.8f, 0.2f, 0.1f, 0.f};
            s.gravityModifier = -0.1f;
            s.shape = ParticleShape::Cone;
            s.shapeAngle = 10.f;
            s.shapeRadius = 0.25f;
            s.blendMode = BlendMode::Additive;
            break;
        case ParticleEffect::Explosion:
            s.duration = 0.2f;
            s.looping = false;
            s.rateOverTime = 0.f;
            // A second, smaller burst 0.05 s later thickens the fireball, 85 particles in all.
            // Burst times have to lie within the duration, here 0.2 s.
            s.bursts = {{0.f, 60}, {0.05f, 25}};
            s.startLifetime = {0.4f, 1.1f};
            s.startSpeed = {4.f, 11.f};
            s.startSize = {0.6f, 1.4f};
            s.endSizeMultiplier = 2.f;
            s.startColor = {1.f, 0.8f, 0.35f, 1.f};
            s.startColorMax = {1.f, 0.35f, 0.05f, 1.f};
            s.endColorTint = {0.3f, 0.25f, 0.25f, 0.f};
            // Strong drag goes with the high start speeds: particles leave fast, then slow down
            // into a ball.
            s.drag = 2.5f;
            s.shape = ParticleShape::Sphere;
            s.shapeRadius = 0.5f;
            s.blendMode = BlendMode::Additive;
            break;
        case ParticleEffect::ExplosionFlash:
            // A few huge, short-lived white-hot quads: the blink that lights the scene.
            s.duration = 0.1f;
            s.looping = false;
            s.rateOverTime = 0.f;
            s.bursts = {{0.f, 4}};
            s.startLifetime = {0.12f, 0.2f};
            s.startSpeed = {0.f, 0.5f};
            s.startSize = {5.f, 7.f};
            // The largest quads grow from 7 m to 9.8 m within their 0.2 s of life.
            s.endSizeMultiplier = 1.4f;
            s.startColor = {1.f, 0.97f, 0.85f, 1.f};
            s.startColorMax = {1.f, 0.85f, 0.6f, 1.f};
            s.shape = ParticleShape::Sphere;
            s.shapeRadius = 0.2f;
            s.blendMode = BlendMode::Additive;
            break;
        case ParticleEffect::ExplosionSmoke:
            s.duration = 0.3f;
            s.looping = false;
            s.rateOverTime = 0.f;
            // The first smoke appears 0.05 s into the cycle, so an explosion started at the same
            // moment shows its fire first.
            s.bursts = {{0.05f, 18}, {0.2f, 10}};
            s.startLifetime = {1.8f, 3.f};
            s.startSpeed = {1.f, 3.f};
            s.startSize = {1.2f, 2.2f};
            s.endSizeMultiplier = 2.5f;
            s.startColor = {0.3f, 0.28f, 0.26f, 0.75f};
            s.startColorMax = {0.18f, 0.17f, 0.16f, 0.65f};
            s.gravityModifier = -0.06f;
            s.drag = 1.2f;
            s.shape = ParticleShape::Sphere;
            s.shapeRadius = 0.8f;
            s.blendMode = BlendMode::Transparent;
            break;
        case ParticleEffect::Debris:
            s.duration = 0.1f;
            s.looping = false;
            s.rateOverTime = 0.f;
            s.bursts = {{0.f, 26}};
            s.startLifetime = {0.9f, 1.6f};
            s.startSpeed = {5.f, 12.f};
            s.startSize = {0.08f, 0.2f};
            s.startColor = {0.22f, 0.2f, 0.17f, 1.f};
            s.startColorMax = {0.4f, 0.33f, 0.25f, 1.f};
            // Pieces keep 60% of their alpha to the end, so they read as solid until they
            // disappear.
            s.endColorTint = {1.f, 1.f, 1.f, 0.6f};
            s.gravityModifier = 1.2f;
            s.drag = 0.2f;
            s.shape = ParticleShape::Sphere;
            s.shapeRadius = 0.3f;
            s.blendMode = BlendMode::Transparent;
            break;
        case ParticleEffect::DustPuff:
            s.duration = 0.1f;
            s.looping = false;
            s.rateOverTime = 0.f;
            s.bursts = {{0.f, 6}};
            s.startLifetime = {0.4f, 0.8f};
            s.startSpeed = {0.4f, 1.4f};
            s.startSize = {0.15f, 0.3f};
            // The small puff triples in size, from at most 0.3 m to 0.9 m, while the drag below
            // holds it near the impact.
            s.endSizeMultiplier = 3.f;
            s.startColor = {0.62f, 0.57f, 0.5f, 0.7f};
            s.startColorMax = {0.48f, 0.45f, 0.4f, 0.6f};
            s.gravityModifier = -0.02f;
            s.drag = 2.f;
            s.shape = ParticleShape::Cone;
            s.shapeAngle = 40.f;
            s.shapeRadius = 0.05f;
            s.blendMode = BlendMode::Transparent;
            break;
        case ParticleEffect::Shells:
            // One brass case per emission, thrown out and falling.
            s.duration = 1.f;
            s.looping = false;
            // With no rate and no bursts, playing this effect emits nothing by itself: cases come
            // from calls to Emit, such as ParticleSubEmitter makes when its leader starts a cycle.
            s.rateOverTime = 0.f;
            s.startLifetime = {0.5f, 0.7f};
            s.startSpeed = {1.5f, 2.5f};
            s.startSize = {0.025f, 0.035f};
            s.startColor = {0.95f, 0.75f, 0.3f, 1.f};
            s.startColorMax = {0.8f, 0.6f, 0.2f, 1.f};
            s.endColorTint = {1.f, 1.f, 1.f, 0.5f};
            s.gravityModifier = 1.f;
            s.shape = ParticleShape::Cone;
            s.shapeAngle = 20.f;
            s.shapeRadius = 0.005f;
            s.blendMode = BlendMode::Transparent;
            break;
    }
    // A common ceiling well above what one run needs; the largest preset, Explosion, emits 85.
    s.maxParticles = 500;
}

// The returned pointer does not own the object and dangles once a finished effect has destroyed
// it, so don't keep it beyond the effect's life.
GameObject* ParticlePresets::Spawn(ParticleEffect effect, const Vector3& position,
                                   const Quaternion& rotation) {
    GameObject* object = GameObject::Create(Name(effect));
    // Set before Play, so that particles simulated in world space are born at the requested place
    // and not at the origin.
    object->transform().SetPositionAndRotation(position, rotation);
    auto& system = object->AddComponent<ParticleSystem>();
    Apply(system, effect);
    // Apply leaves the stop action alone, so it is set here. A looping effect doesn't finish by
    // itself and so stays until it is stopped.
    system.stopAction = ParticleStopAction::Destroy;
    // Started explicitly, so the effect does not depend on playOnAwake.
    system.Play();
    return object;
}

}  // namespace engine
