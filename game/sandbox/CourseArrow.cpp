/*
 * Sets the position of its own object in LateUpdate, from the local character if there is one and
 * from the main camera otherwise; the rotation is left alone.
 */
#include "game/sandbox/CourseArrow.h"

#include "game/player/LocalPlayer.h"
#include "platform/engine/core/GameObject.h"
#include "platform/engine/core/Transform.h"
#include "platform/engine/render/Camera.h"

namespace game {

void CourseArrow::LateUpdate() {
    LocalPlayerSource* source = LocalPlayerPort::Current();
    if (engine::GameObject* character = source ? source->LocalCharacter() : nullptr) {
        transform().SetPosition(character->transform().Position() + engine::Vector3{0.f, height, 0.f});
        return;
    }
    // With neither a character nor a main camera the arrow stays put.
    if (engine::Camera* camera = engine::Camera::Main()) {
        const engine::Transform& view = camera->transform();
        transform().SetPosition(view.Position() + view.Forward() * ahead);
    }
}

}  // namespace game
