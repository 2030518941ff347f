/*
 * Keeps the billboard's text equal to the label's and turns both with the camera.
 */
#include "game/combat/NameLabel.h"

#include "platform/engine/core/Transform.h"
#include "platform/engine/render/BillboardRenderer.h"
#include "platform/engine/render/Camera.h"
#include "platform/engine/ui/Text.h"

namespace game {

void NameLabel::LateUpdate() {
    if (_text && _billboard && _billboard->text != _text->GetText()) _billboard->text = _text->GetText();
    engine::Camera* main = engine::Camera::Main();
    if (main != _mainCamera.Get()) _mainCamera = main;
    if (!main) return;
    const engine::Transform& view = main->transform();
    // Aiming along the camera's forward, not at its position, keeps the label parallel to the
    // screen.
    transform().LookAt(transform().Position() + view.Forward(), view.Up());
}

}  // namespace game
