#pragma once
// PlaneCamera: on the plane's "Plane Camera" child, it keeps the view behind and above the plane
// along its nose, looking a little ahead of it, with the horizon leaning only part of the way
// with the wings: a steady view through rolls, where a rigid child would spin the world.

#include "platform/engine/core/Component.h"

namespace game {

class PlaneCamera : public engine::Component {
public:
    float distance = 10.5f;   // metres behind the plane, along its nose
    float height = 3.f;       // metres above it, along the world's up
    float lookAhead = 8.f;    // metres ahead of the plane that the view centres on
    float bankShare = 0.35f;  // how much of the plane's bank the horizon takes (0 level, 1 all)

    void LateUpdate() override;
};

}  // namespace game
