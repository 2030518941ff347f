/*
 * While the button is held, places the object at its position from the press plus the scaled world
 * distance dragged since, so nothing accumulates from frame to frame.
 */
#include "game/ui/ViewDrag.h"

#include "platform/engine/core/Transform.h"
#include "platform/engine/input/Input.h"
#include "platform/engine/render/Camera.h"

namespace game {

void ViewDrag::Update() {
    if (engine::Input::GetMouseButtonDown(0)) {
        const engine::Vector2 p = engine::Input::MousePosition();
        hit_position = {p.x, p.y, 0.f};
        camera_position = transform().Position();
        return;
    }
    if (!engine::Input::GetMouseButton(0)) return;
    engine::Camera* camera = engine::Camera::Main();
    if (!camera) return;
    const engine::Vector2 p = engine::Input::MousePosition();
    current_position = {p.x, p.y, 0.f};
    // The height serves as the depth of both screen points; at equal depth their difference comes
    // from the pointer alone.
    hit_position.z = current_position.z = camera_position.y;
    engine::Vector3 d =
        camera->ScreenToWorldPoint(current_position) - camera->ScreenToWorldPoint(hit_position);
    if (invert) d = d * -1.f;
    const engine::Vector3 move{d.x, yBecomesZ ? 0.f : d.y, yBecomesZ ? d.y : d.z};
    transform().SetPosition(camera_position + move * speed);
}

}  // namespace game
