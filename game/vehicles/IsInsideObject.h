#pragma once
// IsInsideObject: a trigger probe that tells whether its point is inside something a character
// must not appear in: a collider on layer kBlockingLayer, a "Prop" or a "Car". It keeps the set
// of such colliders inside, so what else touches the probe (the ground) never clears it, and a
// blocker destroyed inside it stops counting.

#include <vector>

#include "platform/engine/core/Component.h"
#include "platform/engine/core/Ref.h"

namespace engine {
class Collider;
}

namespace game {

class IsInsideObject : public engine::Component {
public:
    static constexpr int kBlockingLayer = 9;

    // Whether a blocker is inside now.
    bool InsideObject() const;

    // Whether a collider blocks the probe.
    static bool Blocks(const engine::Collider& collider);

    void OnTriggerEnter(engine::Collider& other) override;
    void OnTriggerStay(engine::Collider& other) override;
    void OnTriggerExit(engine::Collider& other) override;

private:
    mutable std::vector<engine::Ref<engine::Collider>> inside_;
};

}  // namespace game
