// The character template: a physics body with its controller and network identity, a body of
// rigid parts (hips, spine, head, upper and lower arms and legs, hands) that the animation
// controller poses from the animator's parameters, the follow camera rig, and places for the
// weapons, the health bar and the name label. The skins share the parts and their joints, so
// every clip fits every skin; they differ in headgear, gear and build.

#include <memory>

#include "game/bots/ActorAlive.h"
#include "game/combat/PlayerManager.h"
#include "game/common/NetworkNames.h"
#include "game/content/ContentParts.h"
#include "game/match/PlayerConnected.h"
#include "game/player/CameraOrbitMy.h"
#include "game/player/CharacterLook.h"
#include "game/player/FreeLookCam.h"
#include "game/player/GroundCheaker.h"
#include "game/player/PlayerMyController.h"
#include "game/player/ProtectCameraFromWallClip.h"
#include "game/player/V_LookSync.h"
#include "platform/aikit/character/Actor.h"
#include "platform/engine/anim/AnimatedRig.h"
#include "platform/engine/anim/Animator.h"
#include "platform/engine/anim/AnimatorController.h"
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

using engine::PrimitiveType;
using engine::Vector3;

// Template values.
constexpr float kMass = 70.f;            // kilograms
constexpr float kCapsuleRadius = 0.3f;   // metres
constexpr float kCameraDistance = 3.2f;  // metres behind the pivot
constexpr float kCameraSide = 0.45f;     // metres right of the pivot: over the shoulder
constexpr float kRigFollowSpeed = 12.f;  // fraction per second
constexpr float kAimPullIn = 1.4f;       // metres
constexpr const char* kController = "Animations/Character";

// The joints, in metres from the parent part; the clips are authored against these.
constexpr Vector3 kHips{0.f, 0.95f, 0.f};        // from the model root (the feet)
constexpr Vector3 kSpine{0.f, 0.08f, 0.f};       // from the hips
constexpr Vector3 kNeck{0.f, 0.52f, 0.f};        // from the spine
constexpr Vector3 kShoulder{0.22f, 0.40f, 0.f};  // from the spine, mirrored for the left
constexpr Vector3 kHip{0.11f, -0.06f, 0.f};      // from the hips, mirrored for the left
constexpr float kUpperArm = 0.30f, kLowerArm = 0.28f, kUpperLeg = 0.42f, kLowerLeg = 0.42f;
constexpr Vector3 kWeaponHolder{0.10f, 0.22f, 0.28f};  // from the spine: in both hands, stock at the shoulder

struct Outfit {
    std::shared_ptr<engine::Material> body, limbs, skin, dark, accent;
};

// The parts every skin has; what hangs on them is the skin's own.
struct Rig {
    engine::GameObject *hips, *spine, *head, *upperArm[2], *lowerArm[2], *hand[2], *upperLeg[2], *lowerLeg[2];
};

engine::GameObject& Joint(engine::GameObject& parent, const char* name, Vector3 position) {
    return Child(parent, name, position);
}

