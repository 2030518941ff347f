/*
 * Turns a brain's requests into movement, heading and shots. MoveTo passes its destination
 * straight to the Locomotion, while the look direction and fire input are stored until Update
 * turns the body and fires. The Locomotion and gun are held as Refs and checked at each use, so
 * either may disappear. Once dead_ is set, Update does nothing and new moves, stance changes and
 * shots are refused.
 */
#include "platform/aikit/character/Motor.h"

#include <cmath>

#include "platform/aikit/character/Actor.h"
#include "platform/aikit/character/Gun.h"
#include "platform/aikit/character/Locomotion.h"
#include "platform/engine/core/GameObject.h"
#include "platform/engine/core/Time.h"
#include "platform/engine/core/Transform.h"
#include "platform/engine/math/Quaternion.h"
#include "platform/engine/system/Log.h"

namespace aikit {
namespace {

// Horizontal unit heading: (3, 5, 4) becomes (0.6, 0, 0.8). A vertical vector gives zero, which
// callers test for.
engine::Vector3 Flat(const engine::Vector3& v) {
    return engine::Vector3{v.x, 0.f, v.z}.Normalized();
}

}  // namespace

void Motor::Awake() {
    if (!locomotion_) {
        for (const auto& c : gameObject().Components()) {
            // Locomotion is not a Component, so the cast finds it by interface. The Component is
            // what gets stored, and GetLocomotion casts it again.
            if (c->IsAlive() && dynamic_cast<Locomotion*>(c.get())) {
                locomotion_ = c.get();
                break;
            }
        }
    }
    if (!gun_) gun_ = GetComponentInChildren<Gun>(true);
}

Locomotion* Motor::GetLocomotion() const {
    return dynamic_cast<Locomotion*>(locomotion_.Get());
}

void Motor::SetLocomotion(engine::Component* locomotion) {
    if (locomotion && !dynamic_cast<Locomotion*>(locomotion)) {
        engine::Log::Error("Motor: '" + locomotion->gameObject().Name() + "' has no Locomotion; unchanged");
        return;
    }
    locomotion_ = locomotion;
}

Gun* Motor::GetGun() const {
    return gun_.Get();
}

void Motor::SetGun(Gun* gun) {
    gun_ = gun;
}

bool Motor::IsMoving() const {
    const Locomotion* l = GetLocomotion();
    return !dead_ && moving_ && l && !l->HasArrived();
}

void Motor::SetCrouched(bool crouched) {
    if (!dead_) crouched_ = crouched;
}

void Motor::SetInCover(bool inCover) {
    if (!dead_) inCover_ = inCover;
}

void Motor::MoveTo(const engine::Vector3& destination) {
    Locomotion* l = GetLocomotion();
    if (dead_ || !l || !destination.IsFinite()) return;
    // Speed and stopping distance go first because a Locomotion may judge arrival while taking the
    // destination, as NavAgent does.
    l->SetSpeed(settings.moveSpeed);
    l->SetStoppingDistance(settings.stoppingDistance);
    l->SetDestination(destination);
    moving_ = true;
    inCover_ = false;
}

void Motor::StopMoving() {
    if (Locomotion* l = GetLocomotion()) l->Stop();
    moving_ = false;
}

float Motor::RemainingDistance() const {
    const Locomotion* l = GetLocomotion();
    return l && moving_ ? l->RemainingDistance() : 0.f;
}

bool Motor::HasArrived() const {
    const Locomotion* l = GetLocomotion();
    return !moving_ || !l || l->HasArrived();
}

void Motor::SetLookDirection(const engine::Vector3& direction) {
    const engine::Vector3 flat = Flat(direction);
    if (flat == engine::Vector3::Zero() || !flat.IsFinite()) return;
    lookDirection_ = flat;
    hasLookDirection_ = true;
}

bool Motor::IsFacing(const engine::Vector3& direction, float toleranceDegrees) const {
    const engine::Vector3 flat = Flat(direction);
    // A zero or straight vertical direction has no heading, so there is nothing left to turn
    // towards.
    if (flat == engine::Vector3::Zero()) return true;
    return engine::Vector3::Angle(Flat(transform().Forward()), flat) <= toleranceDegrees;
}

void Motor::AimWeapon(const engine::Vector3& direction) {
    Gun* gun = gun_.Get();
    if (dead_ || !gun) return;
    gun->AimAlong(direction);
}

void Motor::RequestFire() {
    if (dead_) return;
    // A FireRequested handler may destroy this motor, so self is checked before fireLocally is
    // read. If a handler calls Die() instead, SetFireInput leaves the input off.
    engine::Ref<Motor> self(this);
    FireRequested.Invoke();
    if (self && fireLocally) SetFireInput(true);
}

void Motor::SetFireInput(bool fire) {
    fireInput_ = fire && !dead_;
}

void Motor::Die() {
    if (dead_) return;
    StopMoving();
    fireInput_ = false;
    crouched_ = false;
    inCover_ = false;
    hasLookDirection_ = false;
    // Set before the Actor and Dying callbacks run, so a nested Die() returns at once.
    dead_ = true;
    engine::Ref<Motor> self(this);
    if (Actor* actor = GetComponent<Actor>()) actor->SetAlive(false);
    if (self) Dying.Invoke();
}

void Motor::Update() {
    if (dead_) return;
    if (hasLookDirection_) {
        const engine::Quaternion want = engine::Quaternion::LookRotation(lookDirection_);
        const engine::Quaternion now = transform().Rotation();
        transform().SetRotation(
            engine::Quaternion::RotateTowards(now, want, settings.turnSpeed * engine::Time::DeltaTime()));
    }
    if (moving_) {
        const Locomotion* l = GetLocomotion();
        if (!l || l->HasArrived()) moving_ = false;
    }
    if (fireInput_) {
        // Cleared whether or not there is a gun, so a request doesn't wait for one. Two requests
        // before the same Update give one shot.
        fireInput_ = false;
        if (Gun* gun = gun_.Get()) gun->Fire();
    }
}

}  // namespace aikit
