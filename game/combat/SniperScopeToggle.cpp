/*
 * Turns a HUD toggle into a sniper scope: its value swaps the normal controls for the scope panel,
 * and changes the camera's field of view together with the look speeds. Zooming in, stepping and
 * zooming out all end in SetLook, which keeps view and speeds in step. The current level is held
 * in zoomlvl between presses.
 */
#include "game/combat/SniperScopeToggle.h"

#include "game/player/FreeLookCam.h"
#include "game/player/LocalPlayer.h"
#include "game/player/PlayerMyController.h"
#include "platform/engine/core/GameObject.h"
#include "platform/engine/render/Camera.h"
#include "platform/engine/ui/Toggle.h"

namespace game {
namespace {

struct ZoomStep {
    int level;
    float sens;
    float turnSpeed;
};
// The zoom button's cycle: each press moves to the next level.
constexpr ZoomStep kSteps[] = {{10, 0.1f, 0.2f}, {5, 0.05f, 0.1f}, {1, 0.01f, 0.02f}, {15, 0.15f, 0.3f}};
// The same numbers as the level 15 row of kSteps, so scoping in and cycling round to 15 feel
// alike. Change them together.
constexpr float kZoomSens = 0.15f, kZoomTurn = 0.3f;
constexpr float kNormalSens = 2.f, kNormalTurn = 2.f;

int NextLevel(int level) {
    switch (level) {
        case 15:
            return 10;
        case 10:
            return 5;
        case 5:
            return 1;
        case 1:
            return 15;
        default:
            // No row of kSteps has level -1, so Zoom leaves everything as it is when zoomlvl is
            // not one of the four levels.
            return -1;
    }
}

}  // namespace

void SniperScopeToggle::Awake() {
    toggle_ = GetComponent<engine::Toggle>();
    if (toggle_) toggle_->onValueChanged += engine::Delegate<bool>::Bind<&SniperScopeToggle::OnToggle>(this);
}

void SniperScopeToggle::OnDestroy() {
    if (toggle_) toggle_->onValueChanged -= engine::Delegate<bool>::Bind<&SniperScopeToggle::OnToggle>(this);
}

void SniperScopeToggle::OnEnable() {
    if (toggle_) toggle_->SetIsOn(false);
}

void SniperScopeToggle::OnToggle(bool on) {
    if (on)
        ZoomIn();
    else
        ZoomOut();
}

void SniperScopeToggle::ShowControls(bool show) {
    for (engine::Ref<engine::GameObject>* o : {&spawnmenu, &jump, &joystick, &sit, &aim, &delprop})
        if (*o) (*o)->SetActive(show);
    if (sniperpanel) sniperpanel->SetActive(!show);
}

void SniperScopeToggle::SetLook(float fov, float sens, float turnSpeed) {
    if (engine::Camera* camera = engine::Camera::Main()) camera->SetFieldOfView(fov);
    const LocalPlayerSource* match = LocalPlayerPort::Current();
    engine::GameObject* player = match ? match->LocalCharacter() : nullptr;
    PlayerMyController* controller = player ? player->GetComponent<PlayerMyController>() : nullptr;
    if (controller) {
        controller->mouseXSens = sens;
        controller->mouseYSens = sens;
    }
    // The rig named by the controller comes first; the search by name covers a missing character,
    // controller or reference.
    FreeLookCam* rig = nullptr;
    if (controller && controller->cameraRig) rig = controller->cameraRig->GetComponent<FreeLookCam>();
    if (!rig)
        if (engine::GameObject* o = engine::GameObject::Find("Free Look Camera Rig"))
            rig = o->GetComponent<FreeLookCam>();
    if (rig) rig->turnSpeed = turnSpeed;
}

void SniperScopeToggle::ZoomIn() {
    ShowControls(false);
    // Scoping in restarts the cycle at 15, whatever level the last use ended on, so the first
    // press then gives 10.
    zoomlvl = static_cast<int>(kZoomFov);
    SetLook(kZoomFov, kZoomSens, kZoomTurn);
}

void SniperScopeToggle::ZoomOut() {
    ShowControls(true);
    SetLook(kDefaultFov, kNormalSens, kNormalTurn);
}

void SniperScopeToggle::Zoom() {
    const int next = NextLevel(zoomlvl);
    for (const ZoomStep& step : kSteps) {
        // From 15 the next level is 10, whose row sets a 10 degree view, mouse speed 0.1 and turn
        // speed 0.2.
        if (step.level != next) continue;
        zoomlvl = next;
        SetLook(static_cast<float>(next), step.sens, step.turnSpeed);
        return;
    }
}

}  // namespace game
