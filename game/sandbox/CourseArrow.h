#pragma once
// CourseArrow: carries a checkpoint course's arrow along with the local player, `height` metres
// over its character's head; while the player has no character (driving, dead) it floats
// `ahead` metres in front of the main camera. Put it on the arrow before its
// LookAtTargetController, which then turns it from where it was placed this frame.

#include "platform/engine/core/Component.h"

namespace game {

class CourseArrow : public engine::Component {
public:
    float height = 2.4f;  // metres over the character's feet
    float ahead = 6.f;    // metres in front of the camera when there is no character

    void LateUpdate() override;
};

}  // namespace game
