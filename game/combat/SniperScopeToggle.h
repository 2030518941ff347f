#pragma once
// SniperScopeToggle: the sniper scope on the HUD toggle "SniperAim". On: the HUD controls hide,
// the scope panel shows and the camera zooms to 15 degrees; the zoom button steps the zoom.

#include "platform/engine/core/Component.h"
#include "platform/engine/core/Ref.h"

namespace engine {
class GameObject;
class Toggle;
}  // namespace engine

namespace game {

class SniperScopeToggle : public engine::Component {
public:
    static constexpr float kDefaultFov = 60.f;  // degrees
    static constexpr float kZoomFov = 15.f;

    engine::Ref<engine::GameObject> spawnmenu, jump, sit, aim, delprop, sniperpanel, joystick;
    int zoomlvl = 15;

    void Awake() override;
    // Turns the toggle off (zooming out).
    void OnEnable() override;
    void OnDestroy() override;

    // Bound to the toggle's value.
    void OnToggle(bool on);
    void ZoomIn();
    void ZoomOut();
    // Bound to the scope panel's zoom button: 15 -> 10 -> 5 -> 1 -> 15.
    void Zoom();

private:
    void SetLook(float fov, float sens, float turnSpeed);
    void ShowControls(bool show);
    engine::Ref<engine::Toggle> toggle_;
};

}  // namespace game
