// The character template: a physics body with its controller and network identity, a body of
// primitives that shows facing, crouching and aiming, the follow camera rig, and placeholders
// for the weapons, the health bar and the name label.

#include <memory>

#include "game/bots/ActorAlive.h"
#include "game/combat/PlayerManager.h"
#include "game/common/NetworkNames.h"
#include "game/content/ContentParts.h"
#include "game/match/PlayerConnected.h"
#include "game/player/CameraOrbitMy.h"
#include "game/player/FreeLookCam.h"
#include "game/player/GroundCheaker.h"
#include "game/player/PlayerMyController.h"
#include "game/player/ProtectCameraFromWallClip.h"
#include "game/player/V_LookSync.h"
#include "platform/aikit/character/Actor.h"
#include "platform/engine/anim/Animator.h"
#include "platform/engine/core/GameObject.h"
#include "platform/engine/core/Transform.h"
#include "platform/engine/physics/CapsuleCollider.h"
#include "platform/engine/physics/PhysicMaterial.h"
#include "platform/engine/physics/Rigidbody.h"
#include "platform/engine/physics/SphereCollider.h"
#include "platform/engine/render/Camera.h"
#include "platform/engine/render/Material.h"
#include "platform/engine/render/MeshRenderer.h"
#include "platform/engine/render/Primitives.h"
#include "platform/engine/scene/Templates.h"
#include "platform/net/view/AnimatorSync.h"
#include "platform/net/view/NetworkView.h"
#include "platform/net/view/TransformSync.h"