Rig BuildRig(engine::GameObject& model, const Outfit& look, float bulk) {
    Rig rig{};
    rig.hips = &Joint(model, "Hips", kHips);
    ModelPart(*rig.hips, PrimitiveType::Cube, "Pelvis", {0.f, -0.02f, 0.f}, {0.34f * bulk, 0.18f, 0.22f},
              look.limbs);
    rig.spine = &Joint(*rig.hips, "Spine", kSpine);
    ModelPart(*rig.spine, PrimitiveType::Cube, "Belly", {0.f, 0.1f, 0.f}, {0.32f * bulk, 0.2f, 0.2f},
              look.body);
    ModelPart(*rig.spine, PrimitiveType::Cube, "Chest", {0.f, 0.32f, 0.f}, {0.42f * bulk, 0.28f, 0.24f},
              look.body);
    rig.head = &Joint(*rig.spine, "Head", kNeck);
    ModelPart(*rig.head, PrimitiveType::Cylinder, "Neck", {0.f, 0.02f, 0.f}, {0.1f, 0.05f, 0.1f}, look.skin);
    ModelPart(*rig.head, PrimitiveType::Sphere, "Skull", {0.f, 0.15f, 0.01f}, {0.24f, 0.27f, 0.25f},
              look.skin);
    const char* upperArm[2] = {"UpperArmL", "UpperArmR"};
    const char* lowerArm[2] = {"LowerArmL", "LowerArmR"};
    const char* hand[2] = {"HandL", "HandR"};
    const char* upperLeg[2] = {"UpperLegL", "UpperLegR"};
    const char* lowerLeg[2] = {"LowerLegL", "LowerLegR"};
    for (int side = 0; side < 2; ++side) {
        const float x = side == 0 ? -1.f : 1.f;
        rig.upperArm[side] = &Joint(*rig.spine, upperArm[side], {kShoulder.x * x, kShoulder.y, kShoulder.z});
        ModelPart(*rig.upperArm[side], PrimitiveType::Capsule, "Sleeve", {0.f, -kUpperArm * 0.5f, 0.f},
                  {0.11f * bulk, kUpperArm * 0.5f, 0.11f * bulk}, look.body);
        rig.lowerArm[side] = &Joint(*rig.upperArm[side], lowerArm[side], {0.f, -kUpperArm, 0.f});
        ModelPart(*rig.lowerArm[side], PrimitiveType::Capsule, "Forearm", {0.f, -kLowerArm * 0.5f, 0.f},
                  {0.09f, kLowerArm * 0.5f, 0.09f}, look.limbs);
        rig.hand[side] = &Joint(*rig.lowerArm[side], hand[side], {0.f, -kLowerArm, 0.f});
        ModelPart(*rig.hand[side], PrimitiveType::Cube, "Glove", {0.f, -0.03f, 0.01f}, {0.08f, 0.09f, 0.07f},
                  look.dark);
        rig.upperLeg[side] = &Joint(*rig.hips, upperLeg[side], {kHip.x * x, kHip.y, kHip.z});
        ModelPart(*rig.upperLeg[side], PrimitiveType::Capsule, "Thigh", {0.f, -kUpperLeg * 0.5f, 0.f},
                  {0.15f * bulk, kUpperLeg * 0.5f, 0.15f * bulk}, look.limbs);
        rig.lowerLeg[side] = &Joint(*rig.upperLeg[side], lowerLeg[side], {0.f, -kUpperLeg, 0.f});
        ModelPart(*rig.lowerLeg[side], PrimitiveType::Capsule, "Shin", {0.f, -kLowerLeg * 0.45f, 0.f},
                  {0.12f, kLowerLeg * 0.45f, 0.12f}, look.limbs);
        ModelPart(*rig.lowerLeg[side], PrimitiveType::Cube, "Boot", {0.f, -kLowerLeg + 0.01f, 0.05f},
                  {0.12f, 0.09f, 0.25f}, look.dark);
    }
    return rig;
}

