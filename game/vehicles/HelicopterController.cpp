/*
 * Runs a helicopter from its seat: while driven, each physics step gathers the held controls,
 * passes them with the stored flight state to StepHeliFlight and applies the result to the rigid
 * body, the rotors and the engine sound. When this copy is not driven, the step only keeps a free
 * helicopter level. StartFlying lifts the rotation freeze, and Park resets the flight state and
 * levels the body, which freezes it again, so the two must stay a pair. On copies that are not
 * driving, the taken and free messages switch the rotors between a fixed speed and rest.
 */
#include "game/vehicles/HelicopterController.h"

#include "framework/audio/AudioLoopSource.h"
#include "game/vehicles/HeliControlPanel.h"
#include "game/vehicles/HeliRotorController.h"
#include "game/vehicles/IsInsideObject.h"
#include "platform/engine/audio/AudioSource.h"
#include "platform/engine/core/GameObject.h"
#include "platform/engine/core/Time.h"
#include "platform/engine/core/Transform.h"
#include "platform/engine/input/Input.h"
#include "platform/engine/math/Mathf.h"
#include "platform/engine/math/Quaternion.h"
#include "platform/engine/physics/Rigidbody.h"

namespace game {

namespace {

using engine::Input;
using engine::KeyCode;

// How far a movement axis must lean to count as its button held.
constexpr float kAxisHeld = 0.5f;

engine::GameObject* Child(const engine::Transform& root, const char* name) {
    engine::Transform* found = root.Find(name);
    return found ? &found->gameObject() : nullptr;
}

}  // namespace

// Force and sound pitch change together here, so writing _engineForce directly would leave the
// sound behind. With no loop source the force is still stored.
void HelicopterController::SetEngineForce(float value) {
    _engineForce = value;
    if (auto* loop = Korvi::Audio::AudioLoopSource::On(*this, HelicopterSound.Get()))
        loop->SetPitch(EnginePitch(value));
}

HeliTuning HelicopterController::Tuning() const {
    // Filled by position: the order must match HeliTuning's fields. All seven are floats, so a
    // swap would compile unnoticed.
    return {TurnForce,       ForwardForce,         ForwardTiltForce, TurnTiltForce,
            EffectiveHeight, turnTiltForcePercent, turnForcePercent};
}

HeliControls HelicopterController::HeldControls() {
    const ControlPanel::Flags& panel = ControlPanel::Held();
    // The desktop goes through the key mapping, which the chat puts aside while it is typed
    // into: Space ("Jump") climbs, C ("Sit") or Left Ctrl descends, the movement axes (W/S/A/D
    // and the arrows) tilt and turn.
    const bool mapped = !Input::Mapping().buttons.empty();
    const float vertical = Input::GetAxisRaw("Vertical");
    const float horizontal = Input::GetAxisRaw("Horizontal");
    HeliControls c;
    c.up = panel.up || Input::GetButton("Jump");
    // Left Ctrl is read as a raw key and so needs the mapped test itself; without it, typing in
    // the chat could make the helicopter descend.
    c.down = panel.down || Input::GetButton("Sit") || (mapped && Input::GetKey(KeyCode::LeftControl));
    // An axis at exactly 0.5 does not count; panel and keys together can set opposite directions.
    c.forward = panel.forward || vertical > kAxisHeld;
    c.back = panel.back || vertical < -kAxisHeld;
    c.left = panel.left || horizontal < -kAxisHeld;
    c.right = panel.right || horizontal > kAxisHeld;
    return c;
}

void HelicopterController::RegisterVocabulary() {
    net::RemoteCalls::Register<HelicopterController>(kHeliSeat.takenMessage,
                                                     &HelicopterController::heliTaken);
    net::RemoteCalls::Register<HelicopterController>(kHeliSeat.freeMessage, &HelicopterController::heliFree);
}

void HelicopterController::heliTaken(const net::RpcInfo& info) {
    OnTaken(info);
    // OnTaken goes first because this test reads occupied after it. The driving copy is left out:
    // FixedUpdate sets its rotor speeds from the engine force.
    if (canDrive || !occupied) return;
    for (HeliRotorController* rotor : {MainRotorController.Get(), SubRotorController.Get()})
        if (rotor) {
            rotor->canDrive = true;
            rotor->SetRotarSpeed(kShownRotorSpeed);
        }
}

void HelicopterController::heliFree(const net::RpcInfo& info) {
    OnFree(info);
    // Still occupied after OnFree means the rotors must keep turning.
    if (canDrive || occupied) return;
    for (HeliRotorController* rotor : {MainRotorController.Get(), SubRotorController.Get()})
        if (rotor) {
            rotor->canDrive = false;
            rotor->SetRotarSpeed(0.f);
        }
}

void HelicopterController::SetEngineVolume(float volume) {
    if (auto* loop = Korvi::Audio::AudioLoopSource::On(*this, HelicopterSound.Get())) loop->SetVolume(volume);
}

void HelicopterController::Awake() {
    VehicleSeat::Awake();
    if (!GroundCheck)
        if (engine::GameObject* probe = Child(transform(), "GroundCheck"))
            GroundCheck = probe->GetComponent<IsInsideObject>();
}

void HelicopterController::SetRotorSpeeds(float main, float tail) {
    if (HeliRotorController* rotor = MainRotorController.Get()) rotor->SetRotarSpeed(main);
    if (HeliRotorController* rotor = SubRotorController.Get()) rotor->SetRotarSpeed(tail);
}

void HelicopterController::FixedUpdate() {
    VehicleSeat::FixedUpdate();
    engine::Rigidbody* body = HelicopterModel.Get();
    if (!body) return;
    if (!canDrive) {
        KeepParkedUpright(*body);
        return;
    }
    // With no probe the helicopter counts as airborne, so held directions do not stop the step.
    IsOnGround = GroundCheck && GroundCheck->InsideObject();

    // Works on a copy of the flight fields; they are written back before the stopped test, because
    // the engine force can change even in a stopped step.
    HeliFlightState state{_engineForce, hMove, hTilt, hTurn};
    const HeliBody facts{body->Mass(), body->Position().y, IsOnGround};
    const HeliStepResult step =
        StepHeliFlight(state, HeldControls(), Tuning(), facts, engine::Time::FixedDeltaTime());
    SetRotorSpeeds(step.mainRotorSpeed, step.tailRotorSpeed);
    SetEngineForce(state.engineForce);
    hMove = state.hMove;
    hTilt = state.hTilt;
    hTurn = state.hTurn;
    if (step.stopped) return;

    body->AddRelativeTorque(step.turnTorque);
    body->AddRelativeForce(step.lift);
    body->AddRelativeTorque(step.yawTorque);
    body->AddRelativeForce(step.thrust);
    engine::Transform& t = body->transform();
    // Pitch and roll are set outright, while yaw is read back from the transform, so turning is
    // left to the torques and the physics.
    t.SetLocalRotation(engine::Quaternion::Euler(step.pitch, t.LocalEulerAngles().y, step.roll));
}

void HelicopterController::KeepParkedUpright(engine::Rigidbody& body) {
    // Only the copy that simulates a free helicopter: a driven one tilts, a copy that follows
    // the stream takes its pose from there.
    if (occupied || body.IsKinematic()) return;
    const engine::Vector3 euler = body.transform().EulerAngles();
    // DeltaAngle measures from 0 the short way round: an Euler angle of 359 counts as a 1 degree
    // tilt, not 359.
    if (engine::Mathf::Abs(engine::Mathf::DeltaAngle(0.f, euler.x)) <= kUprightTolerance &&
        engine::Mathf::Abs(engine::Mathf::DeltaAngle(0.f, euler.z)) <= kUprightTolerance)
        return;
    Level(body);
}

void HelicopterController::Level(engine::Rigidbody& body) {
    engine::Transform& t = body.transform();
    t.SetLocalRotation(engine::Quaternion::Euler(0.f, t.LocalEulerAngles().y, 0.f));
    // Only the vertical spin survives; leftover tilt spin would work against the pose just set.
    const engine::Vector3 spin = body.AngularVelocity();
    body.SetAngularVelocity({0.f, spin.y, 0.f});
    body.SetConstraints(engine::RigidbodyConstraints::FreezeRotationX |
                        engine::RigidbodyConstraints::FreezeRotationZ);
}

void HelicopterController::StartFlying() {
    for (HeliRotorController* rotor : {MainRotorController.Get(), SubRotorController.Get()})
        if (rotor) rotor->canDrive = true;
    if (engine::Rigidbody* body = HelicopterModel.Get()) {
        // A copy that followed another driver's stream was kinematic; the driver simulates.
        body->SetIsKinematic(false);
        // Undoes the freeze that Level sets on a parked body.
        body->SetConstraints(engine::RigidbodyConstraints::None);
        body->WakeUp();
    }
}

void HelicopterController::Park() {
    for (HeliRotorController* rotor : {MainRotorController.Get(), SubRotorController.Get()})
        if (rotor) {
            rotor->canDrive = false;
            rotor->SetRotarSpeed(0.f);
        }
    // Goes through the setter so the sound's pitch drops to 0 with the force.
    SetEngineForce(0.f);
    // Nothing of the last flight carries into the next one, and no button hidden while held
    // keeps pushing.
    hMove = {};
    hTilt = {};
    hTurn = 0.f;
    ControlPanel::ReleaseAll();
    engine::Rigidbody* body = HelicopterModel.Get();
    if (!body) return;
    body->AddRelativeTorque({});
    body->AddRelativeForce({0.f, -1.f, 0.f});
    // Upright before the freeze: frozen tilted, a parked helicopter would stay on its side.
    if (!body->IsKinematic()) Level(*body);
}

}  // namespace game
