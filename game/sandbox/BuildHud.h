#pragma once
// What the sandbox tools ask of the in-match HUD, which sits above them in the layer order. The
// HUD hub implements SandboxHud and registers with SandboxHudPort; Current() is null outside a
// match (unit tests), so every caller null-checks it.

#include "game/common/Port.h"

namespace game {

class SandboxHud {
public:
    // The gravity gun's buttons (rotate, freeze, push, pull), shown while a prop is held.
    virtual void ActiveGravityGunButtons(bool active) = 0;
    // The button that opens the build menu, shown while the construction gun is held.
    virtual void ShowBuildMenuButton(bool shown) = 0;
    virtual void HideBuildMenu() = 0;

protected:
    ~SandboxHud() = default;
};

using SandboxHudPort = Port<SandboxHud>;

}  // namespace game
