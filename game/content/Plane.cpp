// The plane template "Plane", its on-screen aircraft controls "MobileAircraftControls" and the
// plane placed in a map. The plane is a small high-wing monoplane on a tricycle gear: a nose wheel
// that steers and two main wheels, around the centre of mass so that each carries a third of the
// weight (the flight model's gear). Parked it weighs GetInAndOutPlane::kParkedMass and rests on
// its brakes with the engine off.

#include <string>

#include "game/common/FindObject.h"
#include "game/content/ContentParts.h"
#include "game/content/UiKit.h"
#include "game/vehicles/GetInAndOutPlane.h"
#include "game/vehicles/IsInsideObject.h"
#include "game/vehicles/PlaneCamera.h"
#include "game/vehicles/PlaneInput.h"
#include "game/vehicles/VehicleEntryZone.h"
#include "platform/engine/audio/AudioClip.h"
#include "platform/engine/audio/AudioSource.h"
#include "platform/engine/core/GameObject.h"
#include "platform/engine/core/Transform.h"
#include "platform/engine/physics/BoxCollider.h"
#include "platform/engine/physics/Rigidbody.h"
#include "platform/engine/physics/WheelCollider.h"
#include "platform/engine/render/Camera.h"
#include "platform/engine/render/Material.h"
#include "platform/engine/render/ParticlePresets.h"
#include "platform/engine/render/ParticleSystem.h"
#include "platform/engine/render/TrailRenderer.h"
#include "platform/engine/scene/Templates.h"
#include "platform/engine/ui/Canvas.h"
#include "platform/engine/ui/OnScreenControls.h"
#include "platform/engine/ui/RectTransform.h"
#include "platform/engine/ui/Text.h"
#include "platform/flight/AeroplaneAudio.h"
#include "platform/flight/AeroplaneController.h"
#include "platform/net/view/NetworkView.h"
#include "platform/net/view/TransformSync.h"

