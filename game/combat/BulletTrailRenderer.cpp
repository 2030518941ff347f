/*
 * Flies one tracer and ends its flight. Throw starts a move tween whose completion calls Hide, and
 * the auto-hide delay and a trigger contact lead to the same Hide. InFlight, which reads the
 * active state of _myObject, lets only the first of these through, so one flight raises OnFinish
 * once.
 */
#include "game/combat/BulletTrailRenderer.h"

#include <cmath>

#include "platform/engine/anim/Tweens.h"
#include "platform/engine/core/GameObject.h"
#include "platform/engine/core/Transform.h"
#include "platform/engine/render/Camera.h"
#include "platform/engine/system/Platform.h"

namespace game {

void BulletTrailRenderer::Awake() {
    if (!_myObject) _myObject = &gameObject();
    _screenWidth = static_cast<float>(engine::Screen::Width());
    _screenHeight = static_cast<float>(engine::Screen::Height());
}

float BulletTrailRenderer::FlightDuration(const engine::Vector3& direction) const {
    // The negated test also catches a NaN speed. With a unit direction, _maxDistance 10 and _speed
    // 10, the result is 1 second.
    if (!(_speed > 0.f)) return 0.f;
    const float seconds = (direction * _maxDistance).Magnitude() / _speed;
    return std::isfinite(seconds) ? seconds : 0.f;
}

bool BulletTrailRenderer::InFlight() const {
    const engine::GameObject* object = _myObject.Get();
    return object && object->ActiveSelf();
}

void BulletTrailRenderer::Throw(engine::Vector3 direction) {
    transform().SetParent(nullptr, true);
    const engine::Vector3 start = transform().Position();
    if (!_camera) _camera = engine::Camera::Main();
    engine::Vector3 target = start + direction.Normalized() * _maxDistance;
    if (engine::Camera* camera = _camera.Get())
        target = camera->ScreenToWorldPoint({_screenWidth / 2.f, _screenHeight / 2.f, kTargetDistance});
    // A move left from an earlier throw would pull the same transform towards its old target.
    move_.Kill();
    engine::Ref<BulletTrailRenderer> self = this;
    // The duration comes from direction and _maxDistance even when the camera point has replaced
    // the target.
    move_ = engine::Tweens::Move(transform(), target, FlightDuration(direction)).OnComplete([self] {
        if (BulletTrailRenderer* trail = self.Get()) trail->Hide();
    });
}

void BulletTrailRenderer::StartAutoHideObject() {
    autoHide_.Kill();
    engine::Ref<BulletTrailRenderer> self = this;
    autoHide_ = engine::Tweens::Delay(this, kAutoHideSeconds).SetUnscaledTime().OnComplete([self] {
        if (BulletTrailRenderer* trail = self.Get()) trail->Hide();
    });
}

void BulletTrailRenderer::OnTriggerEnter(engine::Collider&) {
    Hide();
}

void BulletTrailRenderer::Hide() {
    if (!InFlight()) return;
    move_.Kill();
    autoHide_.Kill();
    OnFinish.Invoke(*this);
    if (engine::GameObject* object = _myObject.Get()) object->SetActive(false);
}

}  // namespace game
