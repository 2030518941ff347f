#pragma once
// Rigidbody: makes its object a simulated body. Colliders on the object and on its descendants
// (down to the next Rigidbody) form the body's shape; without colliders it still moves but
// touches nothing.
//
// Placement: a transform moved by code teleports the body at the next step or query (velocity
// kept). A kinematic body follows its transform (teleports, no velocity) or MovePosition /
// MoveRotation (moves with a velocity, pushing dynamic bodies on the way). A dynamic body writes
// its pose into its transform after each step.
//
// Units: kg, m, s; velocities in m/s, angular velocities in rad/s about world axes (a positive
// angular velocity about an axis turns clockwise looking along it, like Quaternion::AngleAxis).

#include <cstdint>

#include "platform/engine/core/Component.h"
#include "platform/engine/math/Quaternion.h"
#include "platform/engine/math/Vector3.h"
#include "platform/engine/physics/PhysicsTypes.h"

namespace engine {

namespace detail {
class PhysicsWorld;
struct BodyRecord;
}  // namespace detail

class Rigidbody final : public Component {
public:
    Rigidbody();
    ~Rigidbody() override;

    // Mass in kg; must be positive and finite (others are refused with an error line).
    float Mass() const { return mass_; }
    void SetMass(float kilograms);

    // Linear drag per second: at the start of every step, before gravity and forces of the step
    // act, the velocity is multiplied by exactly 1 / (1 + drag * dt), dt being the fixed step of
    // that step (Time::FixedDeltaTime(), so a changed step is followed at once). Any finite
    // drag >= 0 holds (0 = none; a large drag slows hard but never reverses or stops the body in
    // one step). Angular drag likewise, on the angular velocity (default 0.05).
    float Drag() const { return drag_; }
    void SetDrag(float drag);
    float AngularDrag() const { return angularDrag_; }
    void SetAngularDrag(float drag);

    // Continuous collision detection (off by default; the game turns it on for what can be fast:
    // rockets, grenades, thrown props, vehicles). When on, a dynamic body that moved farther in a
    // step than half the smallest half extent of its solid colliders (of its triggers when it has
    // none) sweeps a sphere of that radius, centred on its centre of mass, from its pose before
    // the step to its pose after it, with Bullet's convex sweep against the colliders of the
    // scene (not against triggers, nor against what it is moving away from). At the first hit the
    // body is moved back to where the sphere touches, velocity kept: its colliders and triggers
    // then overlap what it hit, so the step's contact and trigger enter events are delivered and
    // the solver resolves the contact in the next step. Kinematic bodies are never swept.
    CollisionDetectionMode CollisionDetection() const { return collisionDetection_; }
    void SetCollisionDetection(CollisionDetectionMode mode);

    bool UseGravity() const { return useGravity_; }
    void SetUseGravity(bool use);

    // A kinematic body is moved only by its transform or MovePosition/MoveRotation; forces do
    // nothing to it, and it pushes dynamic bodies as if it had infinite mass.
    bool IsKinematic() const { return kinematic_; }
    void SetIsKinematic(bool kinematic);

    // Frozen axes are world axes.
    RigidbodyConstraints Constraints() const { return constraints_; }
    void SetConstraints(RigidbodyConstraints constraints);
    // All three rotation axes at once.
    bool FreezeRotation() const { return HasFlag(constraints_, RigidbodyConstraints::FreezeRotation); }
    void SetFreezeRotation(bool freeze);

    // With interpolation the transform is placed each frame after the per-frame updates (before
    // late updates and rendering); Position() / Rotation() always give the simulated pose.
    RigidbodyInterpolation Interpolation() const { return interpolation_; }
    void SetInterpolation(RigidbodyInterpolation interpolation);

    // Angular speed limit in rad/s (default PhysicsTunables::kDefaultMaxAngularVelocity).
    float MaxAngularVelocity() const { return maxAngularVelocity_; }
    void SetMaxAngularVelocity(float radiansPerSecond);

