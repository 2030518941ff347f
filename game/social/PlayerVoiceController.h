#pragma once
// The local player's networked voice object: it stays with the player's character so that its
// sound comes from there.

#include "platform/engine/core/Component.h"
#include "platform/engine/core/Ref.h"

namespace engine {
class Transform;
}

namespace game {

class PlayerVoiceController : public engine::Component {
public:
    // The character followed; set by the match manager at each (re)spawn. Not owned.
    engine::Ref<engine::Transform> playerTransform;

    void LateUpdate() override;
};

}  // namespace game