namespace game::content {
namespace {

using engine::PrimitiveType;
using engine::Vector2;
using engine::Vector3;

constexpr const char* kPlaneSound = "Sounds/PlaneEngine";
// The origin sits this high above level ground when the plane rests on its gear.
constexpr float kRestHeight = 1.15f;
constexpr float kWheelRadius = 0.35f;
constexpr float kSuspension = 0.4f;
const Vector3 kNoseWheel{0.f, -0.6f, 2.4f};
const Vector3 kMainWheels[] = {{-1.5f, -0.6f, -1.2f}, {1.5f, -0.6f, -1.2f}};
// The pilot steps out behind the wings, clear of the tail plane; the probe is a standing
// character's size, its foot on the ground under a resting plane.
const Vector3 kRespawn{1.9f, 0.05f - kRestHeight, -2.1f};
const Vector3 kBackUpRespawn{-1.9f, 0.05f - kRestHeight, -2.1f};
const Vector3 kExitProbeCentre{0.f, 1.f, 0.f};
const Vector3 kExitProbeSize{0.8f, 1.6f, 0.8f};
constexpr float kHalfSpan = 4.f;  // metres from the centre line to a wing tip

void BuildModel(engine::GameObject& root) {
    const auto hull = Paint("Plane Hull", {0.85f, 0.2f, 0.15f, 1.f});
    const auto wing = Paint("Plane Wing", {0.92f, 0.92f, 0.9f, 1.f});
    const auto glass = Paint("Plane Glass", {0.45f, 0.65f, 0.8f, 1.f});
    const auto metal = Paint("Plane Metal", {0.18f, 0.18f, 0.2f, 1.f});
    engine::GameObject& model = Child(root, "Model", {});
    ModelPart(model, PrimitiveType::Cube, "Fuselage", {0.f, 0.f, 0.f}, {1.2f, 1.2f, 6.6f}, hull);
    ModelPart(model, PrimitiveType::Sphere, "Nose", {0.f, -0.05f, 3.3f}, {1.15f, 1.1f, 1.2f}, hull);
    ModelPart(model, PrimitiveType::Sphere, "Canopy", {0.f, 0.6f, 1.2f}, {0.9f, 0.7f, 1.8f}, glass);
    ModelPart(model, PrimitiveType::Cube, "Wings", {0.f, 0.62f, 0.4f}, {kHalfSpan * 2.f, 0.14f, 1.6f}, wing);
    ModelPart(model, PrimitiveType::Cube, "Wing Tip Left", {-kHalfSpan, 0.62f, 0.4f}, {0.1f, 0.2f, 1.6f},
              hull);
    ModelPart(model, PrimitiveType::Cube, "Wing Tip Right", {kHalfSpan, 0.62f, 0.4f}, {0.1f, 0.2f, 1.6f},
              hull);
    ModelPart(model, PrimitiveType::Cube, "Tail Plane", {0.f, 0.3f, -3.1f}, {3.f, 0.1f, 0.9f}, wing);
    ModelPart(model, PrimitiveType::Cube, "Fin", {0.f, 0.95f, -3.15f}, {0.12f, 1.2f, 0.9f}, hull);
    // Gear legs and wheels at the resting compression.
    const float wheelDrop = kSuspension * 0.5f;
    for (const Vector3& at : {kNoseWheel, kMainWheels[0], kMainWheels[1]}) {
        const Vector3 hub = at - Vector3{0.f, wheelDrop, 0.f};
        ModelPart(model, PrimitiveType::Cube, "Gear Leg", (at + hub) * 0.5f + Vector3{0.f, 0.15f, 0.f},
                  {0.08f, 0.5f, 0.08f}, metal);
        engine::GameObject& wheel = ModelPart(model, PrimitiveType::Cylinder, "Wheel", hub,
                                              {kWheelRadius * 2.f, 0.1f, kWheelRadius * 2.f}, metal);
        wheel.transform().SetLocalEulerAngles({0.f, 0.f, 90.f});
    }
    // The propeller spins about the nose (GetInAndOutPlane turns it while the engine runs).
    engine::GameObject& propeller = Child(root, "Propeller", {0.f, -0.05f, 3.95f});
    ModelPart(propeller, PrimitiveType::Cube, "Blade", {}, {2.2f, 0.16f, 0.06f}, metal);
    ModelPart(propeller, PrimitiveType::Sphere, "Spinner", {}, {0.35f, 0.35f, 0.4f}, metal);
}

void BuildEffects(engine::GameObject& root) {
    // Exhaust smoke under the nose, and wing-tip trails; both shown only while flown.
    engine::GameObject& particles = Child(root, "Particles", {0.f, -0.5f, 2.6f});
    particles.transform().SetLocalEulerAngles({0.f, 180.f, 0.f});
    auto& smoke = particles.AddComponent<engine::ParticleSystem>();
    engine::ParticlePresets::Apply(smoke, engine::ParticleEffect::Smoke);
    smoke.rateOverTime = 12.f;
    smoke.startSize = {0.3f, 0.5f};
    smoke.startLifetime = {0.6f, 1.f};
    particles.SetActive(false);

    engine::GameObject& trails = Child(root, "Trails", {});
    for (const float side : {-1.f, 1.f}) {
        engine::GameObject& tip =
            Child(trails, side < 0.f ? "Trail Left" : "Trail Right", {side * kHalfSpan, 0.62f, 0.f});
        auto& trail = tip.AddComponent<engine::TrailRenderer>();
        trail.time = 1.2f;
        trail.startWidth = 0.12f;
        trail.startColor = {1.f, 1.f, 1.f, 0.7f};
    }
    trails.SetActive(false);
}

void BuildPlane(engine::GameObject& root, std::int32_t sceneViewId) {
    root.SetTag("Vehicle");
    auto& view = root.AddComponent<net::NetworkView>(sceneViewId, net::msg::OwnershipPolicy::Request);
    auto& body = root.AddComponent<engine::Rigidbody>();
    body.SetMass(GetInAndOutPlane::kParkedMass);
    body.SetCenterOfMass({0.f, 0.f, 0.f});
    body.SetInterpolation(engine::RigidbodyInterpolation::Interpolate);
    body.SetCollisionDetection(engine::CollisionDetectionMode::Continuous);  // fast: never through walls
    // The solid shape: fuselage with its nose, wings, tail plane and fin.
    Box(root, {0.f, 0.f, 0.3f}, {1.2f, 1.2f, 7.4f});
    Box(root, {0.f, 0.62f, 0.4f}, {kHalfSpan * 2.f, 0.14f, 1.6f});
    Box(root, {0.f, 0.3f, -3.1f}, {3.f, 0.1f, 0.9f});
    Box(root, {0.f, 0.95f, -3.15f}, {0.12f, 1.2f, 0.9f});
    BuildModel(root);
    BuildEffects(root);

    auto& model = root.AddComponent<flight::AeroplaneController>();
    const Vector3 gear[] = {kNoseWheel, kMainWheels[0], kMainWheels[1]};
    for (int i = 0; i < 3; ++i) {
        engine::GameObject& w =
            Child(root, i == 0 ? "Nose Wheel" : (i == 1 ? "Main Wheel Left" : "Main Wheel Right"), gear[i]);
        auto& wheel = w.AddComponent<engine::WheelCollider>();
        wheel.SetRadius(kWheelRadius);
        wheel.SetSuspensionDistance(kSuspension);
        model.AddGearWheel(wheel, i == 0);
    }

    for (const auto& [name, at] :
         {std::pair{"Respawn", kRespawn}, std::pair{"BackUpRespawn", kBackUpRespawn}}) {
        engine::GameObject& exit = Child(root, name, at);
        Box(exit, kExitProbeCentre, kExitProbeSize, true);
        exit.AddComponent<IsInsideObject>();
    }

    // Behind and above, looking a little down over the tail; PlaneCamera keeps it there steadily.
    engine::GameObject& camera = Child(root, "Plane Camera", {0.f, 3.f, -10.5f});
    camera.transform().SetLocalEulerAngles({10.f, 0.f, 0.f});
    camera.SetTag(engine::Camera::kMainCameraTag);
    camera.AddComponent<engine::Camera>().SetFarClipPlane(800.f);
    camera.AddComponent<PlaneCamera>();
    camera.SetActive(false);

    auto& sound = root.AddComponent<engine::AudioSource>();
    sound.SetClip(engine::AudioClip::Load(kPlaneSound));
    sound.SetLoop(true);
    sound.SetVolume(0.f);
    sound.SetSpatialBlend(0.8f);
    sound.SetMinDistance(8.f);
    sound.SetMaxDistance(200.f);
    auto& audio = root.AddComponent<flight::AeroplaneAudio>();
    audio.SetSource(&sound);

    auto& seat = root.AddComponent<GetInAndOutPlane>();
    // Around the fuselage and the wings' roots: the pilot walks up to the door.
    engine::GameObject& zone = Child(root, "Entry Zone", {});
    Box(zone, {0.f, -0.1f, 0.f}, {6.f, 3.f, 8.f}, true);
    zone.AddComponent<VehicleEntryZone>().seat = &seat;

    view.Observe(root.AddComponent<net::TransformSync>());
}

// ----- the on-screen aircraft controls -----

constexpr ui::TextStyle kCaption = ui::TextStyle{}.Outlined().Size(20);
constexpr ui::ButtonStyle kButton{ui::palette::kHudButton, kCaption};

// A button that holds a virtual button while pressed.
void HoldButton(engine::GameObject& parent, const char* name, const char* caption, const char* button,
                Vector2 anchor, Vector2 position) {
    engine::GameObject& o = ui::Panel(parent, name, anchor, position, {96, 64}, ui::palette::kHudButton);
    ui::Label(o, caption, kCaption);
    o.AddComponent<engine::OnScreenButton>().buttonName = button;
}

void BuildAircraftControls(engine::GameObject& root) {
    root.SetTag(GetInAndOutPlane::kControlsTag);
    root.AddComponent<engine::Canvas>().SetSortingOrder(5);
    engine::RectTransform::Ensure(root);
    ui::ScaleWithScreen(root, 1.f);

    // The stick where the character's stick was: roll and pitch (up pushes the nose down).
    engine::GameObject& stick =
        ui::Panel(root, "Stick", {0.f, 0.f}, {160, 160}, {200, 200}, ui::palette::kHudPlate);
    auto& joystick = stick.AddComponent<engine::OnScreenJoystick>();
    joystick.horizontalAxis = kPlaneRollAxis;
    joystick.verticalAxis = kPlanePitchAxis;
    joystick.movementRange = 80.f;
    engine::GameObject& handle =
        ui::Panel(stick, "Handle", {0.5f, 0.5f}, {0, 0}, {80, 80}, ui::palette::kStickHandle);
    joystick.handle = &engine::RectTransform::Ensure(handle);

    // Rudder in the bottom right corner, throttle above it and the switches beside the throttle,
    // clear of the ammunition counter over the right edge.
    HoldButton(root, "Yaw Left", "< Rudder", kPlaneYawLeft, {1.f, 0.f}, {-190, 60});
    HoldButton(root, "Yaw Right", "Rudder >", kPlaneYawRight, {1.f, 0.f}, {-80, 60});
    HoldButton(root, "Throttle Up", "Throttle +", kPlaneThrottleUp, {1.f, 0.f}, {-300, 230});
    HoldButton(root, "Throttle Down", "Throttle -", kPlaneThrottleDown, {1.f, 0.f}, {-300, 150});
    ui::PlaceButton(root, "On/Off", "On/Off", {1.f, 0.f}, {-415, 230}, {110, 64}, kButton);
    ui::PlaceButton(root, "Break", "Break", {1.f, 0.f}, {-415, 150}, {110, 64}, kButton);

    // What the air brakes do, and the engine, throttle and speed (GetInAndOutPlane writes both).
    ui::TextBox(root, "BreakingText", "", {0.5f, 0.f}, {0, 170}, {360, 36}, kCaption);
    ui::TextBox(root, "FlightInfo", "", {0.5f, 0.f}, {0, 60}, {560, 36}, kCaption);
}

}  // namespace

void RegisterPlaneTemplates() {
    engine::Templates::Register(kPlaneTemplate, [](engine::GameObject& root) { BuildPlane(root, 0); });
    engine::Templates::Register(GetInAndOutPlane::kControlsResource, BuildAircraftControls);
    RegisterPlaneVocabulary();
}

engine::GameObject* PlacePlane(engine::Vector3 ground, float yaw, std::int32_t sceneViewId) {
    engine::GameObject* root = engine::GameObject::Create(kPlaneTemplate);
    // Built inactive so that every component wakes with the plane complete and in place.
    root->SetActive(false);
    BuildPlane(*root, sceneViewId);
    root->transform().SetPosition(ground + Vector3{0.f, kRestHeight, 0.f});
    root->transform().SetEulerAngles({0.f, yaw, 0.f});
    root->SetActive(true);
    return root;
}

}  // namespace game::content
