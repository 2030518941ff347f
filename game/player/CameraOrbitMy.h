#pragma once
// Camera pull-in distances of the character's follow camera. It does nothing by itself: the
// player controller moves the current offset, the wall-clip probe subtracts it.

#include "platform/engine/core/Component.h"

namespace game {

class CameraOrbitMy : public engine::Component {
public:
    float camera_PositionOffset_normal = 0.f;   // metres pulled in while running
    float camera_PositionOffset_aiming = 1.2f;  // metres pulled in while aiming
    float cameraPositionOffset_current = 0.f;   // metres, the applied pull-in
    float speed_offsetChange = 15.f;            // metres per second
};

}  // namespace game
