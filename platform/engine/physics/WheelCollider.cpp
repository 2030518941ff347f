/*
 * Stores the settings and inputs of a wheel and, in PhysicsWorld::StepWheels, turns them into
 * forces on the car's body. A step first counts the body's live wheels, then casts their ground
 * rays, and last uses both counts to work out load, grip and spin. Results stay in the wheel,
 * where GetGroundHit and GetWorldPose read them. Forces go through applyForce, which adds them up
 * for Bullet's next integration, so StepWheels has to run before it.
 */
#include "platform/engine/physics/WheelCollider.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/engine/core/GameObject.h"
#include "platform/engine/physics/Collider.h"
#include "platform/engine/physics/PhysicsTunables.h"
#include "platform/engine/physics/PhysicsWorld.h"
#include "platform/engine/physics/Rigidbody.h"
#include "platform/engine/physics/ShapeMath.h"

namespace engine {

float WheelFrictionCurve::Evaluate(float slipSpeed) const {
    const float slip = std::fabs(slipSpeed);
    if (slip <= extremumSlip) return extremumValue;
    // Below this line the slip lies strictly between the two limits, so the divisor is positive.
    // With the default curve a slip of 0.6 gives t = 0.5 and a grip of 0.75.
    if (slip >= asymptoteSlip || asymptoteSlip <= extremumSlip) return asymptoteValue;
    const float t = (slip - extremumSlip) / (asymptoteSlip - extremumSlip);
    return extremumValue + (asymptoteValue - extremumValue) * t;
}

WheelCollider::WheelCollider() {
    // Tyres hold sideways a little less once they slide than they do forwards.
    sidewaysFriction_ = WheelFrictionCurve{0.2f, 1.f, 0.5f, 0.75f, 1.f};
}

// A body's wheel list holds plain pointers, so a wheel that is still registered has to leave it
// before it dies.
WheelCollider::~WheelCollider() {
    if (registered_) {
        if (auto* world = detail::PhysicsWorld::TryGet()) world->RemoveWheel(*this);
    }
}

void WheelCollider::OnEnable() {
    detail::PhysicsWorld::Get().AddWheel(*this);
}

void WheelCollider::OnDisable() {
    if (auto* world = detail::PhysicsWorld::TryGet()) world->RemoveWheel(*this);
    // GetGroundHit then reports no contact, and GetWorldPose hangs the wheel at full travel.
    grounded_ = false;
}

namespace {
bool NonNegative(float v) {
    return std::isfinite(v) && v >= 0.f;
}
}  // namespace

void WheelCollider::SetRadius(float metres) {
    if (!NonNegative(metres)) return detail::RefuseValue(*this, "WheelCollider", "a negative radius");
    radius_ = metres;
}

void WheelCollider::SetSuspensionDistance(float metres) {
    if (!NonNegative(metres))
        return detail::RefuseValue(*this, "WheelCollider", "a negative suspension distance");
    suspensionDistance_ = metres;
}

void WheelCollider::SetSuspensionSpring(const JointSpring& spring) {
    if (!NonNegative(spring.spring) || !NonNegative(spring.damper) || !std::isfinite(spring.targetPosition)) {
        return detail::RefuseValue(*this, "WheelCollider", "a negative spring or damper");
    }
    spring_ = spring;
    spring_.targetPosition = std::clamp(spring.targetPosition, 0.f, 1.f);
}

void WheelCollider::SetWheelMass(float kilograms) {
    // Zero is refused too, since StepWheels divides by an inertia made from this mass.
    if (!(kilograms > 0.f) || !std::isfinite(kilograms)) {
        return detail::RefuseValue(*this, "WheelCollider", "a wheel mass that is not positive");
    }
    wheelMass_ = kilograms;
}

void WheelCollider::SetWheelDampingRate(float rate) {
    if (!NonNegative(rate)) return detail::RefuseValue(*this, "WheelCollider", "a negative damping rate");
    dampingRate_ = rate;
}

void WheelCollider::SetMotorTorque(float newtonMetres) {
    if (!std::isfinite(newtonMetres))
        return detail::RefuseValue(*this, "WheelCollider", "a non-finite motor torque");
    if (motorTorque_ == newtonMetres) return;
    motorTorque_ = newtonMetres;
    WakeBody();
}

void WheelCollider::SetBrakeTorque(float newtonMetres) {
    if (!NonNegative(newtonMetres))
        return detail::RefuseValue(*this, "WheelCollider", "a negative brake torque");
    // Rewriting the same value each frame does not wake the body, so a parked car can stay asleep.
    if (brakeTorque_ == newtonMetres) return;
    brakeTorque_ = newtonMetres;
    WakeBody();
}

void WheelCollider::SetSteerAngle(float degrees) {
    if (!std::isfinite(degrees))
        return detail::RefuseValue(*this, "WheelCollider", "a non-finite steer angle");
    if (steerAngle_ == degrees) return;
    steerAngle_ = degrees;
    WakeBody();
}

bool WheelCollider::GetGroundHit(WheelHit& hit) const {
    if (!grounded_) return false;
    hit = hit_;
    return true;
}

void WheelCollider::GetWorldPose(Vector3& position, Quaternion& rotation) const {
    const Transform& t = transform();
    const Vector3 up = t.Up();
    const float drop = grounded_ ? std::max(0.f, suspensionDistance_ - compression_) : suspensionDistance_;
    position = t.TransformPoint(center_) - up * drop;
    // Read from the right: the wheel spins about its axle, then steers, then takes the object's
    // rotation. Swapped, a steered wheel would spin about the unsteered axle.
    rotation = t.Rotation() * Quaternion::AngleAxis(steerAngle_, Vector3::Up()) *
               Quaternion::AngleAxis(spinAngle_, Vector3::Right());
}

Rigidbody* WheelCollider::AttachedRigidbody() const {
    return body_ ? body_->component : nullptr;
}

void WheelCollider::WakeBody() {
    if (body_ && !body_->kinematic && body_->inWorld) body_->body->activate(true);
}

namespace detail {

// Needs a record with both component and Bullet body set, and dt above zero, since the contact
// requests divide by it.
void PhysicsWorld::StepWheels(BodyRecord& b, float dt) {
    Rigidbody& rb = *b.component;
    btRigidBody& body = *b.body;
    int count = 0;
    bool driven = false;
    for (const WheelCollider* w : b.wheels) {
        if (!w->IsAlive()) continue;
        ++count;
        driven = driven || w->motorTorque_ != 0.f;
    }
    if (count == 0) return;
    // Has to come before isActive is read below, or a sleeping car would ignore its motor.
    if (driven && !b.kinematic) body.activate(true);

    const float mass = rb.mass_;
    const Vector3 g = rb.useGravity_ ? gravity_ : Vector3{};
    QueryFilter filter;
    filter.triggers = false;
    // Without this, a ray that starts inside the car's own colliders could hit the car.
    filter.exclude = &b;

    // Ground under every wheel first: the load is shared among the wheels that touch.
    int grounded = 0;
    for (WheelCollider* w : b.wheels) {
        if (!w->IsAlive()) continue;
        w->sprungMass_ = mass / static_cast<float>(count);
        const Transform& wt = w->transform();
        const Vector3 up = wt.Up();
        const Vector3 origin = wt.TransformPoint(w->center_);
        const float length = w->suspensionDistance_ + w->radius_;
        filter.mask = LayerMask(wt.gameObject().Layer());
        RaycastHit hit;
        // Travel 0.3 and radius 0.5 make a ray of 0.8 m: ground at 0.6 gives compression 0.2, and
        // ground at 0.4 gives 0.4, which is past full travel.
        w->grounded_ = length > 0.f && RaycastClosest(ToBt(origin), ToBt(origin - up * length), filter, hit);
        if (w->grounded_) {
            // A sleeping car keeps the forces of its last awake step.
            w->compression_ = length - hit.distance;
            w->hit_.point = hit.point;
            w->hit_.normal = hit.normal;
            w->hit_.collider = hit.collider;
            ++grounded;
        } else {
            w->compression_ = 0.f;
            w->hit_ = WheelHit{};
        }
    }

    const bool simulate = !b.kinematic && body.isActive();
    // sprungMass_ divides the mass by all live wheels, this by those on the ground: 1200 kg on
    // four wheels with three touching gives 300 and 400.
    const float share = grounded > 0 ? mass / static_cast<float>(grounded) : 0.f;
    const float gravity = g.Magnitude();
    const btVector3 com = body.getCenterOfMassPosition();
    for (WheelCollider* w : b.wheels) {
        if (!w->IsAlive()) continue;
        // A radius of 0 is allowed, but torque is divided by r below.
        const float r = std::max(w->radius_, PhysicsTunables::kMinShapeSize);
        const float inertia = PhysicsTunables::kWheelInertiaFactor * w->wheelMass_ * r * r;
        if (!w->grounded_ || !simulate) {
            // Free wheel: the motor spins it, the brake and the bearing damping slow it.
            float spin = w->angularVelocity_ + w->motorTorque_ / inertia * dt;
            spin -= spin * std::min(1.f, w->dampingRate_ / inertia * dt);
            const float brake = w->brakeTorque_ / inertia * dt;
            // A brake takes away no more than the spin there is: with a brake of 5, a spin of 3
            // becomes 0 and -8 becomes -3.
            spin = std::fabs(spin) <= brake ? 0.f : spin - std::copysign(brake, spin);
            w->angularVelocity_ = simulate || !w->grounded_ ? spin : 0.f;
        } else {
            const Transform& wt = w->transform();
            const Vector3 up = wt.Up();
            const Vector3 p = w->hit_.point;
            const Vector3 n = w->hit_.normal;
            Vector3 relative = FromBt(body.getVelocityInLocalPoint(ToBt(p) - com));
            Rigidbody* groundBody = w->hit_.collider ? w->hit_.collider->AttachedRigidbody() : nullptr;
            // Measured against moving ground, so that the tyres hold a car to a platform instead
            // of to the world.
            if (groundBody) relative = relative - groundBody->GetPointVelocity(p);

            // Suspension.
            const JointSpring& s = w->spring_;
            const float travel = w->suspensionDistance_;
            const float compressionSpeed = -Vector3::Dot(relative, up);
            // For 300 kg at gravity 10, the default spring, travel 0.3 and compression 0.2 this is
            // 3000 + 35000 * 0.05 = 4750 N when nothing moves.
            float load = w->sprungMass_ * gravity + s.spring * (w->compression_ - s.targetPosition * travel) +
                         s.damper * compressionSpeed;
            if (w->compression_ > travel) {
                load += s.spring * PhysicsTunables::kWheelBumpStopFactor * (w->compression_ - travel);
            }
            // A fast rebound can make the damper term outweigh the rest; the ground pushes but
            // cannot pull, and a load of zero also leaves no grip.
            load = std::max(load, 0.f);

            // Tyre frame on the ground.
            const Vector3 heading = Quaternion::AngleAxis(w->steerAngle_, up) * wt.Forward();
            const Vector3 forward = Vector3::ProjectOnPlane(heading, n).Normalized();
            const Vector3 right = Vector3::Cross(n, forward).Normalized();
            const float vLong = Vector3::Dot(relative, forward);
            const float vLat = Vector3::Dot(relative, right);

            // What would hold the contact still this step (gravity included, so that a held
            // brake does not creep down a slope), shared among the grounded wheels.
            const float latRequest = -(vLat / dt + Vector3::Dot(g, right)) * share;
            const float motor = w->motorTorque_ / r;
            float longRequest = motor;
            if (w->brakeTorque_ > 0.f) {
                const float stop = -(vLong / dt + Vector3::Dot(g, forward)) * share;
                const float brakeMax = w->brakeTorque_ / r;
                // The brake moves the motor force towards the stopping force by at most brakeMax.
                // Motor 500 and stop -300 give -300 with a brakeMax of 1000, and 100 with one of
                // 400, so braking does not throw the car backwards.
                longRequest = motor + std::clamp(stop - motor, -brakeMax, brakeMax);
            }

            // Grip: stick within the static grip ellipse, else slide with the curve's grip.
            const WheelFrictionCurve& fc = w->forwardFriction_;
            const WheelFrictionCurve& sc = w->sidewaysFriction_;
            const float capLong = fc.extremumValue * fc.stiffness * load;
            const float capLat = sc.extremumValue * sc.stiffness * load;
            auto ratio = [](float request, float cap) {
                // An unloaded tyre has no grip: a request then counts as far over the limit
                // instead of dividing by zero, and no request counts as within it.
                if (cap > 1e-6f) return request / cap;
                return request == 0.f ? 0.f : std::copysign(1e6f, request);
            };
            const float ux = ratio(longRequest, capLong);
            const float uy = ratio(latRequest, capLat);
            // Ratios of 0.6 and 0.8 give 1, just held; 0.9 and 1.2 give 1.5, which slides with the
            // grip split 0.6 to 0.8.
            const float u = std::hypot(ux, uy);
            float longForce = longRequest;
            float latForce = latRequest;
            w->sliding_ = u > 1.f;
            if (w->sliding_) {
                const float slipSpeed = std::hypot(vLat, w->angularVelocity_ * r - vLong);
                longForce = ux / u * fc.Evaluate(slipSpeed) * fc.stiffness * load;
                latForce = uy / u * sc.Evaluate(slipSpeed) * sc.stiffness * load;
                // The wheel turns under motor and brake against the ground's reaction.
                float spin = w->angularVelocity_ + (w->motorTorque_ - longForce * r) / inertia * dt;
                const float brake = w->brakeTorque_ / inertia * dt;
                spin = std::fabs(spin) <= brake ? 0.f : spin - std::copysign(brake, spin);
                w->angularVelocity_ = spin;
            } else {
                w->angularVelocity_ = vLong / r;  // rolling without slip
            }

            const Vector3 suspension = up * load;
            const Vector3 tyre = forward * longForce + right * latForce;
            const Vector3 at = p + up * w->forceAppPointDistance_;
            body.applyForce(ToBt(suspension), ToBt(p) - com);
            body.applyForce(ToBt(tyre), ToBt(at) - com);
            // Ground that is itself a dynamic body gets the opposite forces at the same points and
            // is woken, so a car can push what it drives on.
            if (groundBody && groundBody->record_ && !groundBody->record_->kinematic) {
                btRigidBody& ground = *groundBody->record_->body;
                ground.applyForce(ToBt(-suspension), ToBt(p) - ground.getCenterOfMassPosition());
                ground.applyForce(ToBt(-tyre), ToBt(at) - ground.getCenterOfMassPosition());
                ground.activate(true);
            }
            w->hit_.force = load;
            w->hit_.forwardDir = forward;
            w->hit_.sidewaysDir = right;
            w->hit_.forwardSlip = w->angularVelocity_ * r - vLong;
            w->hit_.sidewaysSlip = vLat;
        }
        w->rpm_ = w->angularVelocity_ * 60.f / (2.f * std::numbers::pi_v<float>);
        // Wrapping keeps the angle small enough for float precision on long drives; fmod keeps the
        // sign, so 350 + 20 gives 10 and -350 - 20 gives -10.
        w->spinAngle_ =
            std::fmod(w->spinAngle_ + w->angularVelocity_ * dt * 180.f / std::numbers::pi_v<float>, 360.f);
    }
}

}  // namespace detail

}  // namespace engine
