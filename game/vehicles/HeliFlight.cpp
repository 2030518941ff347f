/*
 * Computes one physics step as plain arithmetic on values passed in, with no access to the body.
 * StepHeliFlight takes rotor speeds from the old engine force, updates that force, stops early if
 * a direction is held on the ground, and otherwise turns input and height into forces, torques and
 * tilt. The caller must keep the state between steps.
 */
#include "game/vehicles/HeliFlight.h"

#include "platform/engine/math/Mathf.h"

namespace game {

namespace Mathf = engine::Mathf;

// Both controls held lose 0.02 per step: 10 becomes 10.1, then 9.98.
float NextEngineForce(float engineForce, bool up, bool down) {
    if (up) engineForce += kEngineRise;
    if (down) engineForce = Mathf::Max(engineForce - kEngineFall, 0.f);
    return Mathf::Clamp(engineForce, 0.f, kMaxEngineForce);
}

float EnginePitch(float engineForce) {
    return Mathf::Clamp(engineForce / kPitchPerForce, 0.f, kMaxPitch);
}

float LiftFactor(float height, float effectiveHeight) {
    // The negated test also catches NaN and keeps zero out of the division below.
    if (!(effectiveHeight > 0.f)) return height < 0.f ? 1.f : 0.f;
    return 1.f - Mathf::Clamp(height / effectiveHeight, 0.f, 1.f);
}

HeliStepResult StepHeliFlight(HeliFlightState& state, const HeliControls& controls, const HeliTuning& tuning,
                              const HeliBody& body, float dt) {
    HeliStepResult out;
    // The cap is reached at force 37.5 (37.5 * 80 = 3000); the tail rotor peaks at 48 * 40 = 1920.
    out.mainRotorSpeed = Mathf::Clamp(state.engineForce * kMainRotorPerForce, 0.f, kMaxRotorSpeed);
    out.tailRotorSpeed = Mathf::Clamp(state.engineForce * kTailRotorPerForce, 0.f, kMaxRotorSpeed);

    state.engineForce = NextEngineForce(state.engineForce, controls.up, controls.down);

    // A direction held on the ground holds the helicopter down: nothing more this step.
    if (body.onGround && (controls.forward || controls.back || controls.right || controls.left)) {
        out.stopped = true;
        return out;
    }

    // Forward input follows the buttons at one unit per second; released, it drifts back to 0 at
    // the same rate and stops there. Nothing drives the sideways input, which only ever centres.
    float dy = 0.f;
    bool driven = false;
    if (controls.forward) {
        dy = dt;
        driven = true;
    }
    // Tested after forward, so with both held back wins.
    if (controls.back) {
        dy = -dt;
        driven = true;
    }
    // Uses the forward input of the previous step: with the default 1.3, full forward leaves 0.3
    // of the mass as torque.
    const float turnFactor = tuning.turnForcePercent - Mathf::Abs(state.hMove.y);
    if (controls.right) out.turnTorque.y += turnFactor * body.mass;
    if (controls.left) out.turnTorque.y -= turnFactor * body.mass;

    state.hMove.x = Mathf::MoveTowards(state.hMove.x, 0.f, dt);
    state.hMove.y =
        driven ? Mathf::Clamp(state.hMove.y + dy, -1.f, 1.f) : Mathf::MoveTowards(state.hMove.y, 0.f, dt);

    out.lift = {0.f, state.engineForce * LiftFactor(body.height, tuning.EffectiveHeight) * body.mass, 0.f};

    const float forward = Mathf::Max(0.f, state.hMove.y);
    const float sideways = Mathf::Lerp(
        state.hMove.x, state.hMove.x * (tuning.turnTiltForcePercent - Mathf::Abs(state.hMove.y)), forward);
    state.hTurn = Mathf::Lerp(state.hTurn, tuning.TurnForce * sideways, dt * tuning.TurnForce);
    out.yawTorque = {0.f, state.hTurn * body.mass, 0.f};
    // Backward input gives zero thrust, not reverse thrust; it still feeds the pitch below.
    out.thrust = {0.f, 0.f, Mathf::Max(0.f, tuning.ForwardForce * state.hMove.y * body.mass)};

    state.hTilt.x = Mathf::Lerp(state.hTilt.x, state.hMove.x * tuning.TurnTiltForce, dt);
    state.hTilt.y = Mathf::Lerp(state.hTilt.y, state.hMove.y * tuning.ForwardTiltForce, dt);
    out.pitch = state.hTilt.y;
    out.roll = -state.hTilt.x;
    return out;
}

}  // namespace game
