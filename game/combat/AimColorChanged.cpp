/*
 * Casts a ray through the centre of the screen each frame, up to _distance, and tints the
 * crosshair by what it hits. The camera is looked up once and kept until its reference becomes
 * empty.
 */
#include "game/combat/AimColorChanged.h"

#include "game/common/NetworkNames.h"
#include "platform/engine/core/GameObject.h"
#include "platform/engine/math/Ray.h"
#include "platform/engine/physics/Collider.h"
#include "platform/engine/physics/Physics.h"
#include "platform/engine/render/Camera.h"
#include "platform/engine/ui/Image.h"

namespace game {

void AimColorChanged::Update() {
    if (!_camera) {
        // A camera that appears this frame is used from the next one.
        _camera = engine::Camera::Main();
        return;
    }
    if (!_aimImage) return;
    const float x = static_cast<float>(_camera->PixelWidth() / 2);
    const float y = static_cast<float>(_camera->PixelHeight() / 2);
    const engine::Ray ray = _camera->ScreenPointToRay({x, y, 0.f});
    engine::RaycastHit hit;
    // The tag is read from the hit collider's own object, not its parents, so a bot's child
    // collider turns the crosshair red only if it carries the tag itself.
    const bool onBot = engine::Physics::Raycast(ray, hit, _distance) && hit.collider &&
                       hit.collider->gameObject().Tag() == names::kBotTag;
    _aimImage->color = onBot ? engine::Color::Red() : engine::Color::Green();
}

}  // namespace game