// The gear that tells the skins apart at a glance.
void DressSkin(const Rig& rig, const Outfit& look, int style) {
    switch (style) {
        case 0:  // rifleman: round helmet, plate carrier with pouches, backpack
            ModelPart(*rig.head, PrimitiveType::Sphere, "Helmet", {0.f, 0.21f, 0.f}, {0.29f, 0.22f, 0.3f},
                      look.accent);
            ModelPart(*rig.head, PrimitiveType::Cube, "Goggles", {0.f, 0.17f, 0.12f}, {0.2f, 0.05f, 0.04f},
                      look.dark);
            ModelPart(*rig.spine, PrimitiveType::Cube, "Vest", {0.f, 0.26f, 0.02f}, {0.44f, 0.34f, 0.27f},
                      look.accent);
            for (float x : {-0.1f, 0.f, 0.1f})
                ModelPart(*rig.spine, PrimitiveType::Cube, "Pouch", {x, 0.16f, 0.15f}, {0.08f, 0.1f, 0.05f},
                          look.dark);
            ModelPart(*rig.spine, PrimitiveType::Cube, "Backpack", {0.f, 0.3f, -0.18f}, {0.3f, 0.34f, 0.14f},
                      look.limbs);
            break;
        case 1:  // desert scout: wide-brimmed hat, scarf, belt of pouches, canteen
            ModelPart(*rig.head, PrimitiveType::Cylinder, "HatBrim", {0.f, 0.23f, 0.f}, {0.42f, 0.01f, 0.42f},
                      look.accent);
            ModelPart(*rig.head, PrimitiveType::Cylinder, "HatCrown", {0.f, 0.28f, 0.f},
                      {0.24f, 0.05f, 0.24f}, look.accent);
            ModelPart(*rig.head, PrimitiveType::Cube, "Scarf", {0.f, 0.06f, 0.06f}, {0.24f, 0.1f, 0.16f},
                      look.limbs);
            ModelPart(*rig.hips, PrimitiveType::Cube, "Belt", {0.f, 0.06f, 0.f}, {0.36f, 0.06f, 0.24f},
                      look.dark);
            for (float x : {-0.14f, 0.14f})
                ModelPart(*rig.hips, PrimitiveType::Cube, "BeltPouch", {x, 0.02f, 0.1f},
                          {0.07f, 0.08f, 0.06f}, look.limbs);
            ModelPart(*rig.hips, PrimitiveType::Cylinder, "Canteen", {-0.2f, 0.f, -0.04f},
                      {0.08f, 0.06f, 0.08f}, look.dark);
            ModelPart(*rig.spine, PrimitiveType::Cube, "Bandolier", {0.f, 0.28f, 0.f}, {0.06f, 0.44f, 0.26f},
                      look.dark)
                .transform()
                .SetLocalEulerAngles({0.f, 0.f, 35.f});
            break;
        case 3:  // bot soldier: pointed helmet over a glowing visor, ammunition pouches
        case 4:  // bot gunner: the same with a heavier plate and a backpack of belts
            ModelPart(*rig.head, PrimitiveType::Cone, "Helmet", {0.f, 0.3f, 0.f}, {0.34f, 0.14f, 0.34f},
                      look.accent);
            ModelPart(*rig.head, PrimitiveType::Cube, "Visor", {0.f, 0.16f, 0.12f}, {0.22f, 0.07f, 0.04f},
                      look.skin);
            ModelPart(*rig.spine, PrimitiveType::Cube, "Pouches", {0.f, 0.14f, 0.13f}, {0.34f, 0.1f, 0.06f},
                      look.dark);
            if (style == 4) {
                ModelPart(*rig.spine, PrimitiveType::Cube, "Plate", {0.f, 0.34f, 0.08f},
                          {0.46f, 0.26f, 0.14f}, look.accent);
                ModelPart(*rig.spine, PrimitiveType::Cube, "Belts", {0.f, 0.3f, -0.17f},
                          {0.32f, 0.36f, 0.14f}, look.dark);
            }
            break;
        default:  // heavy trooper: closed helmet with a visor, shoulder pads, chest plate, knee pads
            ModelPart(*rig.head, PrimitiveType::Cube, "Helmet", {0.f, 0.16f, 0.f}, {0.3f, 0.32f, 0.31f},
                      look.accent);
            ModelPart(*rig.head, PrimitiveType::Cube, "Visor", {0.f, 0.16f, 0.15f}, {0.24f, 0.08f, 0.04f},
                      look.dark);
            ModelPart(*rig.spine, PrimitiveType::Cube, "ChestPlate", {0.f, 0.32f, 0.07f},
                      {0.46f, 0.3f, 0.16f}, look.accent);
            for (int side = 0; side < 2; ++side) {
                ModelPart(*rig.upperArm[side], PrimitiveType::Sphere, "ShoulderPad", {0.f, -0.02f, 0.f},
                          {0.2f, 0.14f, 0.2f}, look.accent);
                ModelPart(*rig.lowerLeg[side], PrimitiveType::Cube, "KneePad", {0.f, -0.02f, 0.07f},
                          {0.13f, 0.12f, 0.06f}, look.accent);
            }
            break;
    }
}

}  // namespace

