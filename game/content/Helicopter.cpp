// The helicopter template "Helicopter" and its control panel on the HUD. The body is a cabin with
// a tail boom on skids; the main rotor spins about its Y axis above the cabin, the tail rotor
// about its X axis at the end of the boom. The parked helicopter is frozen about X and Z so that
// it stays upright on its skids.

#include <array>
#include <string>

#include "game/common/FindObject.h"
#include "game/content/ContentParts.h"
#include "game/content/UiKit.h"
#include "game/vehicles/HeliControlPanel.h"
#include "game/vehicles/HeliHoldButton.h"
#include "game/vehicles/HeliRotorController.h"
#include "game/vehicles/HelicopterController.h"
#include "game/vehicles/IsInsideObject.h"
#include "game/vehicles/VehicleEntryZone.h"
#include "platform/engine/audio/AudioClip.h"
#include "platform/engine/audio/AudioSource.h"
#include "platform/engine/core/GameObject.h"
#include "platform/engine/core/Transform.h"
#include "platform/engine/physics/BoxCollider.h"
#include "platform/engine/physics/Rigidbody.h"
#include "platform/engine/render/Camera.h"
#include "platform/engine/render/Material.h"
#include "platform/engine/scene/Templates.h"
#include "platform/engine/system/Log.h"
#include "platform/net/view/NetworkView.h"
#include "platform/net/view/TransformSync.h"

