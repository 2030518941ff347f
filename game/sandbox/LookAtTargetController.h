#pragma once
// LookAtTargetController: turns its object (a course's arrow) toward Target after every frame's
// updates: smoothly (spherical interpolation by frame time x damping) or straight at it. Without
// a target it stays as it is.

#include "platform/engine/core/Component.h"
#include "platform/engine/core/Ref.h"

namespace engine {
class Transform;
}

namespace game {

class LookAtTargetController : public engine::Component {
public:
    engine::Ref<engine::Transform> Target;
    bool smooth = true;
    float damping = 6.f;

    void LateUpdate() override;
};

}  // namespace game
