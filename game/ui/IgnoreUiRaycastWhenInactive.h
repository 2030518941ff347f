#pragma once
// IgnoreUiRaycastWhenInactive: a UI element that takes pointer hits only while it is active in
// the hierarchy.

#include "platform/engine/ui/RaycastFilter.h"

namespace game {

class IgnoreUiRaycastWhenInactive : public engine::RaycastFilter {
public:
    bool IsRaycastLocationValid(engine::Vector2 screenPoint) const override;
};

}  // namespace game
