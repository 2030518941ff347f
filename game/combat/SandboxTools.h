#pragma once
// What the character's weapons and its removal action ask of the sandbox tools, which sit above
// them in the layer order. The gravity gun (on weapon 0) implements GravityGunState; the build
// system on the match manager's object implements BuildTools and registers with BuildToolsPort,
// whose Current() is null outside a match, so every caller null-checks it.

#include <cstdint>

#include "game/common/Port.h"
#include "platform/engine/math/Vector3.h"

namespace engine {
class GameObject;
}

namespace game {

class GravityGunState {
public:
    // A prop is held (the controller then counts as aiming).
    virtual bool Holding() const = 0;

protected:
    ~GravityGunState() = default;
};

class BuildTools {
public:
    // A build preview is shown: the desktop keys R and G turn and cancel it, and mean neither
    // "Reload" nor "Freeze".
    virtual bool PreviewShown() const = 0;
    // The removal action's second step: the building piece first on the ray from `origin` along
    // `direction` (metres, `layerMask`), colliders of `self` skipped, is removed (destroyed by its
    // owner over the network, or asked for with "RemoveBuildPrefab"). Whether one was hit.
    virtual bool RemovePieceOnRay(const engine::Vector3& origin, const engine::Vector3& direction,
                                  float length, std::uint32_t layerMask, const engine::GameObject& self) = 0;

protected:
    ~BuildTools() = default;
};

using BuildToolsPort = Port<BuildTools>;

}  // namespace game
