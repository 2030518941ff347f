#pragma once
// ExitPlayerPoints: a trigger volume beside a car where its driver steps out. It is free while
// nothing but the car itself is inside. The set of occupants drops colliders that were destroyed
// or switched off without an exit event, so a wreck or a removed prop never traps a driver.

#include <vector>

#include "platform/engine/core/Component.h"
#include "platform/engine/core/Delegate.h"
#include "platform/engine/core/Ref.h"

namespace engine {
class Collider;
}

namespace game {

class ExitPlayerPoints : public engine::Component {
public:
    // Raised when the point turns free or blocked.
    engine::Event<> OnChangeState;

    bool _isFree = true;                         // the start value comes from the template
    engine::Ref<engine::Collider> _carCollider;  // the car's own collider, never an occupant
    std::vector<engine::Ref<engine::Collider>> _colliders;

    // Free when no live occupant is inside (occupants gone without an exit are dropped here).
    bool IsFree();

    void OnTriggerEnter(engine::Collider& other) override;
    void OnTriggerExit(engine::Collider& other) override;

private:
    void SetFree(bool free);
    void DropDead();
};

}  // namespace game
