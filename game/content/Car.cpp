// The car template "Car": a rear-driven hatchback on four wheel colliders with its chase camera,
// its entry zone round the doors and an exit point on each side; and the car's controls on the
// HUD. The engine sound is the generated loop "Sounds/EngineHum", pitched by the gear table.

#include <string>

#include "game/common/FindObject.h"
#include "game/content/CarContent.h"
#include "game/content/ContentParts.h"
#include "game/content/UiKit.h"
#include "game/vehicles/CarControlCS.h"
#include "game/vehicles/ExitPlayerPoints.h"
#include "game/vehicles/VehicleCameraControl.h"
#include "game/vehicles/VehicleEntryZone.h"
#include "game/vehicles/VehicleVocabulary.h"
#include "platform/engine/audio/AudioClip.h"
#include "platform/engine/audio/AudioSource.h"
#include "platform/engine/core/GameObject.h"
#include "platform/engine/core/Transform.h"
#include "platform/engine/physics/BoxCollider.h"
#include "platform/engine/physics/Rigidbody.h"
#include "platform/engine/physics/SphereCollider.h"
#include "platform/engine/physics/WheelCollider.h"
#include "platform/engine/render/Camera.h"
#include "platform/engine/render/Material.h"
#include "platform/engine/scene/Templates.h"
#include "platform/engine/system/Log.h"
#include "platform/engine/ui/OnScreenControls.h"
#include "platform/engine/ui/RectTransform.h"
#include "platform/engine/ui/Text.h"
#include "platform/net/view/NetworkView.h"
#include "platform/net/view/TransformSync.h"

