/*
 * Moves a chase camera behind a car and, separately, turns clicks on two HUD buttons into events.
 * Update widens the field of view with speed, while FixedUpdate places the camera, so its damping
 * advances with the physics step. Both work from playerCar, whose rigid body TakeBody looks up
 * again each frame. PlayerCarState listens to its buttons only while enabled and raises events
 * shared by the whole world.
 */
#include "game/vehicles/VehicleCameraControl.h"

#include "platform/engine/core/GameObject.h"
#include "platform/engine/core/Time.h"
#include "platform/engine/core/Transform.h"
#include "platform/engine/math/Mathf.h"
#include "platform/engine/physics/Rigidbody.h"
#include "platform/engine/render/Camera.h"
#include "platform/engine/system/WorldLocal.h"
#include "platform/engine/ui/Button.h"

namespace game {
namespace {

// Held per world, not per component, so a listener can subscribe without knowing a PlayerCarState.
struct SeatButtonEvents {
    engine::Event<> sitIn;
    engine::Event<> sitOut;
};
engine::WorldLocal<SeatButtonEvents> g_seatButtons;

}  // namespace

// At -1.7 m/s the product is -5.1 and the camera swings to the front; at -1.6 m/s it is -4.8 and
// it stays behind.
float VehicleCameraControl::WantedYaw(float carYaw, float forwardSpeed) {
    return forwardSpeed * 3.f < kReverseSwingSpeed ? carYaw + 180.f : carYaw;
}

// Follows a change of playerCar made after Start, and clears the body when there is no car.
void VehicleCameraControl::TakeBody() {
    engine::Transform* car = playerCar.Get();
    engine::Rigidbody* body = car ? car->gameObject().GetComponent<engine::Rigidbody>() : nullptr;
    if (playerRigid.Get() != body) playerRigid = body;
}

void VehicleCameraControl::Start() {
    TakeBody();
}

void VehicleCameraControl::Update() {
    TakeBody();
    engine::Rigidbody* body = playerRigid.Get();
    if (!body) return;
    // With the defaults, 20 m/s gives 60 + 20 * 0.3 = 66 degrees.
    if (engine::Camera* camera = GetComponent<engine::Camera>())
        camera->SetFieldOfView(defaultFOV + body->Velocity().Magnitude() * zoomMultiplier);
}

void VehicleCameraControl::FixedUpdate() {
    engine::Transform* car = playerCar.Get();
    if (!car) return;
    const float dt = engine::Time::FixedDeltaTime();
    engine::Rigidbody* body = playerRigid.Get();
    const float forwardSpeed = body ? engine::Vector3::Dot(body->Velocity(), car->Forward()) : 0.f;
    const float wanted = WantedYaw(car->EulerAngles().y, forwardSpeed);
    engine::Transform& t = transform();
    // LerpAngle turns the short way across 0/360. With a 0.02 s step and damping 3, it covers 6%
    // of the remaining angle per step.
    const float yaw = engine::Mathf::LerpAngle(t.EulerAngles().y, wanted, rotationDamping * dt);
    // defaultHeight is taken off before the blend and added back after it, so the camera settles
    // at height + defaultHeight above the car.
    const float rise =
        engine::Mathf::Lerp(t.Position().y - defaultHeight, car->Position().y + height, heightDamping * dt);
    // Only yaw places the camera, so the car's pitch and roll do not swing it about; y is replaced
    // below.
    engine::Vector3 position =
        car->Position() - engine::Quaternion::Euler(0.f, yaw, 0.f) * engine::Vector3::Forward() * distance;
    position.y = rise + defaultHeight;
    t.SetPosition(position);
    t.LookAt(*car);
}

engine::Event<>& PlayerCarState::OnSitInCar() {
    return g_seatButtons.Get().sitIn;
}

engine::Event<>& PlayerCarState::OnSitOutCar() {
    return g_seatButtons.Get().sitOut;
}

void PlayerCarState::SitIn() {
    OnSitInCar().InvokeGuarded("PlayerCarState.OnSitInCar");
}

void PlayerCarState::SitOut() {
    OnSitOutCar().InvokeGuarded("PlayerCarState.OnSitOutCar");
}

void PlayerCarState::OnEnable() {
    // AddUnique keeps a repeated enable from raising the event twice per click.
    if (_sitCarButton)
        _sitCarButton->onClick.AddUnique(engine::Delegate<>::Bind<&PlayerCarState::SitIn>(this));
    if (_outCarButton)
        _outCarButton->onClick.AddUnique(engine::Delegate<>::Bind<&PlayerCarState::SitOut>(this));
}

void PlayerCarState::OnDisable() {
    if (_sitCarButton) _sitCarButton->onClick.Remove(engine::Delegate<>::Bind<&PlayerCarState::SitIn>(this));
    if (_outCarButton) _outCarButton->onClick.Remove(engine::Delegate<>::Bind<&PlayerCarState::SitOut>(this));
}

}  // namespace game
