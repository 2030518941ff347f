#pragma once
// NameLabel: the floating nickname over a character. It turns to face the main camera each frame
// and shows its Text child's text on its world billboard.

#include "platform/engine/core/Component.h"
#include "platform/engine/core/Ref.h"

namespace engine {
class BillboardRenderer;
class Camera;
class Text;
}  // namespace engine

namespace game {

class NameLabel : public engine::Component {
public:
    engine::Ref<engine::Camera> _mainCamera;
    engine::Ref<engine::Text> _text;
    engine::Ref<engine::BillboardRenderer> _billboard;

    void LateUpdate() override;
};

}  // namespace game
