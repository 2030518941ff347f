/*
 * Ties the local player's building mode to whether this object is enabled: enabling starts a
 * preview and disabling cancels it, with the HUD switched alongside.
 */
#include "game/sandbox/BuildConstructionGun.h"

#include "game/sandbox/BuildHud.h"
#include "game/sandbox/BuildSystem.h"
#include "platform/engine/core/GameObject.h"
#include "platform/net/view/NetworkView.h"

namespace game {

bool ConstructionGun::IsOwner() const {
    const net::NetworkView* view = GetComponentInParent<net::NetworkView>();
    return view && view->IsMine();
}

void ConstructionGun::OnEnable() {
    if (!IsOwner()) return;
    started_ = true;
    if (SandboxHud* hud = SandboxHudPort::Current()) hud->ShowBuildMenuButton(true);
    if (BuildSystem* system = BuildSystem::Instance()) system->NewBuild(floorBuildPrefab);
}

void ConstructionGun::OnDisable() {
    // Testing started_ instead of ownership limits the cleanup to an enable that passed the owner
    // check, even if ownership has changed since.
    if (!started_) return;
    started_ = false;
    if (SandboxHud* hud = SandboxHudPort::Current()) {
        hud->ShowBuildMenuButton(false);
        hud->HideBuildMenu();
    }
    if (BuildSystem* system = BuildSystem::Instance()) system->CancelBuild();
}

}  // namespace game
