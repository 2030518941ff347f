/*
 * Simulates particles on the CPU. Update passes the frame time to Simulate, which ages and moves
 * the living particles, then walks the emission clock through bursts and the steady rate, and at
 * last runs the stop action once emission has ended and no particle is left. Play and Stop only
 * change state; their effects show in the next Simulate. ColorOf and SizeOf derive the current
 * look from a particle's age.
 */
#include "platform/engine/render/ParticleSystem.h"

#include <cmath>

#include "platform/engine/core/GameObject.h"
#include "platform/engine/core/Time.h"
#include "platform/engine/core/Transform.h"
#include "platform/engine/render/RenderRegistry.h"

namespace engine {
namespace {

constexpr float kGravity = 9.81f;
// Bursts and cycles are walked one cycle at a time; a huge step (a hitch) must not spin here.
constexpr int kMaxCyclesPerStep = 8;

float Pick(Random& random, const MinMaxFloat& range) {
    return random.Range(range.min, range.max);
}

}  // namespace

ParticleSystem::ParticleSystem() : random_(1) {}

void ParticleSystem::OnEnable() {
    RenderRegistry::Current().particles.Add(this);
    // Each system gets its own stream unless SetSeed picks one.
    if (!controlled_ && time_ == 0.f && particles_.empty())
        random_.Seed(static_cast<std::uint64_t>(GetInstanceID()) * 2654435761u + 1u);
}

void ParticleSystem::OnDisable() {
    if (RenderRegistry* registry = RenderRegistry::Find()) registry->particles.Remove(this);
}

void ParticleSystem::Start() {
    // An earlier Play or Stop call wins over playOnAwake.
    if (!controlled_ && playOnAwake) Play();
}

void ParticleSystem::Update() {
    Simulate(Time::DeltaTime());
}

void ParticleSystem::Play() {
    controlled_ = true;
    // On a paused system that was playing, Play resumes where it left off; otherwise it restarts
    // the clock. Living particles are kept either way.
    if (paused_) {
        paused_ = false;
        if (playing_) return;
    }
    playing_ = true;
    finished_ = false;
    time_ = 0.f;
    emitDebt_ = 0.f;
}

void ParticleSystem::Stop(bool clear) {
    controlled_ = true;
    playing_ = false;
    paused_ = false;
    // Without clear, living particles play out their lives. In both cases the stop action waits
    // for a later Simulate that finds the list empty.
    if (clear) particles_.clear();
}

void ParticleSystem::Emit(int count) {
    // Particles over the cap are skipped, not queued for later.
    for (int i = 0; i < count && ParticleCount() < maxParticles; ++i)
        EmitOne();
}

void ParticleSystem::EmitOne() {
    // Position and direction are chosen in local space, with +z as forward, and converted further
    // down if needed.
    Vector3 position = Vector3::Zero();
    Vector3 direction = Vector3::Forward();
    switch (shape) {
        case ParticleShape::Point:
            direction = random_.OnUnitSphere();
            break;
        case ParticleShape::Sphere:
        case ParticleShape::Hemisphere: {
            direction = random_.OnUnitSphere();
            if (shape == ParticleShape::Hemisphere && direction.z < 0.f) direction.z = -direction.z;
            // The cube root spreads particles evenly through the volume: a random 0.125 gives half
            // the radius, which holds an eighth of the sphere. Without it they would crowd the
            // centre.
            position = direction * (shapeRadius * std::cbrt(random_.Value()));
            break;
        }
        case ParticleShape::Cone: {
            const Vector2 d = random_.InsideUnitCircle();
            // Clamped to 89 degrees because the tangent grows without bound near 90. One disc
            // point sets both offset and tilt, so the centre goes straight ahead and the rim leans
            // by the full angle.
            const float spread = std::tan(Mathf::Clamp(shapeAngle, 0.f, 89.f) * Mathf::Deg2Rad);
            position = {d.x * shapeRadius, d.y * shapeRadius, 0.f};
            direction = Vector3{d.x * spread, d.y * spread, 1.f}.Normalized();
            break;
        }
        case ParticleShape::Box:
            position = {random_.Range(-0.5f, 0.5f) * shapeBoxSize.x,
                        random_.Range(-0.5f, 0.5f) * shapeBoxSize.y,
                        random_.Range(-0.5f, 0.5f) * shapeBoxSize.z};
            break;
    }
    Particle p;
    const float speed = Pick(random_, startSpeed);
    if (simulateInWorldSpace) {
        const Transform& t = transform();
        p.position = t.TransformPoint(position);
        p.velocity = t.TransformDirection(direction) * speed;
    } else {
        p.position = position;
        p.velocity = direction * speed;
    }
    // Keeps the lifetime above zero, as ColorOf and SizeOf divide by it.
    p.lifetime = Mathf::Max(Pick(random_, startLifetime), 1e-3f);
    p.size = Mathf::Max(Pick(random_, startSize), 0.f);
    p.color = Color::Lerp(startColor, startColorMax, random_.Value());
    particles_.push_back(p);
}

void ParticleSystem::Simulate(float seconds) {
    // Written as !(seconds > 0) so that NaN is refused along with zero and negative steps.
    if (paused_ || !(seconds > 0.f) || !std::isfinite(seconds)) return;

    // Existing particles first, so that new ones start at age 0.
    const Vector3 gravity{0.f, -kGravity * gravityModifier, 0.f};
    // Floored at 0 so that a long step cannot reverse the motion: drag 2.5 over 0.5 s would give
    // -0.25.
    const float keep = Mathf::Max(0.f, 1.f - drag * seconds);
    for (std::size_t i = 0; i < particles_.size();) {
        Particle& p = particles_[i];
        p.age += seconds;
        if (p.age >= p.lifetime) {
            // The last particle fills the gap, and i stays put so that it is updated too. Order in
            // the list is not kept.
            p = particles_.back();
            particles_.pop_back();
            continue;
        }
        p.velocity = (p.velocity + gravity * seconds) * keep;
        p.position += p.velocity * seconds;
        ++i;
    }

    if (playing_) {
        const float cycle = Mathf::Max(duration, 1e-3f);
        float remaining = seconds;
        // Each pass covers at most the rest of one cycle. A 1 s step on a looping 0.05 s cycle
        // stops after 8 passes, and the time left over is dropped.
        for (int guard = 0; remaining > 0.f && playing_ && guard < kMaxCyclesPerStep; ++guard) {
            const float t0 = time_;
            const float t1 = Mathf::Min(t0 + remaining, cycle);
            // The range includes t0 but not t1, so a burst on the border between two steps fires
            // once.
            for (const ParticleBurst& b : bursts)
                if (b.time >= t0 && b.time < t1) Emit(b.count);
            // Carries the fraction between steps: at 40 per second, a 0.016 s step adds 0.64, so
            // the first emits none and the second reaches 1.28, emits 1 and keeps 0.28.
            emitDebt_ += Mathf::Max(rateOverTime, 0.f) * (t1 - t0);
            const int whole = static_cast<int>(emitDebt_);
            emitDebt_ -= static_cast<float>(whole);
            Emit(whole);
            remaining -= t1 - t0;
            time_ = t1;
            if (time_ >= cycle) {
                if (looping) {
                    time_ = 0.f;
                } else {
                    playing_ = false;
                }
            }
        }
    }
    if (!playing_ && particles_.empty() && controlled_ && !finished_) Finish();
}

void ParticleSystem::Finish() {
    // Keeps later steps from running the stop action again; Play clears it.
    finished_ = true;
    switch (stopAction) {
        case ParticleStopAction::None:
            break;
        case ParticleStopAction::Disable:
            gameObject().SetActive(false);
            break;
        case ParticleStopAction::Destroy:
            Destroy(&gameObject());
            break;
    }
}

Color ParticleSystem::ColorOf(const Particle& p) const {
    const float t = Mathf::Clamp01(p.age / p.lifetime);
    return p.color * Color::Lerp(Color::White(), endColorTint, t);
}

float ParticleSystem::SizeOf(const Particle& p) const {
    const float t = Mathf::Clamp01(p.age / p.lifetime);
    // With size 0.5 and a multiplier of 2.5, a particle at half its life measures 0.5 * 1.75 =
    // 0.875.
    return p.size * Mathf::Lerp(1.f, endSizeMultiplier, t);
}

}  // namespace engine
