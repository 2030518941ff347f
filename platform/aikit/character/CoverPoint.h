#pragma once
// CoverPoint: a place in the scene that a level designer marks as cover (its object's position,
// on the ground). Brains consider the enabled ones of the current world first, and use them when
// the threat cannot see them; otherwise they look for an obstacle with physics queries.

#include <vector>

#include "platform/engine/core/Component.h"
#include "platform/engine/core/Ref.h"

namespace aikit {

class CoverPoint : public engine::Component {
public:
    // The enabled cover points of the current world, in the order they were enabled.
    static const std::vector<engine::Ref<CoverPoint>>& All();

    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace aikit
