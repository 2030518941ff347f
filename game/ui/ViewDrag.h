#pragma once
// ViewDrag: pans an object (a map overview camera) by dragging with the primary pointer button.
// The drag is measured in world units through the main camera at the object's height.

#include "platform/engine/core/Component.h"
#include "platform/engine/math/Vector3.h"

namespace game {

class ViewDrag : public engine::Component {
public:
    engine::Vector3 hit_position{0.f, 0.f, 0.f};      // pointer at the press (pixels)
    engine::Vector3 current_position{0.f, 0.f, 0.f};  // pointer now (pixels)
    engine::Vector3 camera_position{0.f, 0.f, 0.f};   // the object at the press (metres)
    bool invert = false;
    // The pointer's vertical movement moves the object along z (a camera looking down).
    bool yBecomesZ = true;
    float speed = 2.f;  // metres moved per metre dragged

    void Update() override;
};

}  // namespace game
