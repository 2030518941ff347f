#pragma once
// The helicopter's flight as a function of (state, controls, body facts, time step): one physics
// step of the driver's model, without the body. HelicopterController feeds it from its rigid body
// and applies what it returns; tests call it directly.
//
// Units: forces and torques in the Force mode of the physics layer (N and N*m, local axes),
// angles in degrees, time in seconds, heights in metres.

#include "platform/engine/math/Vector2.h"
#include "platform/engine/math/Vector3.h"

namespace game {

// The template values of the flight, with the defaults of a new helicopter.
struct HeliTuning {
    float TurnForce = 3.f;              // yaw response
    float ForwardForce = 10.f;          // forward thrust per unit of forward input and mass
    float ForwardTiltForce = 20.f;      // pitch in degrees at full forward input
    float TurnTiltForce = 30.f;         // roll in degrees at full sideways input
    float EffectiveHeight = 100.f;      // metres at which lift fades to zero
    float turnTiltForcePercent = 1.5f;  // damping of sideways input by forward input
    float turnForcePercent = 1.3f;      // yaw torque factor of the turn buttons
};

// Engine force: "up" adds kEngineRise per step, "down" takes kEngineFall; never below 0 nor above
// kMaxEngineForce (where the engine sound's pitch stops rising: more would only fling the
// helicopter upwards ever faster).
inline constexpr float kEngineRise = 0.1f;
inline constexpr float kEngineFall = 0.12f;
inline constexpr float kMaxEngineForce = 48.f;
// Rotor speeds in degrees per second per unit of engine force, and their cap.
inline constexpr float kMainRotorPerForce = 80.f;
inline constexpr float kTailRotorPerForce = 40.f;
inline constexpr float kMaxRotorSpeed = 3000.f;
// The engine sound's pitch: engine force / kPitchPerForce, at most kMaxPitch.
inline constexpr float kPitchPerForce = 40.f;
inline constexpr float kMaxPitch = 1.2f;

// Which of the six helicopter controls are held this step.
struct HeliControls {
    bool up = false;
    bool down = false;
    bool forward = false;
    bool back = false;
    bool left = false;
    bool right = false;
};

// What the flight remembers between steps.
struct HeliFlightState {
    float engineForce = 0.f;
    engine::Vector2 hMove{};  // x: sideways input, y: forward input, each in [-1, 1]
    engine::Vector2 hTilt{};  // current roll (x) and pitch (y), degrees
    float hTurn = 0.f;        // current yaw torque factor
};

// The body facts one step reads.
struct HeliBody {
    float mass = 1.f;
    float height = 0.f;  // world y of the body
    bool onGround = false;
};

// One step's output. Every vector is local to the body (relative force / torque).
struct HeliStepResult {
    float mainRotorSpeed = 0.f;  // degrees per second
    float tailRotorSpeed = 0.f;
    // True when a direction was held on the ground: the step ended before lift, thrust and tilt,
    // so only the rotor speeds and the engine force changed.
    bool stopped = false;
    engine::Vector3 turnTorque{};  // from the turn controls
    engine::Vector3 lift{};
    engine::Vector3 yawTorque{};  // from hTurn
    engine::Vector3 thrust{};
    // The body's new local pitch (x) and roll (z) in degrees; its yaw is kept.
    float pitch = 0.f;
    float roll = 0.f;
};

// Engine force after the up / down controls of one step, within [0, kMaxEngineForce].
float NextEngineForce(float engineForce, bool up, bool down);
// The engine sound's pitch for an engine force.
float EnginePitch(float engineForce);
// Lift per unit of mass and engine force at a height: 1 on the ground, 0 at EffectiveHeight and
// above.
float LiftFactor(float height, float effectiveHeight);

// One physics step of `dt` seconds; updates `state`.
HeliStepResult StepHeliFlight(HeliFlightState& state, const HeliControls& controls, const HeliTuning& tuning,
                              const HeliBody& body, float dt);

}  // namespace game
