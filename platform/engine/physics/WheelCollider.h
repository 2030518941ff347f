#pragma once
// WheelCollider: a wheel of a car, on an object under the car's Rigidbody. Each physics step it
// casts a ray from its centre point down its object's -up axis, as long as suspension travel plus
// radius, and pushes the body up with a spring-damper suspension and along the ground with tyre
// forces. It is not a Collider: the wheel itself touches nothing but the ground under it.
//
// Suspension: compression c (metres) runs from 0 (fully extended, the wheel hangs
// suspensionDistance below its centre point) to suspensionDistance (the wheel's centre at the
// centre point). The upward force is
//     sprungWeight + spring * (c - targetPosition * suspensionDistance) + damper * dc/dt
// (never negative), where sprungWeight is the body's weight shared among its wheels: a car at
// rest sits at targetPosition whatever the spring rate. Past full compression a bump stop
// PhysicsTunables::kWheelBumpStopFactor times stiffer takes over.
//
// Tyres: along the wheel's rolling direction the motor pushes with motorTorque / radius and the
// brake resists with up to brakeTorque / radius; sideways the tyre resists sliding. Both are
// limited by grip = friction curve * stiffness * load. A tyre within its grip sticks: it holds
// its contact still (a car with its brakes held stays put on a slope it can grip); beyond, it
// slides with the grip the curve gives at the sliding speed.
//
// Units: torques in N*m, steer angle in degrees (positive turns right, about the wheel's up
// axis), rpm signed (positive rolling forwards), forces in N, distances in m.

#include "platform/engine/core/Component.h"
#include "platform/engine/math/Quaternion.h"
#include "platform/engine/math/Vector3.h"

namespace engine {

class Collider;
class Rigidbody;

namespace detail {
class PhysicsWorld;
struct BodyRecord;
}  // namespace detail

// Grip of a tyre as a function of how fast its contact patch slides (m/s): extremumValue while
// it sticks or slides slower than extremumSlip, falling linearly to asymptoteValue at
// asymptoteSlip and beyond. Values are friction coefficients (force / load), times stiffness.
struct WheelFrictionCurve {
    float extremumSlip = 0.4f;
    float extremumValue = 1.f;
    float asymptoteSlip = 0.8f;
    float asymptoteValue = 0.5f;
    float stiffness = 1.f;

    // Coefficient (before stiffness) at a sliding speed.
    float Evaluate(float slipSpeed) const;
};

struct JointSpring {
    float spring = 35000.f;       // N/m
    float damper = 4500.f;        // N*s/m
    float targetPosition = 0.5f;  // 0 = fully extended .. 1 = fully compressed
};

struct WheelHit {
    Vector3 point;                 // contact with the ground
    Vector3 normal;                // ground normal there
    Vector3 forwardDir;            // rolling direction along the ground
    Vector3 sidewaysDir;           // right of forwardDir along the ground
    float force = 0.f;             // suspension force this step (N)
    float forwardSlip = 0.f;       // m/s the patch slides along forwardDir (wheel surface vs ground)
    float sidewaysSlip = 0.f;      // m/s the patch slides along sidewaysDir
    Collider* collider = nullptr;  // the ground; valid for the current frame at most
};

class WheelCollider final : public Component {
public:
    WheelCollider();
    ~WheelCollider() override;

    // Centre point in the object's local space (the wheel centre at full compression).
    const Vector3& Center() const { return center_; }
    void SetCenter(const Vector3& center) { center_ = center; }
    float Radius() const { return radius_; }
    void SetRadius(float metres);
    float SuspensionDistance() const { return suspensionDistance_; }
    void SetSuspensionDistance(float metres);
    const JointSpring& SuspensionSpring() const { return spring_; }
    void SetSuspensionSpring(const JointSpring& spring);
    // Where tyre forces act: this many metres above the contact point along the suspension axis.
    // Higher means less body roll and pitch.
    float ForceAppPointDistance() const { return forceAppPointDistance_; }
    void SetForceAppPointDistance(float metres) { forceAppPointDistance_ = metres; }
    // Wheel mass (kg) for its spin inertia when off the ground.
    float WheelMass() const { return wheelMass_; }
    void SetWheelMass(float kilograms);
    // Spin lost per second off the ground, as a torque of rate * angular velocity (N*m*s).
    float WheelDampingRate() const { return dampingRate_; }
    void SetWheelDampingRate(float rate);

    const WheelFrictionCurve& ForwardFriction() const { return forwardFriction_; }
    void SetForwardFriction(const WheelFrictionCurve& curve) { forwardFriction_ = curve; }
    const WheelFrictionCurve& SidewaysFriction() const { return sidewaysFriction_; }
    void SetSidewaysFriction(const WheelFrictionCurve& curve) { sidewaysFriction_ = curve; }

    // Driving torque (N*m; negative drives backwards), brake torque (N*m, >= 0), steer (degrees).
    float MotorTorque() const { return motorTorque_; }
    void SetMotorTorque(float newtonMetres);
    float BrakeTorque() const { return brakeTorque_; }
    void SetBrakeTorque(float newtonMetres);
    float SteerAngle() const { return steerAngle_; }
    void SetSteerAngle(float degrees);

    // State of the last step.
    bool IsGrounded() const { return grounded_; }
    float Rpm() const { return rpm_; }
    // Mass carried by this wheel's suspension (kg).
    float SprungMass() const { return sprungMass_; }
    // False when not grounded.
    bool GetGroundHit(WheelHit& hit) const;
    // Where the wheel model goes: centre after suspension travel, rotated by steer and spin.
    void GetWorldPose(Vector3& position, Quaternion& rotation) const;
    // The body this wheel pushes (null when there is none above it).
    Rigidbody* AttachedRigidbody() const;

    void OnEnable() override;
    void OnDisable() override;

private:
    friend class detail::PhysicsWorld;

    void WakeBody();  // new inputs: a parked car must respond

    Vector3 center_{};
    float radius_ = 0.5f;
    float suspensionDistance_ = 0.3f;
    float forceAppPointDistance_ = 0.f;
    float wheelMass_ = 20.f;
    float dampingRate_ = 0.25f;
    JointSpring spring_;
    WheelFrictionCurve forwardFriction_;
    WheelFrictionCurve sidewaysFriction_;
    float motorTorque_ = 0.f;
    float brakeTorque_ = 0.f;
    float steerAngle_ = 0.f;

    // Simulation state.
    bool grounded_ = false;
    bool sliding_ = false;
    float rpm_ = 0.f;
    float angularVelocity_ = 0.f;  // rad/s about the axle
    float spinAngle_ = 0.f;        // degrees, for the model
    float compression_ = 0.f;      // metres
    float sprungMass_ = 0.f;
    WheelHit hit_;
    bool registered_ = false;
    detail::BodyRecord* body_ = nullptr;
};

}  // namespace engine
