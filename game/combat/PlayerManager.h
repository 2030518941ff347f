#pragma once
// The character's life as far as movement needs it: the death flag and the death event. Health,
// damage and the death sequence extend this component.

#include "platform/engine/core/Component.h"
#include "platform/engine/core/Delegate.h"

namespace game {

class PlayerManager : public engine::Component {
public:
    // Raised once, on every copy, when the character dies.
    engine::Event<> OnDead;

    bool IsDead() const { return isDead_; }
    // Marks the character dead and raises OnDead; nothing when it already is.
    void Die();

private:
    bool isDead_ = false;
};

}  // namespace game
