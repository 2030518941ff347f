#pragma once
// CameraFitSprite: sizes an orthographic camera at creation so that a background picture fills
// the screen in full, across its width, or across its height.

#include "platform/engine/core/Component.h"
#include "platform/engine/core/Ref.h"

namespace engine {
class BillboardRenderer;
class Camera;
}  // namespace engine

namespace game {

enum class FitType : int { Full = 0, Horizontal = 1, Vertical = 2 };

class CameraFitSprite : public engine::Component {
public:
    // The picture: its `size` (metres) is what is fitted.
    engine::Ref<engine::BillboardRenderer> m_Sprite;
    FitType m_FitType = FitType::Full;
    // The camera to size; the one on this object when empty.
    engine::Ref<engine::Camera> m_Camera;

    // The orthographic half height for a picture of w x h metres on a W x H pixel screen.
    static float FitSize(FitType type, float w, float h, float screenW, float screenH);

    void Awake() override;
};

}  // namespace game
