#pragma once
// AimColorChanged: the crosshair turns red over a bot, green otherwise.

#include "platform/engine/core/Component.h"
#include "platform/engine/core/Ref.h"

namespace engine {
class Camera;
class Image;
}  // namespace engine

namespace game {

class AimColorChanged : public engine::Component {
public:
    engine::Ref<engine::Image> _aimImage;
    float _distance = 50.f;  // metres
    engine::Ref<engine::Camera> _camera;

    void Update() override;
};

}  // namespace game
