#pragma once
// ParticleSystem: short-lived camera-facing quads emitted from a shape, configured from code
// (ParticlePresets has the game's effects). Simulated in Update with the scaled frame time, so it
// runs headless too; drawn by the renderer in one batch per texture and blend mode.
//
// Emission shapes point along the object's forward axis (+Z): an effect turned with
// Quaternion::LookRotation(normal) sprays out of a surface.

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/engine/core/Component.h"
#include "platform/engine/math/Color.h"
#include "platform/engine/math/Random.h"
#include "platform/engine/math/Vector3.h"
#include "platform/engine/render/RenderTypes.h"
#include "platform/engine/render/Texture2D.h"

namespace engine {

// A value picked uniformly between min and max for each particle.
struct MinMaxFloat {
    float min = 1.f;
    float max = 1.f;
};

struct ParticleBurst {
    float time = 0.f;  // seconds into each cycle
    int count = 10;
};

enum class ParticleShape : std::uint8_t {
    Point,       // from the origin in every direction
    Sphere,      // from inside a ball of `shapeRadius`, outwards
    Hemisphere,  // the forward half of the ball
    Cone,        // from a disc of `shapeRadius`, within `shapeAngle` degrees of forward
    Box,         // from inside a box of `shapeBoxSize`, forward
};

enum class ParticleStopAction : std::uint8_t {
    None,
    Disable,  // the object is deactivated once the system has finished
    Destroy,  // the object is destroyed once the system has finished
};

struct Particle {
    Vector3 position;  // world space, or local when simulating in local space
    Vector3 velocity;  // metres per second, same space
    float age = 0.f;
    float lifetime = 1.f;
    float size = 1.f;  // metres at birth
    Color color = Color::White();
};

class ParticleSystem final : public Component {
public:
    ParticleSystem();

    void Start() override;
    void Update() override;
    void OnEnable() override;
    void OnDisable() override;

    // ----- main -----
    // Seconds of one emission cycle.
    float duration = 1.f;
    bool looping = true;
    // Start playing before the first Update unless Play or Stop was called first.
    bool playOnAwake = true;
    MinMaxFloat startLifetime{1.f, 1.f};  // seconds
    MinMaxFloat startSpeed{5.f, 5.f};     // metres per second
    MinMaxFloat startSize{0.5f, 0.5f};    // metres
    // Each particle's colour is picked between these two.
    Color startColor = Color::White();
    Color startColorMax = Color::White();
    // Multiplies the colour at the end of a particle's life (linear over its life): the default
    // fades it out.
    Color endColorTint{1.f, 1.f, 1.f, 0.f};
    // Size at the end of life over size at birth.
    float endSizeMultiplier = 1.f;
    // Multiplies the world's gravity (9.81 m/s^2 down); negative rises (smoke).
    float gravityModifier = 0.f;
    // Fraction of the velocity lost per second.
    float drag = 0.f;
    int maxParticles = 1000;
    // Off: particles move with the object.
    bool simulateInWorldSpace = true;
    ParticleStopAction stopAction = ParticleStopAction::None;

    // ----- emission -----
    float rateOverTime = 10.f;  // particles per second while playing
    std::vector<ParticleBurst> bursts;

    // ----- shape -----
    ParticleShape shape = ParticleShape::Cone;
    float shapeRadius = 0.1f;  // metres
    float shapeAngle = 25.f;   // degrees
    Vector3 shapeBoxSize{1.f, 1.f, 1.f};

    // ----- look -----
    // Null: a soft round dot.
    std::shared_ptr<Texture2D> texture;
    BlendMode blendMode = BlendMode::Additive;

    // ----- control -----
    // Starts (or resumes) emitting from the start of a cycle.
    void Play();
    // Stops emitting; the particles alive finish their lives unless `clear`.
    void Stop(bool clear = false);
    void Pause() { paused_ = true; }
    void Clear() { particles_.clear(); }
    // Emits `count` particles now (also when stopped), up to maxParticles.
    void Emit(int count);
    // Advances the simulation by `seconds` (what Update does with Time::DeltaTime).
    void Simulate(float seconds);
    // Restarts the random sequence (effects that must look the same every run).
    void SetSeed(std::uint64_t seed) { random_.Seed(seed); }

    bool IsPlaying() const { return playing_ && !paused_; }
    bool IsPaused() const { return paused_; }
    // Playing, or particles still alive.
    bool IsAlive() const { return playing_ || !particles_.empty(); }
    int ParticleCount() const { return static_cast<int>(particles_.size()); }
    // Seconds into the current cycle.
    float CycleTime() const { return time_; }
    const std::vector<Particle>& Particles() const { return particles_; }

    // A particle's colour and size at its current age.
    Color ColorOf(const Particle& p) const;
    float SizeOf(const Particle& p) const;

private:
    void EmitOne();
    void Finish();

    std::vector<Particle> particles_;
    Random random_;
    float time_ = 0.f;
    float emitDebt_ = 0.f;
    bool playing_ = false;
    bool paused_ = false;
    bool controlled_ = false;  // Play / Stop called before Start
    bool finished_ = false;
};

}  // namespace engine
