/*
 * Flies a plane by turning held inputs into forces and rotation changes on its Rigidbody. In each
 * physics step FixedUpdate reads the body's motion, steps the throttle, works the gear, and then,
 * unless parked, applies the flight forces and turns the body towards the wanted rates. The
 * formulas come from the functions in `model`; this code supplies the body's axes and speeds and
 * applies the results.
 */
#include "platform/flight/AeroplaneController.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/core/GameObject.h"
#include "platform/engine/core/Time.h"
#include "platform/engine/math/Mathf.h"
#include "platform/engine/math/Quaternion.h"
#include "platform/engine/physics/Rigidbody.h"
#include "platform/engine/physics/WheelCollider.h"
#include "platform/flight/FlightModel.h"

namespace flight {

using engine::Vector3;

namespace {

float Clamp1(float v) {
    // Clamping alone would let NaN through into the forces, so a non-finite input counts as
    // released.
    return std::isfinite(v) ? std::clamp(v, -1.f, 1.f) : 0.f;
}

}  // namespace

void AeroplaneController::SetInput(float roll, float pitch, float yaw, float throttle) {
    roll_ = Clamp1(roll);
    pitch_ = Clamp1(pitch);
    yaw_ = Clamp1(yaw);
    throttleInput_ = Clamp1(throttle);
}

void AeroplaneController::AddGearWheel(engine::WheelCollider& wheel, bool steered) {
    gear_.push_back({engine::Ref<engine::WheelCollider>(&wheel), steered});
    // No real mass equals -1, so the next WorkGear scales the springs again and includes the new
    // wheel.
    gearMass_ = -1.f;
}

engine::Rigidbody* AeroplaneController::Body() const {
    return body_.Get();
}

float AeroplaneController::BankAngle() const {
    const engine::Rigidbody* rb = body_.Get();
    // Without a body the object's transform supplies the rotation.
    const engine::Quaternion q = rb ? rb->Rotation() : transform().Rotation();
    return model::BankAngle(q * Vector3::Right(), q * Vector3::Up());
}

float AeroplaneController::PitchAngle() const {
    const engine::Rigidbody* rb = body_.Get();
    const engine::Quaternion q = rb ? rb->Rotation() : transform().Rotation();
    return model::PitchAngle(q * Vector3::Forward());
}

void AeroplaneController::Awake() {
    body_ = engine::Ref<engine::Rigidbody>(gameObject().GetComponent<engine::Rigidbody>());
}

void AeroplaneController::WorkGear(float mass, bool brake, float steer) {
    // Springs and wheel masses are written only when the body's mass differs from the last one
    // seen.
    const bool rescale = mass != gearMass_;
    gearMass_ = mass;
    // Only wheels that still exist share the braking. Mass 10, deceleration 3, radius 0.5 and two
    // wheels give 10 * 3 * 0.5 / 2 = 7.5 of torque per wheel.
    int wheels = 0;
    for (const GearWheel& g : gear_)
        wheels += g.wheel ? 1 : 0;
    grounded_ = false;
    for (const GearWheel& g : gear_) {
        engine::WheelCollider* w = g.wheel.Get();
        if (!w) continue;
        if (rescale) {
            engine::JointSpring spring = w->SuspensionSpring();
            spring.spring = settings.gearSpringPerKg * mass;
            spring.damper = settings.gearDamperPerKg * mass;
            w->SetSuspensionSpring(spring);
            w->SetWheelMass(std::max(settings.wheelMassPerKg * mass, 1e-4f));
        }
        // The brake torque that decelerates the whole body at brakeDeceleration, shared.
        w->SetBrakeTorque(brake ? settings.brakeDeceleration * mass * w->Radius() / static_cast<float>(wheels)
                                : 0.f);
        w->SetMotorTorque(0.f);
        w->SetSteerAngle(g.steered ? steer : 0.f);
        grounded_ = grounded_ || w->IsGrounded();
    }
}

void AeroplaneController::FixedUpdate() {
    engine::Rigidbody* rb = body_.Get();
    if (!rb) return;
    const float dt = engine::Time::FixedDeltaTime();
    const float mass = rb->Mass();
    const engine::Quaternion q = rb->Rotation();
    const Vector3 forward = q * Vector3::Forward();
    const Vector3 up = q * Vector3::Up();
    const Vector3 right = q * Vector3::Right();
    const Vector3 velocity = rb->Velocity();
    forwardSpeed_ = model::ForwardSpeed(velocity, forward);
    airspeed_ = velocity.Magnitude();

    throttle_ = model::StepThrottle(settings, throttle_, throttleInput_, dt, EngineRunning());
    // On the ground the roll input steers too when the yaw input rests (a player taxis with the
    // keys he banks with).
    const float steerInput = yaw_ != 0.f || !grounded_ ? yaw_ : roll_;
    // The steering choice above used grounded_ from the previous step, as it is refreshed in here.
    // The call comes before the parked return so that a parked plane keeps its brakes on.
    WorkGear(mass, parked || airBrakes, model::NoseSteer(settings, steerInput, forwardSpeed_));
    if (parked) return;

    const float aero = model::AeroEffect(settings, forwardSpeed_);
    const Vector3 acceleration =
        forward * model::Thrust(settings, throttle_) + up * model::Lift(settings, forwardSpeed_) +
        model::Drag(settings, velocity, airBrakes) + model::Alignment(settings, velocity, forward);
    // The model yields accelerations; multiplying by the mass makes planes of different mass fly
    // alike.
    rb->AddForce(acceleration * mass, engine::ForceMode::Force);

    if (aero <= 0.f) return;
    // Body rates (degrees per second, FlightModel's signs) towards what the controls want; the
    // correction fades with the wings' authority so that on the ground the wheels steer.
    const Vector3 w = rb->AngularVelocity() * engine::Mathf::Rad2Deg;
    // Pitch, yaw and roll rates in that order. Pitch and roll are negated to match the controls'
    // signs, and worldChange below negates them back.
    const Vector3 current{-Vector3::Dot(w, right), Vector3::Dot(w, up), -Vector3::Dot(w, forward)};
    const Vector3 wanted = model::WantedRates(settings, roll_, pitch_, yaw_, BankAngle(), aero);
    // Closes a fraction of the gap per step, capped at 1 so that a long step cannot overshoot. A
    // response of 4, a step of 0.02 s and aero 0.5 close 4 percent.
    const Vector3 change = (wanted - current) * (std::min(1.f, settings.controlResponse * dt) * aero);
    const Vector3 worldChange =
        (right * -change.x + up * change.y + forward * -change.z) * engine::Mathf::Deg2Rad;
    // Applied as a change of angular velocity in radians per second, so the body's inertia does
    // not alter the response.
    rb->AddTorque(worldChange, engine::ForceMode::VelocityChange);
}

}  // namespace flight
