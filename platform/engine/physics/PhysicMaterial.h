#pragma once
// Surface properties of a collider: friction and bounciness, and how they combine with the
// surface touched.

#include "platform/engine/physics/PhysicsTypes.h"

namespace engine {

struct PhysicMaterial {
    // Friction coefficient while sliding (0 = ice, 1 = rubber-like). The solver uses one
    // coefficient per contact: dynamicFriction. staticFriction is kept for tools and data.
    float dynamicFriction = 0.6f;
    float staticFriction = 0.6f;
    // 0 = no bounce, 1 = keeps all of the normal speed.
    float bounciness = 0.f;
    PhysicMaterialCombine frictionCombine = PhysicMaterialCombine::Average;
    PhysicMaterialCombine bounceCombine = PhysicMaterialCombine::Average;

    friend bool operator==(const PhysicMaterial&, const PhysicMaterial&) = default;
};

}  // namespace engine
