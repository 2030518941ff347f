#pragma once
// GrenadeThrower: the bot's hand for grenades. The fighter brain asks it to throw at a threat
// (RequestThrowAt); it agrees when it can make a grenade, the motor is alive, the cooldown is over
// and the threat is between settings.minRange and settings.maxRange. An agreed throw raises
// ThrowRequested with the target point and, while settings.throwLocally is set, throws at once.
// A game that shows the throw on every copy clears throwLocally, sends the point to them and
// calls ThrowAt there.
//
// ThrowAt makes a grenade with makeGrenade (an object with a Grenade and a dynamic Rigidbody),
// puts it in the hand and throws it at settings.launchAngle with the speed that lands it on the
// point under the world's gravity (LaunchVelocity, no drag), then raises Thrown.

#include <functional>
#include <optional>

#include "platform/aikit/character/CharacterTunables.h"
#include "platform/engine/core/Component.h"
#include "platform/engine/core/Delegate.h"
#include "platform/engine/core/Ref.h"
#include "platform/engine/math/Vector3.h"

namespace engine {
class GameObject;
}

namespace aikit {

class Grenade;
class Motor;

class GrenadeThrower : public engine::Component {
public:
    GrenadeThrowerTunables settings;
    // Makes one grenade object; null: nothing to throw.
    std::function<engine::GameObject*()> makeGrenade;

    engine::Event<const engine::Vector3&> ThrowRequested;
    engine::Event<Grenade&> Thrown;

    // The velocity that carries a body from `from` to `to` leaving at `angleDegrees` above the
    // horizon under `gravity` (a downward vector), without drag; none when no speed does (the
    // target too high for the angle, straight up or down, or no gravity).
    static std::optional<engine::Vector3> LaunchVelocity(const engine::Vector3& from, const engine::Vector3& to,
                                                         float angleDegrees, const engine::Vector3& gravity);

    // Where the grenade leaves from, facing `target`.
    engine::Vector3 HandPosition(const engine::Vector3& target) const;
    bool InRange(const engine::Vector3& target) const;
    // Able to throw now: something to make, a live motor (if any) and the cooldown over.
    bool Ready() const;
    // The AI's request; returns whether the throw was agreed (see above).
    bool RequestThrowAt(const engine::Vector3& target);
    // Makes and throws a grenade at `target`; null when there is nothing to make or no throw
    // reaches it.
    Grenade* ThrowAt(const engine::Vector3& target);
    int Throws() const { return throws_; }

    void Awake() override;

private:
    engine::Ref<Motor> motor_;
    double readyAt_ = 0.0;
    int throws_ = 0;
};

}  // namespace aikit