    // Centre of mass relative to the object's origin, in metres along the object's axes (scale
    // not applied). By default the volume-weighted centre of the body's solid colliders; setting
    // it fixes it until ResetCenterOfMass.
    Vector3 CenterOfMass() const;
    void SetCenterOfMass(const Vector3& local);
    void ResetCenterOfMass();
    Vector3 WorldCenterOfMass() const;
    // Diagonal of the inertia tensor about the centre of mass, in the body's axes (kg*m^2).
    Vector3 InertiaTensor() const;

    // Velocities take effect at once (not at the next step). Kinematic bodies refuse them.
    Vector3 Velocity() const;
    void SetVelocity(const Vector3& metresPerSecond);
    Vector3 AngularVelocity() const;
    void SetAngularVelocity(const Vector3& radiansPerSecond);
    // Velocity of a world point moving with the body.
    Vector3 GetPointVelocity(const Vector3& worldPoint) const;

    // The body's pose as the simulation sees it (the object's origin, world space).
    Vector3 Position() const;
    Quaternion Rotation() const;
    // Kinematic bodies: reach this pose at the end of the next step, moving through the scene
    // with the matching velocity. Dynamic bodies: teleport at the next step.
    void MovePosition(const Vector3& position);
    void MoveRotation(const Quaternion& rotation);

    // Forces and torques (see ForceMode for units). World vectors, or local ones for the
    // Relative variants (turned by the body's rotation). Accumulated; applied at the next step.
    void AddForce(const Vector3& force, ForceMode mode = ForceMode::Force);
    void AddRelativeForce(const Vector3& localForce, ForceMode mode = ForceMode::Force);
    void AddTorque(const Vector3& torque, ForceMode mode = ForceMode::Force);
    void AddRelativeTorque(const Vector3& localTorque, ForceMode mode = ForceMode::Force);
    // A force at a world point: the linear part plus the torque (point - centre of mass) x force.
    // Acceleration and VelocityChange are scaled by the mass first (a force needs a mass to turn).
    void AddForceAtPosition(const Vector3& force, const Vector3& worldPoint,
                            ForceMode mode = ForceMode::Force);

    // Explosion: a push away from `centre`, applied at the body's centre of mass (no spin).
    //   d = distance from `centre` to the body's centre of mass;
    //   strength = force * (1 - d / radius) for d < radius, 0 beyond; radius <= 0: full force
    //   at any distance (linear fall-off to zero at the radius).
    //   direction = from (centre - (0, upwardsModifier, 0)) to the centre of mass, normalised,
    //   so a positive upwardsModifier lifts bodies as if the blast were below its centre; straight
    //   up when the body sits on that point.
    // Applied with AddForce(direction * strength, mode).
    void AddExplosionForce(float force, const Vector3& centre, float radius, float upwardsModifier = 0.f,
                           ForceMode mode = ForceMode::Force);

    // Sleeping bodies cost nothing until touched, pushed or woken.
    bool IsSleeping() const;
    void Sleep();
    void WakeUp();

    void OnEnable() override;
    void OnDisable() override;

private:
    friend class detail::PhysicsWorld;

    void PushSettings();  // copies the settings into the simulated body

    float mass_ = 1.f;
    float drag_ = 0.f;
    float angularDrag_ = 0.05f;
    float maxAngularVelocity_;
    bool useGravity_ = true;
    bool kinematic_ = false;
    bool explicitCenterOfMass_ = false;
    RigidbodyConstraints constraints_ = RigidbodyConstraints::None;
    RigidbodyInterpolation interpolation_ = RigidbodyInterpolation::None;
    CollisionDetectionMode collisionDetection_ = CollisionDetectionMode::Discrete;
    Vector3 centerOfMass_{};
    // Velocity set before the body exists (inactive object): applied when it is created.
    Vector3 initialVelocity_{};
    Vector3 initialAngularVelocity_{};
    detail::BodyRecord* record_ = nullptr;
};

}  // namespace engine
