#pragma once
// BulletTrailRenderer: one pooled tracer. Thrown, it flies from the muzzle to the point in front
// of the main camera's centre and hides itself; hiding raises OnFinish once per flight so the
// spawner takes it back.

#include "platform/engine/anim/Tween.h"
#include "platform/engine/core/Component.h"
#include "platform/engine/core/Delegate.h"
#include "platform/engine/core/Ref.h"
#include "platform/engine/math/Vector3.h"

namespace engine {
class Camera;
class GameObject;
}  // namespace engine

namespace game {

class BulletTrailRenderer : public engine::Component {
public:
    // Metres in front of the camera the trail flies to; seconds of the automatic hide.
    static constexpr float kTargetDistance = 10.f;
    static constexpr float kAutoHideSeconds = 2.f;

    engine::Event<BulletTrailRenderer&> OnFinish;
    float _speed = 10.f;                        // m/s
    float _maxDistance = 10.f;                  // metres
    engine::Ref<engine::GameObject> _myObject;  // hidden at the end; this object when empty
    float _screenWidth = 0.f;
    float _screenHeight = 0.f;
    engine::Ref<engine::Camera> _camera;

    // Seconds the flight of `direction` takes: the 3D length of direction * _maxDistance over
    // _speed; 0 (the trail arrives at once) when _speed is not above 0 or the result is not finite.
    float FlightDuration(const engine::Vector3& direction) const;
    void Throw(engine::Vector3 direction);
    // Hides after kAutoHideSeconds of real time.
    void StartAutoHideObject();
    // Stops the animations, raises OnFinish and deactivates _myObject; nothing when the trail is
    // not active (already hidden).
    void Hide();
    // Whether the trail is out (active, not yet hidden).
    bool InFlight() const;

    void Awake() override;
    void OnTriggerEnter(engine::Collider& other) override;

private:
    engine::TweenHandle move_;
    engine::TweenHandle autoHide_;
};

}  // namespace game
