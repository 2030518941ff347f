/*
 * Keeps a body's settings in plain fields and mirrors them into a Bullet body while the physics
 * world holds a record for it. A null record_ is the central switch: setters then just store
 * values, and pose calls fall through to the transform. Enabling and disabling add the body to the
 * world and remove it. With a record, velocity changes reach the Bullet body at once, while forces
 * and move targets gather in the record for the world to consume. Non-finite input is refused with
 * a log line before any state changes, because one NaN would spread through the simulation.
 */
#include "platform/engine/physics/Rigidbody.h"

#include <cmath>
#include <string>

#include "platform/engine/core/GameObject.h"
#include "platform/engine/core/Time.h"
#include "platform/engine/physics/PhysicsTunables.h"
#include "platform/engine/physics/PhysicsWorld.h"
#include "platform/engine/system/Log.h"

namespace engine {

namespace {

bool Finite(float v) {
    return std::isfinite(v);
}
bool Finite(const Vector3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// `what` completes the sentence after "refused", so callers pass a noun phrase. Callers must still
// return by themselves, as this just logs.
bool Refuse(const Rigidbody& rb, const char* what) {
    Log::Error(std::string("Rigidbody on '") + rb.gameObject().Name() + "': refused " + what);
    return false;
}

}  // namespace

Rigidbody::Rigidbody() : maxAngularVelocity_(PhysicsTunables::kDefaultMaxAngularVelocity) {}

Rigidbody::~Rigidbody() {
    // A record still held here means the world may keep referring to this object. TryGet can yield
    // null, which lets a body be destroyed after the world is gone.
    if (record_) {
        if (auto* world = detail::PhysicsWorld::TryGet()) world->RemoveBody(*this);
    }
}

void Rigidbody::OnEnable() {
    detail::PhysicsWorld::Get().AddBody(*this);
}

void Rigidbody::OnDisable() {
    if (auto* world = detail::PhysicsWorld::TryGet()) world->RemoveBody(*this);
}

void Rigidbody::PushSettings() {
    // Without a record there is nothing to update; the fields keep the new values.
    if (record_) detail::PhysicsWorld::Get().BodySettingsChanged(*this);
}

void Rigidbody::SetMass(float kilograms) {
    // NaN compares false with everything, so `<= 0` alone would let it through. Zero is refused
    // too, since Bullet treats a body of zero mass as static.
    if (!Finite(kilograms) || kilograms <= 0.f) {
        Refuse(*this, "a mass that is not a positive number");
        return;
    }
    mass_ = kilograms;
    PushSettings();
}

void Rigidbody::SetDrag(float drag) {
    if (!Finite(drag) || drag < 0.f) {
        Refuse(*this, "a negative or non-finite drag");
        return;
    }
    drag_ = drag;
    PushSettings();
}

void Rigidbody::SetAngularDrag(float drag) {
    if (!Finite(drag) || drag < 0.f) {
        Refuse(*this, "a negative or non-finite angular drag");
        return;
    }
    angularDrag_ = drag;
    PushSettings();
}

void Rigidbody::SetCollisionDetection(CollisionDetectionMode mode) {
    if (collisionDetection_ == mode) return;
    collisionDetection_ = mode;  // read by every step
}

void Rigidbody::SetUseGravity(bool use) {
    if (useGravity_ == use) return;
    useGravity_ = use;
    PushSettings();
}

void Rigidbody::SetIsKinematic(bool kinematic) {
    if (kinematic_ == kinematic) return;
    kinematic_ = kinematic;
    // Switching between kinematic and dynamic is reported as a structural change, not through
    // PushSettings as drag or gravity are.
    if (record_) detail::PhysicsWorld::Get().BodyStructureChanged(*this);
}

void Rigidbody::SetConstraints(RigidbodyConstraints constraints) {
    if (constraints_ == constraints) return;
    constraints_ = constraints;
    // Comes before the velocity lines below, which read the factors that the new constraints
    // determine.
    PushSettings();
    if (record_) {
        // Frozen axes stop at once, not only from the next push on.
        btRigidBody& body = *record_->body;
        // A factor holds 0 for a frozen axis and 1 for a free one: velocity (3, 2, 1) with factor
        // (1, 0, 1) becomes (3, 0, 1).
        body.setLinearVelocity(body.getLinearVelocity() * body.getLinearFactor());
        body.setAngularVelocity(body.getAngularVelocity() * body.getAngularFactor());
    }
}

void Rigidbody::SetFreezeRotation(bool freeze) {
    // Position freezes survive both ways. Unfreezing clears every rotation bit, including an axis
    // that was frozen singly through SetConstraints.
    SetConstraints(freeze ? constraints_ | RigidbodyConstraints::FreezeRotation
                          : constraints_ & ~RigidbodyConstraints::FreezeRotation);
}

void Rigidbody::SetInterpolation(RigidbodyInterpolation interpolation) {
    if (interpolation_ == interpolation) return;
    if (record_) {
        auto& world = detail::PhysicsWorld::Get();
        // The world's count moves just when None is left or entered; a change between two other
        // modes leaves it alone. This must run before interpolation_ is overwritten, as it
        // compares old with new.
        if (interpolation_ == RigidbodyInterpolation::None) world.CountInterpolation(1);
        if (interpolation == RigidbodyInterpolation::None) world.CountInterpolation(-1);
    }
    interpolation_ = interpolation;
}

void Rigidbody::SetMaxAngularVelocity(float radiansPerSecond) {
    // Written as a negated test so that NaN, for which `>= 0` is false, is refused along with
    // negatives.
    if (!(radiansPerSecond >= 0.f)) {
        Refuse(*this, "a negative or non-finite angular speed limit");
        return;
    }
    maxAngularVelocity_ = radiansPerSecond;
}

Vector3 Rigidbody::CenterOfMass() const {
    if (explicitCenterOfMass_) return centerOfMass_;
    if (!record_) return Vector3{};
    // The centre derived from the colliders may be out of date, so the record is brought up to
    // date before com is read. An explicit centre needs no such build.
    detail::PhysicsWorld::Get().EnsureBuilt(*record_);
    return detail::FromBt(record_->com.getOrigin());
}

void Rigidbody::SetCenterOfMass(const Vector3& local) {
    if (!Finite(local)) {
        Refuse(*this, "a non-finite centre of mass");
        return;
    }
    // The flag is tested as well as the value: after a reset, centerOfMass_ still holds the old
    // vector, and setting that same vector again must count as a change.
    if (explicitCenterOfMass_ && centerOfMass_ == local) return;
    explicitCenterOfMass_ = true;
    centerOfMass_ = local;
    if (record_) detail::PhysicsWorld::Get().BodyStructureChanged(*this);
}

void Rigidbody::ResetCenterOfMass() {
    if (!explicitCenterOfMass_) return;
    explicitCenterOfMass_ = false;
    if (record_) detail::PhysicsWorld::Get().BodyStructureChanged(*this);
}

Vector3 Rigidbody::WorldCenterOfMass() const {
    if (record_) {
        detail::PhysicsWorld::Get().EnsureBuilt(*record_);
        return detail::FromBt(record_->body->getCenterOfMassPosition());
    }
    return transform().Position() + transform().Rotation() * CenterOfMass();
}

Vector3 Rigidbody::InertiaTensor() const {
    if (!record_ || kinematic_) return Vector3{};
    detail::PhysicsWorld::Get().EnsureBuilt(*record_);
    const btVector3 inv = record_->body->getInvInertiaDiagLocal();
    // Bullet stores inverse inertia, so 0.5 comes back as 2. An inverse of 0 means the axis cannot
    // be turned; it is reported as 0 instead of dividing by zero.
    auto invert = [](btScalar v) { return v > 0.f ? 1.f / v : 0.f; };
    return Vector3{invert(inv.x()), invert(inv.y()), invert(inv.z())};
}

Vector3 Rigidbody::Velocity() const {
    return record_ ? detail::FromBt(record_->body->getLinearVelocity()) : initialVelocity_;
}

void Rigidbody::SetVelocity(const Vector3& metresPerSecond) {
    if (!Finite(metresPerSecond)) {
        Refuse(*this, "a non-finite velocity");
        return;
    }
    // Ignored without a log line, unlike non-finite input.
    if (kinematic_) return;
    if (!record_) {
        initialVelocity_ = metresPerSecond;
        return;
    }
    btRigidBody& body = *record_->body;
    // The factor keeps frozen axes at zero, and the activation that follows is needed because
    // setting a velocity does not wake a sleeping Bullet body.
    body.setLinearVelocity(detail::ToBt(metresPerSecond) * body.getLinearFactor());
    body.activate(true);
}

Vector3 Rigidbody::AngularVelocity() const {
    return record_ ? detail::FromBt(record_->body->getAngularVelocity()) : initialAngularVelocity_;
}

void Rigidbody::SetAngularVelocity(const Vector3& radiansPerSecond) {
    if (!Finite(radiansPerSecond)) {
        Refuse(*this, "a non-finite angular velocity");
        return;
    }
    if (kinematic_) return;
    if (!record_) {
        initialAngularVelocity_ = radiansPerSecond;
        return;
    }
    btRigidBody& body = *record_->body;
    body.setAngularVelocity(detail::ToBt(radiansPerSecond) * body.getAngularFactor());
    body.activate(true);
}

Vector3 Rigidbody::GetPointVelocity(const Vector3& worldPoint) const {
    if (!record_) return initialVelocity_;
    const btRigidBody& body = *record_->body;
    // Bullet wants the offset from the centre of mass, not a world point, and adds the spin's
    // share to the linear velocity: 2 rad/s at 3 m perpendicular to the axis contributes 6 m/s.
    return detail::FromBt(
        body.getVelocityInLocalPoint(detail::ToBt(worldPoint) - body.getCenterOfMassPosition()));
}

Vector3 Rigidbody::Position() const {
    if (!record_) return transform().Position();
    // Bullet's transform sits at the centre of mass; comInverse shifts it back to the object's
    // origin.
    return detail::FromBt((record_->body->getWorldTransform() * record_->comInverse).getOrigin());
}

Quaternion Rigidbody::Rotation() const {
    if (!record_) return transform().Rotation();
    return detail::FromBt(record_->body->getWorldTransform().getRotation());
}

void Rigidbody::MovePosition(const Vector3& position) {
    if (!Finite(position)) {
        Refuse(*this, "a non-finite position");
        return;
    }
    if (!record_) {
        transform().SetPosition(position);
        return;
    }
    // Position and rotation have separate flags, so one can be requested without the other. A
    // later call before the target is consumed replaces the earlier one.
    record_->movePosition = true;
    record_->moveTargetPosition = detail::ToBt(position);
}

void Rigidbody::MoveRotation(const Quaternion& rotation) {
    if (!Quaternion::IsFinite(rotation)) {
        Refuse(*this, "a non-finite rotation");
        return;
    }
    if (!record_) {
        transform().SetRotation(rotation);
        return;
    }
    record_->moveRotation = true;
    record_->moveTargetRotation = detail::ToBt(rotation.Normalized());
}

void Rigidbody::AddForce(const Vector3& force, ForceMode mode) {
    if (!Finite(force)) {
        Refuse(*this, "a non-finite force");
        return;
    }
    // Forces on a body without a record are dropped, not saved as an initial velocity is.
    if (!record_ || kinematic_) return;
    const btVector3 f = detail::ToBt(force);
    const float dt = Time::FixedDeltaTime();
    detail::BodyRecord& b = *record_;
    // Mass-dependent modes add to an impulse, the others to a velocity change, so mass need not be
    // applied here. Continuous modes are scaled by the fixed step: 10 N over 0.02 s adds 0.2 N·s.
    switch (mode) {
        case ForceMode::Force:
            b.linearImpulse += f * dt;
            break;
        case ForceMode::Impulse:
            b.linearImpulse += f;
            break;
        case ForceMode::Acceleration:
            b.linearDeltaV += f * dt;
            break;
        case ForceMode::VelocityChange:
            b.linearDeltaV += f;
            break;
    }
    detail::PhysicsWorld::Get().QueueForces(b);
}

void Rigidbody::AddRelativeForce(const Vector3& localForce, ForceMode mode) {
    // The rotation is read now, so turning the body before the next step does not redirect the
    // force.
    AddForce(Rotation() * localForce, mode);
}

void Rigidbody::AddTorque(const Vector3& torque, ForceMode mode) {
    if (!Finite(torque)) {
        Refuse(*this, "a non-finite torque");
        return;
    }
    if (!record_ || kinematic_) return;
    const btVector3 t = detail::ToBt(torque);
    const float dt = Time::FixedDeltaTime();
    detail::BodyRecord& b = *record_;
    switch (mode) {
        case ForceMode::Force:
            b.angularImpulse += t * dt;
            break;
        case ForceMode::Impulse:
            b.angularImpulse += t;
            break;
        case ForceMode::Acceleration:
            b.angularDeltaW += t * dt;
            break;
        case ForceMode::VelocityChange:
            b.angularDeltaW += t;
            break;
    }
    detail::PhysicsWorld::Get().QueueForces(b);
}

void Rigidbody::AddRelativeTorque(const Vector3& localTorque, ForceMode mode) {
    AddTorque(Rotation() * localTorque, mode);
}

void Rigidbody::AddForceAtPosition(const Vector3& force, const Vector3& worldPoint, ForceMode mode) {
    if (!Finite(force) || !Finite(worldPoint)) {
        Refuse(*this, "a non-finite force or point");
        return;
    }
    if (!record_ || kinematic_) return;
    Vector3 f = force;
    // Both halves below must use the same mass-based force. For 2 kg, an acceleration of 3 becomes
    // a force of 6, whose linear part gives 3 again.
    if (mode == ForceMode::Acceleration) {
        f = f * mass_;
        mode = ForceMode::Force;
    } else if (mode == ForceMode::VelocityChange) {
        f = f * mass_;
        mode = ForceMode::Impulse;
    }
    AddForce(f, mode);
    AddTorque(Vector3::Cross(worldPoint - WorldCenterOfMass(), f), mode);
}

void Rigidbody::AddExplosionForce(float force, const Vector3& centre, float radius, float upwardsModifier,
                                  ForceMode mode) {
    if (!Finite(force) || !Finite(centre) || !Finite(radius) || !Finite(upwardsModifier)) {
        Refuse(*this, "a non-finite explosion");
        return;
    }
    if (!record_ || kinematic_) return;
    const Vector3 com = WorldCenterOfMass();
    const float distance = Vector3::Distance(centre, com);
    float strength = force;
    if (radius > 0.f) {
        if (distance >= radius) return;
        // With force 100 and radius 10, a body 4 m away gets 60. The distance is measured from the
        // true centre; the upwards modifier bends the direction alone.
        strength = force * (1.f - distance / radius);
    }
    Vector3 direction = com - (centre - Vector3{0.f, upwardsModifier, 0.f});
    // Guards against normalising a vector of almost no length, when the body sits on the shifted
    // centre.
    direction = direction.SqrMagnitude() > 1e-12f ? direction.Normalized() : Vector3::Up();
    AddForce(direction * strength, mode);
}

bool Rigidbody::IsSleeping() const {
    return record_ && !kinematic_ && !record_->body->isActive();
}

void Rigidbody::Sleep() {
    if (!record_ || kinematic_) return;
    btRigidBody& body = *record_->body;
    // Velocities are cleared first so the body does not resume its old motion on waking.
    body.setLinearVelocity(btVector3(0, 0, 0));
    body.setAngularVelocity(btVector3(0, 0, 0));
    body.forceActivationState(ISLAND_SLEEPING);
}

void Rigidbody::WakeUp() {
    if (!record_ || kinematic_) return;
    // Forcing overrides whatever activation state is set, which a plain state change may not;
    // activate then also restarts Bullet's idle timer, so the body does not doze off again at
    // once.
    record_->body->forceActivationState(ACTIVE_TAG);
    record_->body->activate(true);
}

}  // namespace engine
