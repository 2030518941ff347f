#pragma once
// FixedJoint: locks the Rigidbody on its object to another body, keeping the relative placement
// the two had when the joint was attached (SetConnectedBody, or enabling the joint), so nothing
// jumps. A null connected body holds nothing. The joint breaks when the force or torque it needs
// to hold exceeds the limits: it then stops holding, IsBroken() turns true and jointBreak is
// raised once; attaching again (SetConnectedBody) mends it.

#include "platform/engine/core/Component.h"
#include "platform/engine/core/Delegate.h"
#include "platform/engine/core/Ref.h"
#include "platform/engine/math/Vector3.h"

namespace engine {

class Rigidbody;

namespace detail {
class PhysicsWorld;
struct JointRecord;
}  // namespace detail

class FixedJoint final : public Component {
public:
    FixedJoint();
    ~FixedJoint() override;

    Rigidbody* ConnectedBody() const { return connected_.Get(); }
    // Attaches to `body` now (null: releases). The body must not be this object's own.
    void SetConnectedBody(Rigidbody* body);

    // Limits in newtons and newton-metres; infinity (the default) never breaks.
    float BreakForce() const { return breakForce_; }
    void SetBreakForce(float newtons);
    float BreakTorque() const { return breakTorque_; }
    void SetBreakTorque(float newtonMetres);

    // Whether the two joined bodies still collide with each other (default false).
    bool EnableCollision() const { return enableCollision_; }
    void SetEnableCollision(bool enable);

    bool IsBroken() const { return broken_; }
    // Force (N) and torque (N*m) the joint applied to this body in the last step.
    Vector3 CurrentForce() const { return currentForce_; }
    Vector3 CurrentTorque() const { return currentTorque_; }

    // Raised once when the joint breaks, with the force magnitude (N) that broke it.
    Event<float> jointBreak;

    void OnEnable() override;
    void OnDisable() override;

private:
    friend class detail::PhysicsWorld;

    Ref<Rigidbody> connected_;
    float breakForce_;
    float breakTorque_;
    bool enableCollision_ = false;
    bool broken_ = false;
    Vector3 currentForce_{};
    Vector3 currentTorque_{};
    detail::JointRecord* record_ = nullptr;
};

}  // namespace engine
