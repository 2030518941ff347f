/*
 * Validates joint settings, stores them and passes attachment changes to PhysicsWorld, which keeps
 * the JointRecord and, as a friend, can reach the private fields. A non-null record_ marks a joint
 * the world knows: setters call the world only then, and otherwise the stored values wait for
 * OnEnable.
 */
#include "platform/engine/physics/FixedJoint.h"

#include <cmath>
#include <limits>

#include "platform/engine/core/GameObject.h"
#include "platform/engine/physics/PhysicsWorld.h"
#include "platform/engine/physics/Rigidbody.h"
#include "platform/engine/physics/ShapeMath.h"

namespace engine {

FixedJoint::FixedJoint()
    : breakForce_(std::numeric_limits<float>::infinity()),
      breakTorque_(std::numeric_limits<float>::infinity()) {}

// TryGet is used here and in OnDisable because the world may already be gone at teardown; Get
// would assume it exists.
FixedJoint::~FixedJoint() {
    if (record_) {
        if (auto* world = detail::PhysicsWorld::TryGet()) world->RemoveJoint(*this);
    }
}

void FixedJoint::OnEnable() {
    detail::PhysicsWorld::Get().AddJoint(*this);
}

void FixedJoint::OnDisable() {
    if (auto* world = detail::PhysicsWorld::TryGet()) world->RemoveJoint(*this);
}

// A refused body leaves the existing connection and broken state as they were. Null is accepted
// and clears the broken state too.
void FixedJoint::SetConnectedBody(Rigidbody* body) {
    if (body && &body->gameObject() == &gameObject()) {
        detail::RefuseValue(*this, "FixedJoint", "its own object's body as the connected body");
        return;
    }
    connected_ = body;
    broken_ = false;
    currentForce_ = currentTorque_ = Vector3{};
    if (record_) detail::PhysicsWorld::Get().AttachJoint(*this);
}

// Zero and infinity both pass; NaN needs its own test because it compares false with 0.
void FixedJoint::SetBreakForce(float newtons) {
    if (std::isnan(newtons) || newtons < 0.f) {
        detail::RefuseValue(*this, "FixedJoint", "a negative break force");
        return;
    }
    breakForce_ = newtons;
}

void FixedJoint::SetBreakTorque(float newtonMetres) {
    if (std::isnan(newtonMetres) || newtonMetres < 0.f) {
        detail::RefuseValue(*this, "FixedJoint", "a negative break torque");
        return;
    }
    breakTorque_ = newtonMetres;
}

void FixedJoint::SetEnableCollision(bool enable) {
    if (enable == enableCollision_) return;
    enableCollision_ = enable;
    if (record_) detail::PhysicsWorld::Get().RefreshJoint(*this);
}

}  // namespace engine
