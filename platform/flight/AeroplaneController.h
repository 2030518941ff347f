#pragma once
// AeroplaneController: the arcade flight model on a plane's Rigidbody (same object). Each physics
// step it adds thrust, lift, drag and the wings' alignment of the velocity with the nose
// (FlightModel.h), steers the body's rotation rates towards what the controls ask, and works the
// landing gear: WheelColliders under the body, whose springs it scales with the body's mass, whose
// brakes it holds while parked or with the air brakes out, and whose steered wheels follow the
// yaw input on the ground.
//
// Switches:
//   parked       the plane rests: no flight forces, no thrust, wheel brakes held. Gravity and the
//                gear still act, so a parked plane stands on its wheels.
//   immobilized  the engine is off: throttle 0 and no thrust; the wings still work (it glides).
//   airBrakes    more drag, and the wheel brakes on the ground.
// A new controller is parked with its engine off.
//
// Input (SetInput): roll (+1 right wing down), pitch (+1 nose up), yaw (+1 nose right) and the
// throttle input (+1 opens, -1 closes at settings.throttleRate per second), each clamped to -1..1
// and held until changed. On the ground the steered wheels follow the yaw input, or the roll input
// while the yaw input is 0.

#include <vector>

#include "platform/engine/core/Component.h"
#include "platform/engine/core/Ref.h"
#include "platform/flight/FlightTunables.h"

namespace engine {
class Rigidbody;
class WheelCollider;
}  // namespace engine

namespace flight {

class AeroplaneController final : public engine::Component {
public:
    AeroplaneTunables settings;
    bool parked = true;
    bool immobilized = true;
    bool airBrakes = false;

    void SetInput(float roll, float pitch, float yaw, float throttle);
    void ClearInput() { SetInput(0.f, 0.f, 0.f, 0.f); }
    float RollInput() const { return roll_; }
    float PitchInput() const { return pitch_; }
    float YawInput() const { return yaw_; }
    float ThrottleInput() const { return throttleInput_; }

    // Landing gear: a wheel under this body; steered wheels turn with the yaw input.
    void AddGearWheel(engine::WheelCollider& wheel, bool steered);
    std::size_t GearWheelCount() const { return gear_.size(); }

    // State after the last physics step.
    float Throttle() const { return throttle_; }  // 0..1
    bool EngineRunning() const { return !immobilized && !parked; }
    float ForwardSpeed() const { return forwardSpeed_; }  // m/s along the nose
    float Airspeed() const { return airspeed_; }          // m/s
    bool IsGrounded() const { return grounded_; }         // some gear wheel touches
    float BankAngle() const;                              // degrees, right wing down positive
    float PitchAngle() const;                             // degrees, nose up positive

    engine::Rigidbody* Body() const;

    void Awake() override;
    void FixedUpdate() override;

private:
    struct GearWheel {
        engine::Ref<engine::WheelCollider> wheel;
        bool steered = false;
    };

    void WorkGear(float mass, bool brake, float steer);

    engine::Ref<engine::Rigidbody> body_;
    std::vector<GearWheel> gear_;
    float roll_ = 0.f;
    float pitch_ = 0.f;
    float yaw_ = 0.f;
    float throttleInput_ = 0.f;
    float throttle_ = 0.f;
    float forwardSpeed_ = 0.f;
    float airspeed_ = 0.f;
    bool grounded_ = false;
    float gearMass_ = -1.f;  // body mass the gear springs were last scaled for
};

}  // namespace flight
