/*
 * Decides on and performs ballistic throws. RequestThrowAt checks readiness, range and that an arc
 * exists, starts the cooldown, announces the target and, when throwing locally, calls ThrowAt.
 * ThrowAt checks neither range nor cooldown, so it can be called directly for a throw agreed
 * elsewhere. Both use HandPosition for the release point and LaunchVelocity for the arc.
 */
#include "platform/aikit/character/GrenadeThrower.h"

#include <cmath>
#include <numbers>

#include "platform/aikit/character/Grenade.h"
#include "platform/aikit/character/Motor.h"
#include "platform/engine/core/GameObject.h"
#include "platform/engine/core/Time.h"
#include "platform/engine/core/Transform.h"
#include "platform/engine/physics/Physics.h"

namespace aikit {
namespace {

constexpr float kMinHorizontal = 0.05f;  // metres: a throw straight up or down has no angle

engine::Vector3 Flat(const engine::Vector3& v) { return {v.x, 0.f, v.z}; }

}  // namespace

std::optional<engine::Vector3> GrenadeThrower::LaunchVelocity(const engine::Vector3& from, const engine::Vector3& to,
                                                              float angleDegrees, const engine::Vector3& gravity) {
    const float g = gravity.Magnitude();
    if (!(g > 0.f) || !from.IsFinite() || !to.IsFinite() || !std::isfinite(angleDegrees)) return std::nullopt;
    // Up comes from gravity rather than the y axis, so the split into height and distance holds
    // for gravity in any direction.
    const engine::Vector3 up = gravity * (-1.f / g);
    const engine::Vector3 d = to - from;
    const float height = engine::Vector3::Dot(d, up);
    const engine::Vector3 across = d - up * height;
    const float distance = across.Magnitude();
    const float angle = angleDegrees * std::numbers::pi_v<float> / 180.f;
    const float cosA = std::cos(angle);
    const float sinA = std::sin(angle);
    if (distance < kMinHorizontal || !(cosA > 1e-3f)) return std::nullopt;
    // Flight time t = distance / (v cos a); height = v sin a t - g t^2 / 2.
    const float rise = distance * sinA / cosA - height;
    if (!(rise > 0.f)) return std::nullopt;
    // For a level target 10 m away at 45 degrees with gravity 10, rise is 10 and the speed is
    // sqrt(1000 / 10) = 10 m/s.
    const float speed = std::sqrt(g * distance * distance / (2.f * cosA * cosA * rise));
    if (!std::isfinite(speed)) return std::nullopt;
    return (across * (1.f / distance) * cosA + up * sinA) * speed;
}

void GrenadeThrower::Awake() { motor_ = GetComponent<Motor>(); }

engine::Vector3 GrenadeThrower::HandPosition(const engine::Vector3& target) const {
    const engine::Vector3 feet = transform().Position();
    engine::Vector3 facing = Flat(target - feet);
    // A target straight above or below the feet gives no horizontal direction, so the object's own
    // forward is used.
    facing = facing.SqrMagnitude() > 1e-6f ? facing.Normalized() : Flat(transform().Forward()).Normalized();
    return feet + engine::Vector3{0.f, settings.handHeight, 0.f} + facing * settings.handForward;
}

bool GrenadeThrower::InRange(const engine::Vector3& target) const {
    if (!target.IsFinite()) return false;
    // Only horizontal distance counts here; height is judged by LaunchVelocity.
    const float distance = Flat(target - transform().Position()).Magnitude();
    return distance >= settings.minRange && distance <= settings.maxRange;
}

bool GrenadeThrower::Ready() const {
    if (!makeGrenade) return false;
    if (const Motor* motor = motor_.Get(); motor && motor->IsDead()) return false;
    return engine::Time::GameTime() >= readyAt_;
}

bool GrenadeThrower::RequestThrowAt(const engine::Vector3& target) {
    if (!Ready() || !InRange(target)) return false;
    // Solved before the cooldown starts, so an unreachable target does not use up the wait.
    if (!LaunchVelocity(HandPosition(target), target, settings.launchAngle, engine::Physics::Gravity())) return false;
    // Set before the event, so with a positive cooldown a subscriber that requests another throw
    // is refused.
    readyAt_ = engine::Time::GameTime() + settings.cooldown;
    engine::Ref<GrenadeThrower> self(this);
    ThrowRequested.Invoke(target);
    if (self && settings.throwLocally) ThrowAt(target);
    return true;
}

Grenade* GrenadeThrower::ThrowAt(const engine::Vector3& target) {
    if (!makeGrenade) return nullptr;
    const engine::Vector3 hand = HandPosition(target);
    const auto velocity = LaunchVelocity(hand, target, settings.launchAngle, engine::Physics::Gravity());
    if (!velocity) return nullptr;
    // Made only once the arc is known, so a failed solution leaves no object behind.
    engine::GameObject* object = makeGrenade();
    Grenade* grenade = object ? object->GetComponent<Grenade>() : nullptr;
    if (!grenade) {
        if (object) engine::Destroy(object);
        return nullptr;
    }
    object->transform().SetPosition(hand);
    grenade->Throw(*velocity);
    ++throws_;
    // A subscriber may destroy the grenade during Thrown; the weak reference then yields null
    // instead of a dangling pointer.
    engine::Ref<Grenade> thrown(grenade);
    Thrown.Invoke(*grenade);
    return thrown.Get();
}

}  // namespace aikit
