#pragma once
// What the character's controller reads from the parts of the same character that sit above it in
// the layer order (its life and its weapons, in the combat folder). Those components implement
// these interfaces; the controller finds them on its own object.

#include "platform/engine/core/Delegate.h"

namespace game {

class CharacterLife {
public:
    virtual bool IsDead() const = 0;
    // Raised once per copy by the death sequence.
    virtual engine::Event<>& DeathEvent() = 0;

protected:
    ~CharacterLife() = default;
};

// The animation sets of the held weapon, as values of the animator's "MType_*" parameters.
class CharacterMotion {
public:
    virtual float MOTION_TYPE_MOVEMENT_DIRECTIONAL() const = 0;
    virtual float MOTION_TYPE_MOVEMENT_BASE() const = 0;
    virtual float MOTION_TYPE_ATTACK() const = 0;
    virtual float MOTION_TYPE_RELOAD() const = 0;

protected:
    ~CharacterMotion() = default;
};

}  // namespace game
