#pragma once
// Motor: the character's body as the AI drives it: locomotion (through a Locomotion component on
// the same object), turning, crouching, cover, the fire input and death.
//
// Firing goes in two steps so that a networked game can put its call in between:
// RequestFire() is the AI pulling the trigger; it raises FireRequested and, while `fireLocally`
// is set, sets the fire input at once. SetFireInput(true) arms one shot that the motor's next
// Update hands to its Gun (which keeps its own rate of fire). A game that sends the input to
// every copy clears `fireLocally`, hooks FireRequested and calls SetFireInput from its handler.
//
// Die() is final: the body stops, the fire input is dropped and ignored from then on, the Actor
// on the object (if any) is marked dead.

#include <cstdint>

#include "platform/aikit/character/CharacterTunables.h"
#include "platform/engine/core/Component.h"
#include "platform/engine/core/Delegate.h"
#include "platform/engine/core/Ref.h"
#include "platform/engine/math/Vector3.h"

namespace aikit {

class Gun;
class Locomotion;

class Motor : public engine::Component {
public:
    MotorTunables settings;
    // See the header comment; a networked game clears it.
    bool fireLocally = true;

    // The AI pulled the trigger (raised before the local input is set).
    engine::Event<> FireRequested;
    // Raised once by Die().
    engine::Event<> Dying;

    // Locomotion state.
    bool IsMoving() const;
    bool IsCrouched() const { return crouched_; }
    bool IsInCover() const { return inCover_; }
    bool IsDead() const { return dead_; }
    // Ignored once dead.
    void SetCrouched(bool crouched);
    void SetInCover(bool inCover);

    // Walks to a world position at settings.moveSpeed; ignored once dead or without a locomotion.
    void MoveTo(const engine::Vector3& destination);
    void StopMoving();
    // Metres left to the destination; 0 when standing.
    float RemainingDistance() const;
    bool HasArrived() const;

    // Turns the body (about Y, at settings.turnSpeed) to face along `direction`; only its
    // horizontal part counts. A zero direction keeps the current heading.
    void SetLookDirection(const engine::Vector3& direction);
    // Whether the body faces within `toleranceDegrees` of the horizontal part of `direction`.
    bool IsFacing(const engine::Vector3& direction, float toleranceDegrees) const;
    // Points the gun's muzzle along `direction` at once (the arms follow faster than the body).
    void AimWeapon(const engine::Vector3& direction);

    void RequestFire();
    void SetFireInput(bool fire);
    bool FireInput() const { return fireInput_; }

    void Die();

    // The gun fired by the fire input: the first one on the object or below unless set.
    Gun* GetGun() const;
    void SetGun(Gun* gun);
    // The Locomotion component of the object; null when it has none.
    Locomotion* GetLocomotion() const;
    // `locomotion` must be a component that implements Locomotion; others are refused.
    void SetLocomotion(engine::Component* locomotion);

    void Awake() override;
    void Update() override;

private:
    engine::Ref<engine::Component> locomotion_;
    engine::Ref<Gun> gun_;
    engine::Vector3 lookDirection_;
    bool hasLookDirection_ = false;
    bool moving_ = false;
    bool crouched_ = false;
    bool inCover_ = false;
    bool dead_ = false;
    bool fireInput_ = false;
};

}  // namespace aikit