namespace game::content {
namespace {

using engine::PrimitiveType;
using engine::Vector2;
using engine::Vector3;

constexpr const char* kHeliSound = "Sounds/HeliRotor";
constexpr float kMass = 800.f;        // kg
constexpr float kDrag = 0.6f;         // forward thrust of 10 m/s^2 ends near 17 m/s
constexpr float kAngularDrag = 1.5f;  // a released turn stops within a second or two
// The pilot steps out beside the cabin's doors; the probe is a standing character's size and
// clears the ground under a helicopter parked on level ground.
constexpr Vector3 kRespawn{2.8f, 0.1f, 0.5f};
constexpr Vector3 kBackUpRespawn{-2.8f, 0.1f, 0.5f};
constexpr Vector3 kExitProbeCentre{0.f, 1.f, 0.f};
constexpr Vector3 kExitProbeSize{0.8f, 1.6f, 0.8f};

HeliRotorController& Rotor(engine::GameObject& root, const char* name, Vector3 position,
                           HeliRotorController::Axis axis, float span, float chord,
                           const std::shared_ptr<engine::Material>& paint) {
    engine::GameObject& hub = Child(root, name, position);
    // Two crossed blades in the rotor's plane (across its spinning axis).
    const bool vertical = axis == HeliRotorController::Axis::Y;
    const Vector3 along = vertical ? Vector3{span, 0.06f, chord} : Vector3{0.06f, span, chord};
    const Vector3 across = vertical ? Vector3{chord, 0.06f, span} : Vector3{0.06f, chord, span};
    ModelPart(hub, PrimitiveType::Cube, "Blade A", {}, along, paint);
    ModelPart(hub, PrimitiveType::Cube, "Blade B", {}, across, paint);
    ModelPart(hub, PrimitiveType::Cylinder, "Hub", {}, {0.3f, 0.1f, 0.3f}, paint);
    auto& rotor = hub.AddComponent<HeliRotorController>();
    rotor.RotateAxis = axis;
    return rotor;
}

void BuildHelicopter(engine::GameObject& root, std::int32_t sceneViewId) {
    root.SetTag("Vehicle");
    auto& view = root.AddComponent<net::NetworkView>(sceneViewId, net::msg::OwnershipPolicy::Request);
    auto& body = root.AddComponent<engine::Rigidbody>();
    body.SetMass(kMass);
    body.SetDrag(kDrag);
    body.SetAngularDrag(kAngularDrag);
    body.SetCollisionDetection(engine::CollisionDetectionMode::Continuous);  // fast: never through walls
    body.SetConstraints(engine::RigidbodyConstraints::FreezeRotationX |
                        engine::RigidbodyConstraints::FreezeRotationZ);
    // The solid shape: cabin, tail boom, skids.
    Box(root, {0.f, 1.45f, 0.4f}, {2.f, 1.7f, 3.6f});
    Box(root, {0.f, 1.8f, -3.2f}, {0.5f, 0.5f, 3.6f});
    Box(root, {0.f, 0.15f, 0.3f}, {2.1f, 0.3f, 3.2f});

    // Steel blue: clear of the sand, the grass and the walls of every map.
    const auto hull = Paint("Heli Hull", {0.32f, 0.44f, 0.62f, 1.f});
    const auto glass = Paint("Heli Glass", {0.55f, 0.75f, 0.85f, 1.f});
    const auto metal = Paint("Heli Metal", {0.2f, 0.2f, 0.22f, 1.f});
    const auto stripe = Paint("Heli Stripe", {0.95f, 0.8f, 0.15f, 1.f});
    engine::GameObject& model = Child(root, "Model", {});
    ModelPart(model, PrimitiveType::Cube, "Cabin", {0.f, 1.45f, 0.f}, {2.f, 1.7f, 2.8f}, hull);
    ModelPart(model, PrimitiveType::Sphere, "Canopy", {0.f, 1.55f, 1.45f}, {1.9f, 1.5f, 1.6f}, glass);
    ModelPart(model, PrimitiveType::Cube, "Stripe", {0.f, 1.2f, 0.f}, {2.04f, 0.25f, 2.6f}, stripe);
    ModelPart(model, PrimitiveType::Cube, "Tail Boom", {0.f, 1.8f, -3.2f}, {0.45f, 0.45f, 3.8f}, hull);
    ModelPart(model, PrimitiveType::Cube, "Tail Fin", {0.f, 2.5f, -4.9f}, {0.12f, 1.2f, 0.8f}, stripe);
    ModelPart(model, PrimitiveType::Cube, "Mast", {0.f, 2.45f, 0.f}, {0.25f, 0.4f, 0.25f}, metal);
    for (const float side : {-0.95f, 0.95f}) {
        ModelPart(model, PrimitiveType::Cube, side < 0.f ? "Skid Left" : "Skid Right", {side, 0.08f, 0.3f},
                  {0.12f, 0.12f, 3.2f}, metal);
        for (const float z : {-0.6f, 1.1f})
            ModelPart(model, PrimitiveType::Cube, "Strut", {side * 0.9f, 0.35f, z}, {0.08f, 0.5f, 0.08f},
                      metal);
    }

    HeliRotorController& mainRotor =
        Rotor(root, "MainRotor", {0.f, 2.7f, 0.f}, HeliRotorController::Axis::Y, 8.f, 0.3f, metal);
    HeliRotorController& tailRotor =
        Rotor(root, "TailRotor", {0.3f, 1.95f, -5.f}, HeliRotorController::Axis::X, 1.6f, 0.15f, metal);

    // Under the skids: touches the ground only while the helicopter stands on it.
    engine::GameObject& ground = Child(root, "GroundCheck", {0.f, 0.f, 0.3f});
    Box(ground, {}, {1.6f, 0.2f, 2.6f}, true);
    auto& groundProbe = ground.AddComponent<IsInsideObject>();

    for (const auto& [name, at] :
         {std::pair{"Respawn", kRespawn}, std::pair{"BackUpRespawn", kBackUpRespawn}}) {
        engine::GameObject& exit = Child(root, name, at);
        Box(exit, kExitProbeCentre, kExitProbeSize, true);
        exit.AddComponent<IsInsideObject>();
    }

    // Behind and above, looking a little down past the cabin.
    engine::GameObject& camera = Child(root, "Heli Camera", {0.f, 5.f, -13.f});
    camera.transform().SetLocalEulerAngles({14.f, 0.f, 0.f});
    camera.SetTag(engine::Camera::kMainCameraTag);
    camera.AddComponent<engine::Camera>().SetFarClipPlane(600.f);
    camera.SetActive(false);

    auto& sound = root.AddComponent<engine::AudioSource>();
    sound.SetClip(engine::AudioClip::Load(kHeliSound));
    sound.SetLoop(true);
    sound.SetPlayOnAwake(true);
    sound.SetVolume(0.f);
    sound.SetSpatialBlend(0.8f);
    sound.SetMinDistance(6.f);
    sound.SetMaxDistance(120.f);

    auto& heli = root.AddComponent<HelicopterController>();
    heli.HelicopterSound = &sound;
    heli.HelicopterModel = &body;
    heli.MainRotorController = &mainRotor;
    heli.SubRotorController = &tailRotor;
    heli.GroundCheck = &groundProbe;

    // Round the whole helicopter, a step wider than the rotor's reach over the ground.
    engine::GameObject& zone = Child(root, "EntryZone", {});
    Box(zone, {0.f, 1.2f, -0.6f}, {7.f, 2.4f, 9.f}, true);
    zone.AddComponent<VehicleEntryZone>().seat = &heli;

    view.Observe(root.AddComponent<net::TransformSync>());
}

// The panel's buttons: the turn buttons either side of "Forward" above "Back", the climb buttons
// under them.
struct PanelButton {
    const char* name;
    Vector2 position;  // from the panel's centre
    void (ControlPanel::*press)();
    void (ControlPanel::*release)();
};
constexpr Vector2 kPanelButtonSize{74.f, 52.f};
const PanelButton kPanelButtons[] = {
    {"Left", {-80.f, 30.f}, &ControlPanel::LeftTrue, &ControlPanel::LeftFalse},
    {"Forward", {0.f, 30.f}, &ControlPanel::ForwardTrue, &ControlPanel::ForwardFalse},
    {"Right", {80.f, 30.f}, &ControlPanel::RightTrue, &ControlPanel::RightFalse},
    {"Up", {-80.f, -30.f}, &ControlPanel::UpTrue, &ControlPanel::UpFalse},
    {"Back", {0.f, -30.f}, &ControlPanel::BackTrue, &ControlPanel::BackFalse},
    {"Down", {80.f, -30.f}, &ControlPanel::DownTrue, &ControlPanel::DownFalse},
};

}  // namespace

void RegisterHelicopterTemplate() {
    HelicopterController::RegisterVocabulary();
    engine::Templates::Register(kHelicopterTemplate,
                                [](engine::GameObject& root) { BuildHelicopter(root, 0); });
}

engine::GameObject* PlaceHelicopter(engine::Vector3 position, float yaw, std::int32_t sceneViewId) {
    engine::GameObject* root = engine::GameObject::Create(kHelicopterTemplate);
    // Built inactive so that every component wakes with the helicopter complete and in place.
    root->SetActive(false);
    BuildHelicopter(*root, sceneViewId);
    root->transform().SetPosition(position);
    root->transform().SetEulerAngles({0.f, yaw, 0.f});
    root->SetActive(true);
    return root;
}

void AttachHeliControls(engine::GameObject& canvas) {
    engine::GameObject* holder = FindObject::Find(&canvas, "Heli Controls");
    if (!holder) {
        engine::Log::Error("AttachHeliControls: the HUD has no \"Heli Controls\"");
        return;
    }
    // The buttons say what they do; the holder's own caption would sit under them.
    if (engine::Transform* caption = holder->transform().Find("Text"))
        engine::Destroy(&caption->gameObject());
    auto& panel = holder->AddComponent<ControlPanel>();
    constexpr ui::TextStyle kCaption = ui::TextStyle{}.Outlined().Size(20);
    for (const PanelButton& b : kPanelButtons) {
        engine::GameObject& o =
            ui::Panel(*holder, b.name, {0.5f, 0.5f}, b.position, kPanelButtonSize, ui::palette::kHudButton);
        ui::Label(o, b.name, kCaption);
        auto& button = o.AddComponent<HeliHoldButton>();
        engine::Ref<ControlPanel> target = &panel;
        const auto press = b.press;
        const auto release = b.release;
        button.onPress.Add([target, press] {
            if (ControlPanel* p = target.Get()) (p->*press)();
        });
        button.onRelease.Add([target, release] {
            if (ControlPanel* p = target.Get()) (p->*release)();
        });
    }
}

}  // namespace game::content
