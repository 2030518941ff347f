#pragma once
// VehicleCameraControl: the car's chase camera. It trails `distance` metres behind the car and
// `height` above it, turning and rising after the car with damping, and widens its field of view
// with speed. Reversing faster than kReverseSwingSpeed / 3 m/s swings it round to face the car's
// front. Active only while the local player drives the car (the car detaches it then).

#include "platform/engine/core/Component.h"
#include "platform/engine/core/Delegate.h"
#include "platform/engine/core/Ref.h"

namespace engine {
class Button;
class Rigidbody;
class Transform;
}  // namespace engine

namespace game {

class VehicleCameraControl : public engine::Component {
public:
    // Forward speed (m/s) times 3 below which the camera looks from the front.
    static constexpr float kReverseSwingSpeed = -5.f;

    engine::Ref<engine::Transform> playerCar;
    engine::Ref<engine::Rigidbody> playerRigid;
    float distance = 10.f;
    float height = 5.f;
    float defaultHeight = 0.f;
    float heightDamping = 2.f;
    float rotationDamping = 3.f;
    float defaultFOV = 60.f;
    float zoomMultiplier = 0.3f;

    // The yaw (degrees) the camera turns toward for a car of this yaw and forward speed (m/s).
    static float WantedYaw(float carYaw, float forwardSpeed);

    void Start() override;
    void Update() override;
    void FixedUpdate() override;

private:
    void TakeBody();
};

// The HUD seat buttons: clicking them raises this component's own events.
class PlayerCarState : public engine::Component {
public:
    static engine::Event<>& OnSitInCar();
    static engine::Event<>& OnSitOutCar();

    engine::Ref<engine::Button> _sitCarButton;
    engine::Ref<engine::Button> _outCarButton;

    void OnEnable() override;
    void OnDisable() override;

private:
    void SitIn();
    void SitOut();
};

}  // namespace game