engine::GameObject& BuildCharacterBody(engine::GameObject& root, engine::Color bodyColor,
                                       engine::Color limbColor, engine::Color accentColor, int style) {
    const std::string prefix = "Skin" + std::to_string(style);
    Outfit outfit;
    outfit.body = Paint((prefix + "Body").c_str(), bodyColor);
    outfit.limbs = Paint((prefix + "Limbs").c_str(), limbColor);
    // Bots wear their visor in the accent colour where players show skin, and darker gear.
    const bool bot = style >= 3;
    const engine::Color gear =
        bot ? engine::Color{bodyColor.r * 0.8f, bodyColor.g * 0.8f, bodyColor.b * 0.8f, 1.f} : accentColor;
    outfit.accent = Paint((prefix + "Gear").c_str(), gear);
    outfit.skin = bot ? Paint((prefix + "Visor").c_str(), accentColor)
                      : Paint("CharacterSkinTone", {0.85f, 0.66f, 0.5f, 1.f});
    outfit.dark = Paint("CharacterDark", {0.12f, 0.12f, 0.13f, 1.f});
    engine::GameObject& model = engine::Templates::CreateChild(root, "Model");
    const Rig rig = BuildRig(model, outfit, style == 2 || style == 4 ? 1.12f : 1.f);
    DressSkin(rig, outfit, style);
    return Child(*rig.spine, "WeaponHolder", kWeaponHolder);
}

engine::AnimatedRig& AttachCharacterAnimation(engine::GameObject& root) {
    auto* animator = root.GetComponent<engine::Animator>();
    if (!animator) animator = &root.AddComponent<engine::Animator>();
    for (const char* name : {"h", "v", "bSpeed", "MType_Move", "MType_Attack", "MType_Reload", "vSpeed"})
        if (!animator->HasParameter(name)) animator->AddParameter(name, engine::AnimatorParameterType::Float);
    for (const char* name : {"aiming", "crouching", "attack", "reload", "death"})
        if (!animator->HasParameter(name)) animator->AddParameter(name, engine::AnimatorParameterType::Bool);
    if (!animator->HasParameter("Damaged"))
        animator->AddParameter("Damaged", engine::AnimatorParameterType::Trigger);
    auto& animation = root.AddComponent<engine::AnimatedRig>();
    animation.SetController(engine::AnimatorController::Load(kController));
    return animation;
}

void BuildCharacter(engine::GameObject& root, engine::Color bodyColor, engine::Color limbColor, int style) {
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

    // The body: rigid parts on the joints the clips expect, dressed per skin. The weapons fill the
    // holder on the spine (and move with the hands); health and the name label come after.
    BuildCharacterBody(root, bodyColor, limbColor,
                       engine::Color::Lerp(bodyColor, {0.15f, 0.15f, 0.15f, 1.f}, 0.45f), style);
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
    auto& animation = AttachCharacterAnimation(root);
    auto& lookPose = root.AddComponent<CharacterLook>();
    lookPose.controller = &controller;
    lookPose.look = &look;
    lookPose.animator = &animator;
    lookPose.rig = &animation;
    if (engine::Transform* model = root.transform().Find("Model")) lookPose.model = model;
    root.AddComponent<PlayerConnected>();
    // What the bots see of the character: its kit actor, kept dead on every peer after a death.
    root.AddComponent<aikit::Actor>();
    root.AddComponent<bots::ActorAlive>();

    auto& sync = root.AddComponent<net::TransformSync>();
    auto& animSync = root.AddComponent<net::AnimatorSync>();
    for (const char* parameter : {"h", "v", "aiming", "crouching", "bSpeed", "MType_Move", "MType_Attack",
                                  "MType_Reload", "reload", "death"})
        animSync.Sync(parameter);
    view.Observe(sync);
    view.Observe(controller);
    view.Observe(look);
    view.Observe(animSync);

    AttachHealth(root);
    AttachWeapons(root);
}

}  // namespace game::content