namespace game::content {
namespace {

using engine::PrimitiveType;
using engine::Vector3;

constexpr const char* kEngineSound = "Sounds/EngineHum";
constexpr float kMass = 1200.f;  // kg
constexpr float kAngularDrag = 0.5f;
// The body's box; the wheels' centres sit kWheelHeight above the ground at rest.
constexpr Vector3 kBodyCentre{0.f, 0.95f, 0.f};
constexpr Vector3 kBodySize{1.8f, 0.8f, 4.f};
constexpr float kWheelRadius = 0.38f;
constexpr float kSuspension = 0.25f;
constexpr float kWheelX = 0.85f;
constexpr float kWheelZ = 1.3f;
// The wheel collider's centre point (full compression) sits this high: at rest the suspension
// stands half compressed, the wheel centre at the wheel radius.
constexpr float kWheelMount = kWheelRadius + kSuspension * 0.5f;
// Gear shifts of the engine sound (mph); the last entry lies above the top speed.
const std::vector<float> kGearRatio{0.f, 15.f, 35.f, 60.f, 90.f, 130.f, 160.f};
// Low centre of mass: a car that corners hard does not roll over.
constexpr Vector3 kCentreOfGravity{0.f, 0.35f, 0.1f};
// The exit points stand clear of the body and of the ground (their spheres reach 0.5 .. 1.5 m).
constexpr float kExitX = 1.9f;
constexpr float kExitY = 1.f;
constexpr float kExitRadius = 0.5f;

engine::WheelCollider& Wheel(engine::GameObject& root, const char* name, Vector3 at,
                             engine::Ref<engine::Transform>& tire,
                             const std::shared_ptr<engine::Material>& rubber,
                             const std::shared_ptr<engine::Material>& hub) {
    engine::GameObject& o = Child(root, name, at);
    auto& wheel = o.AddComponent<engine::WheelCollider>();
    wheel.SetRadius(kWheelRadius);
    wheel.SetSuspensionDistance(kSuspension);
    wheel.SetWheelMass(20.f);
    wheel.SetForceAppPointDistance(0.3f);
    engine::WheelFrictionCurve sideways = wheel.SidewaysFriction();
    sideways.stiffness = 1.4f;
    wheel.SetSidewaysFriction(sideways);
    // The model hangs where the wheel stands at rest; it turns with the collider's pose.
    engine::GameObject& model =
        Child(root, (std::string("Tire") + (name + 5)).c_str(), {at.x, at.y - kSuspension * 0.5f, at.z});
    engine::GameObject& shape = ModelPart(model, PrimitiveType::Cylinder, "Tyre", {},
                                          {kWheelRadius * 2.f, 0.15f, kWheelRadius * 2.f}, rubber);
    shape.transform().SetLocalEulerAngles({0.f, 0.f, 90.f});
    engine::GameObject& cap = ModelPart(model, PrimitiveType::Cube, "Hub", {},
                                        {0.32f, kWheelRadius * 1.1f, kWheelRadius * 0.5f}, hub);
    (void)cap;
    tire = &model.transform();
    return wheel;
}

void BuildCar(engine::GameObject& root, std::int32_t sceneViewId) {
    root.SetTag("Vehicle");
    auto& view = root.AddComponent<net::NetworkView>(sceneViewId, net::msg::OwnershipPolicy::Request);
    auto& body = root.AddComponent<engine::Rigidbody>();
    body.SetMass(kMass);
    body.SetAngularDrag(kAngularDrag);
    body.SetInterpolation(engine::RigidbodyInterpolation::Interpolate);
    body.SetCollisionDetection(engine::CollisionDetectionMode::Continuous);  // fast: never through walls

    const auto paint = Paint("Car Paint", {0.78f, 0.16f, 0.12f, 1.f});
    const auto glass = Paint("Car Glass", {0.35f, 0.5f, 0.6f, 1.f});
    const auto rubber = Paint("Car Rubber", {0.08f, 0.08f, 0.08f, 1.f});
    const auto chrome = Paint("Car Chrome", {0.7f, 0.7f, 0.72f, 1.f});
    const auto lamp = Paint("Car Lamp", {1.f, 0.95f, 0.7f, 1.f});

    // The solid shape on a child tagged "Car" (what the vehicles' probes read as a car).
    engine::GameObject& shell = Child(root, "Body", {});
    shell.SetTag("Car");
    auto& box = shell.AddComponent<engine::BoxCollider>();
    box.SetCenter(kBodyCentre);
    box.SetSize(kBodySize);
    ModelPart(shell, PrimitiveType::Cube, "Hull", kBodyCentre, kBodySize, paint);
    ModelPart(shell, PrimitiveType::Cube, "Cabin", {0.f, 1.65f, -0.3f}, {1.6f, 0.65f, 2.1f}, paint);
    ModelPart(shell, PrimitiveType::Cube, "Windscreen", {0.f, 1.65f, 0.78f}, {1.5f, 0.55f, 0.06f}, glass);
    ModelPart(shell, PrimitiveType::Cube, "Rear Window", {0.f, 1.65f, -1.36f}, {1.5f, 0.5f, 0.06f}, glass);
    for (const float side : {-1.f, 1.f}) {
        ModelPart(shell, PrimitiveType::Cube, "Side Window", {side * 0.81f, 1.65f, -0.3f},
                  {0.04f, 0.5f, 1.8f}, glass);
        ModelPart(shell, PrimitiveType::Cube, "Head Lamp", {side * 0.6f, 1.f, 2.01f}, {0.35f, 0.18f, 0.04f},
                  lamp);
    }
    ModelPart(shell, PrimitiveType::Cube, "Bumper", {0.f, 0.65f, 2.02f}, {1.82f, 0.2f, 0.08f}, chrome);
    ModelPart(shell, PrimitiveType::Cube, "Rear Bumper", {0.f, 0.65f, -2.02f}, {1.82f, 0.2f, 0.08f}, chrome);

    auto& car = root.AddComponent<CarControlCS>();
    car.wheels.wheelFL =
        &Wheel(root, "WheelFL", {-kWheelX, kWheelMount, kWheelZ}, car.tires.wheelFL, rubber, chrome);
    car.wheels.wheelFR =
        &Wheel(root, "WheelFR", {kWheelX, kWheelMount, kWheelZ}, car.tires.wheelFR, rubber, chrome);
    car.wheels.wheelRL =
        &Wheel(root, "WheelRL", {-kWheelX, kWheelMount, -kWheelZ}, car.tires.wheelRL, rubber, chrome);
    car.wheels.wheelRR =
        &Wheel(root, "WheelRR", {kWheelX, kWheelMount, -kWheelZ}, car.tires.wheelRR, rubber, chrome);
    car.DriveTrain = DriveType::RWD;
    car.centerOfGravity = kCentreOfGravity;
    car.GearRatio = kGearRatio;
    car.mobileInput = false;

    // Exit points either side of the doors, left first.
    for (const float side : {-1.f, 1.f}) {
        engine::GameObject& exit =
            Child(root, side < 0.f ? "ExitLeft" : "ExitRight", {side * kExitX, kExitY, 0.f});
        auto& sphere = exit.AddComponent<engine::SphereCollider>();
        sphere.SetRadius(kExitRadius);
        sphere.SetIsTrigger(true);
        auto& point = exit.AddComponent<ExitPlayerPoints>();
        point._carCollider = &box;
        car.AddExitPoint(point);
    }

    // Round the doors, a step wider than the exit points.
    engine::GameObject& zone = Child(root, "EntryZone", {});
    auto& zoneBox = zone.AddComponent<engine::BoxCollider>();
    zoneBox.SetCenter({0.f, 1.1f, 0.f});
    zoneBox.SetSize({5.5f, 1.6f, 5.f});
    zoneBox.SetIsTrigger(true);
    zone.AddComponent<VehicleEntryZone>().seat = &car;

    // The chase camera, parked behind the car until someone drives it.
    engine::GameObject& cameraObject = Child(root, "CarCamera", {0.f, 3.f, -8.f});
    cameraObject.SetTag(engine::Camera::kMainCameraTag);
    cameraObject.AddComponent<engine::Camera>().SetFarClipPlane(600.f);
    auto& chase = cameraObject.AddComponent<VehicleCameraControl>();
    chase.playerCar = &root.transform();
    chase.playerRigid = &body;
    chase.distance = 8.f;
    chase.height = 2.5f;
    chase.defaultHeight = 0.5f;
    cameraObject.SetActive(false);
    car.vehicleCamera = &chase;

    auto& sound = root.AddComponent<engine::AudioSource>();
    sound.SetClip(engine::AudioClip::Load(kEngineSound));
    sound.SetLoop(true);
    sound.SetPlayOnAwake(true);
    sound.SetVolume(0.f);
    sound.SetSpatialBlend(0.6f);
    sound.SetMinDistance(4.f);
    sound.SetMaxDistance(80.f);
    car.audioSource = &sound;

    view.Observe(root.AddComponent<net::TransformSync>());
}

// What the car's HUD buttons say (the objects keep their names for the code that finds them).
struct Caption {
    const char* object;
    const char* text;
};
constexpr Caption kCaptions[] = {
    {"CarKeys", "Drive (F)"},
    {"Leave Car", "Get out (F)"},
    {"Car Locked", "Car locked"},
};

}  // namespace

void RegisterCarTemplate() {
    RegisterVehicleVocabulary();
    engine::Templates::Register(kCarTemplate, [](engine::GameObject& root) { BuildCar(root, 0); });
}

engine::GameObject* PlaceCar(engine::Vector3 ground, float yaw, std::int32_t sceneViewId) {
    if (sceneViewId < kFirstCarViewId || sceneViewId > kLastCarViewId) {
        engine::Log::Error("PlaceCar: scene view id " + std::to_string(sceneViewId) + " is not a car's");
        return nullptr;
    }
    engine::GameObject* root = engine::GameObject::Create(kCarTemplate);
    // Built inactive so that every component wakes with the car complete and in place.
    root->SetActive(false);
    BuildCar(*root, sceneViewId);
    root->transform().SetPosition(ground);
    root->transform().SetEulerAngles({0.f, yaw, 0.f});
    root->SetActive(true);
    return root;
}

void AttachCarControls(engine::GameObject& canvas) {
    for (const Caption& c : kCaptions) {
        engine::GameObject* o = FindObject::Find(&canvas, c.object);
        engine::Text* text = o ? o->GetComponentInChildren<engine::Text>(true) : nullptr;
        if (text) text->SetText(c.text);
    }
    engine::GameObject* holder = FindObject::Find(&canvas, "CarControlls");
    if (!holder) {
        engine::Log::Error("AttachCarControls: the HUD has no \"CarControlls\"");
        return;
    }
    // The stick and the brake say what they do; the holder's own caption would sit under them.
    if (engine::Transform* caption = holder->transform().Find("Text"))
        engine::Destroy(&caption->gameObject());
    constexpr ui::TextStyle kCaption = ui::TextStyle{}.Outlined().Size(20);

    engine::GameObject& stick =
        ui::Panel(*holder, "CarStick", {0.f, 0.5f}, {60.f, 0.f}, {110.f, 110.f}, ui::palette::kHudPlate);
    auto& joystick = stick.AddComponent<engine::OnScreenJoystick>();
    joystick.horizontalAxis = "Horizontal";
    joystick.verticalAxis = "Vertical";
    engine::GameObject& handle =
        ui::Panel(stick, "Handle", {0.5f, 0.5f}, {0, 0}, {50, 50}, ui::palette::kStickHandle);
    joystick.handle = &engine::RectTransform::Ensure(handle);
    joystick.movementRange = 45.f;

    engine::GameObject& brake =
        ui::Panel(*holder, "Brake", {1.f, 0.5f}, {-60.f, 0.f}, {100.f, 100.f}, ui::palette::kHudButton);
    brake.AddComponent<engine::OnScreenButton>().buttonName = "Jump";
    ui::Label(brake, "Brake", kCaption);
}

}  // namespace game::content