namespace game::content {
namespace {

using engine::Vector3;

// Template values.
constexpr float kMass = 70.f;            // kilograms
constexpr float kCapsuleRadius = 0.3f;   // metres
constexpr float kCameraDistance = 3.2f;  // metres behind the pivot
constexpr float kCameraSide = 0.45f;     // metres right of the pivot: over the shoulder
constexpr float kRigFollowSpeed = 12.f;  // fraction per second
constexpr float kAimPullIn = 1.4f;       // metres

engine::GameObject& Part(engine::GameObject& parent, engine::PrimitiveType type, const char* name,
                         Vector3 position, Vector3 scale, const std::shared_ptr<engine::Material>& material) {
    engine::GameObject* o = engine::CreatePrimitive(type, name);
    o->transform().SetParent(&parent.transform(), false);
    o->transform().SetLocalPosition(position);
    o->transform().SetLocalScale(scale);
    o->GetComponent<engine::MeshRenderer>()->SetSharedMaterial(material);
    return *o;
}

}  // namespace

void BuildCharacter(engine::GameObject& root, engine::Color bodyColor, engine::Color limbColor) {
    root.SetTag(names::kPlayerTag);
    auto& view = root.AddComponent<net::NetworkView>();
    auto& body = root.AddComponent<engine::Rigidbody>();
    body.SetMass(kMass);
    body.SetFreezeRotation(true);
    auto& capsule = root.AddComponent<engine::CapsuleCollider>();
    capsule.SetRadius(kCapsuleRadius);
    capsule.SetHeight(PlayerMyController::kStandingHeight);
    capsule.SetCenter({0.f, PlayerMyController::kStandingCenterY, 0.f});
    // The controller sets the ground speed itself: friction would only eat into it.
    engine::PhysicMaterial slippery;
    slippery.dynamicFriction = 0.f;
    slippery.staticFriction = 0.f;
    slippery.frictionCombine = engine::PhysicMaterialCombine::Minimum;
    capsule.SetMaterial(slippery);
    auto& life = root.AddComponent<PlayerManager>();
    auto& animator = root.AddComponent<engine::Animator>();
    for (const char* name : {"h", "v", "bSpeed", "MType_Move", "MType_Attack", "MType_Reload"})
        animator.AddParameter(name, engine::AnimatorParameterType::Float);
    animator.AddParameter("aiming", engine::AnimatorParameterType::Bool);
    animator.AddParameter("crouching", engine::AnimatorParameterType::Bool);

    engine::GameObject& feet = engine::Templates::CreateChild(root, "GroundCheaker");
    feet.transform().SetLocalPosition({0.f, 0.1f, 0.f});
    auto& feetTrigger = feet.AddComponent<engine::SphereCollider>();
    feetTrigger.SetRadius(0.22f);
    feetTrigger.SetIsTrigger(true);
    auto& ground = feet.AddComponent<GroundCheaker>();

    // The body: torso, head with a visor that shows facing, arms held forward like a rifle.
    auto bodyMaterial = engine::Materials::Create("CharacterBody", bodyColor);
    auto limbMaterial = engine::Materials::Create("CharacterLimbs", limbColor);
    auto visorMaterial = engine::Materials::Create("CharacterVisor", {0.1f, 0.1f, 0.12f, 1.f});
    engine::GameObject& model = engine::Templates::CreateChild(root, "Model");
    Part(model, engine::PrimitiveType::Capsule, "Torso", {0.f, 0.95f, 0.f}, {0.55f, 0.5f, 0.4f},
         bodyMaterial);
    engine::GameObject& head = Part(model, engine::PrimitiveType::Sphere, "Head", {0.f, 1.6f, 0.f},
                                    {0.36f, 0.36f, 0.36f}, limbMaterial);
    Part(head, engine::PrimitiveType::Cube, "Visor", {0.f, 0.08f, 0.42f}, {0.8f, 0.3f, 0.3f}, visorMaterial);
    Part(model, engine::PrimitiveType::Cube, "ArmL", {-0.3f, 1.2f, 0.3f}, {0.14f, 0.14f, 0.6f}, limbMaterial);
    Part(model, engine::PrimitiveType::Cube, "ArmR", {0.3f, 1.2f, 0.3f}, {0.14f, 0.14f, 0.6f}, limbMaterial);
    Part(model, engine::PrimitiveType::Cube, "LegL", {-0.13f, 0.35f, 0.f}, {0.18f, 0.7f, 0.2f}, limbMaterial);
    Part(model, engine::PrimitiveType::Cube, "LegR", {0.13f, 0.35f, 0.f}, {0.18f, 0.7f, 0.2f}, limbMaterial);
    // Filled by the weapons, health and name label.
    engine::Templates::CreateChild(model, "WeaponHolder").transform().SetLocalPosition({0.2f, 1.2f, 0.55f});
    engine::Templates::CreateChild(root, "HPCanvas").transform().SetLocalPosition({0.f, 2.1f, 0.f});
    engine::Templates::CreateChild(root, "NameLabel").transform().SetLocalPosition({0.f, 2.3f, 0.f});

    // The camera rig: switched on for the owner only (the controller detaches it at start).
    engine::GameObject& rigObject = engine::Templates::CreateChild(root, "Free Look Camera Rig");
    engine::GameObject& pivot = engine::Templates::CreateChild(rigObject, "Pivot");
    pivot.transform().SetLocalPosition({kCameraSide, FreeLookCam::kStandingPivotHeight, 0.f});
    engine::GameObject& camObject = engine::Templates::CreateChild(pivot, "Main Camera");
    camObject.SetTag(engine::Camera::kMainCameraTag);
    camObject.transform().SetLocalPosition({0.f, 0.f, -kCameraDistance});
    camObject.AddComponent<engine::Camera>();
    auto& orbit = camObject.AddComponent<CameraOrbitMy>();
    orbit.camera_PositionOffset_aiming = kAimPullIn;
    auto& freeLook = rigObject.AddComponent<FreeLookCam>();
    freeLook.moveSpeed = kRigFollowSpeed;
    freeLook.updateType = AbstractTargetFollower::AfterUpdate;
    freeLook.target = &root.transform();
    auto& clip = rigObject.AddComponent<ProtectCameraFromWallClip>();
    clip.p = &orbit;
    rigObject.SetActive(false);

    auto& controller = root.AddComponent<PlayerMyController>();
    controller._groundCheaker = &ground;
    controller.player_manager = &life;
    controller.capsule_collider = &capsule;
    controller.camera_orbit = &orbit;
    controller.animator = &animator;
    controller.cameraTransform = &camObject.transform();
    controller.cameraRig = &rigObject;
    freeLook.z = &controller;
    auto& look = root.AddComponent<V_LookSync>();
    root.AddComponent<PlayerConnected>();
    // What the bots see of the character: its kit actor, kept dead on every peer after a death.
    root.AddComponent<aikit::Actor>();
    root.AddComponent<bots::ActorAlive>();

    auto& sync = root.AddComponent<net::TransformSync>();
    auto& animSync = root.AddComponent<net::AnimatorSync>();
    for (const char* parameter : {"h", "v", "aiming", "crouching", "bSpeed"})
        animSync.Sync(parameter);
    view.Observe(sync);
    view.Observe(controller);
    view.Observe(look);
    view.Observe(animSync);

    AttachHealth(root);
    AttachWeapons(root);
}

}  // namespace game::content
