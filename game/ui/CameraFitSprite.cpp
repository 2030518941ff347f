/*
 * Computes the orthographic half height that fits a picture to the screen and sets it once, in
 * Awake, on the assigned camera or the one on the same object.
 */
#include "game/ui/CameraFitSprite.h"

#include "platform/engine/core/GameObject.h"
#include "platform/engine/render/BillboardRenderer.h"
#include "platform/engine/render/Camera.h"
#include "platform/engine/system/Platform.h"

namespace game {

float CameraFitSprite::FitSize(FitType type, float w, float h, float screenW, float screenH) {
    if (type == FitType::Vertical || h <= 0.f || screenH <= 0.f) return h / 2.f;
    // r is the picture's aspect over the screen's: 16 x 9 m on 2000 x 1000 pixels gives about
    // 0.89, so Full returns 0.89 * 4.5 = 4 and the view is 16 m wide.
    const float r = (w / h) / (screenW / screenH);
    if (type == FitType::Horizontal) return r * h / 2.f;
    return r > 1.f ? h / 2.f : r * h / 2.f;
}

void CameraFitSprite::Awake() {
    engine::Camera* camera = m_Camera ? m_Camera.Get() : gameObject().GetComponent<engine::Camera>();
    const engine::BillboardRenderer* sprite = m_Sprite.Get();
    if (!camera || !sprite) return;
    const float size =
        FitSize(m_FitType, sprite->size.x, sprite->size.y, static_cast<float>(engine::Screen::Width()),
                static_cast<float>(engine::Screen::Height()));
    if (size > 0.f) camera->SetOrthographicSize(size);
}

}  // namespace game
