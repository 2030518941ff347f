// The bot templates ("EnemySoldier", "EnemyGunner"): a kinematic body walked on the map's
// navigation mesh, the kit's actor, health, motor, perception, trigger and brain, a gun in its
// hands, the game's network side (health, fire input, alive flag, hit resolution), a floating
// health bar and a health box it may drop. Their body is built on a character's parts, animated
// by the same clips, and dressed as their own: olive or grey, a pointed helmet, a glowing visor. Also the
// spawn effect
// ("EnemySpawnEffect") and the bots' remote calls.

#include <memory>

#include "game/bots/ActorAlive.h"
#include "game/bots/BotAuthority.h"
#include "game/bots/BotHealth.h"
#include "game/bots/BotMotor.h"
#include "game/bots/BotSounds.h"
#include "game/bots/BotVocabulary.h"
#include "game/bots/BotWeapons.h"
#include "game/bots/DIsableEnemyOfterDead.h"
#include "game/bots/SearchPlayers.h"
#include "game/bots/SpawnerItem.h"
#include "game/combat/HPBox.h"
#include "game/combat/HPCanvas.h"
#include "game/content/ContentParts.h"
#include "game/match/MatchVocabulary.h"
#include "game/player/CharacterLook.h"
#include "platform/aikit/character/Actor.h"
#include "platform/aikit/character/AiFire.h"
#include "platform/aikit/character/BotTag.h"
#include "platform/aikit/character/CharacterHealth.h"
#include "platform/aikit/character/FighterBrain.h"
#include "platform/aikit/character/Grenade.h"
#include "platform/aikit/character/GrenadeThrower.h"
#include "platform/aikit/character/Gun.h"
#include "platform/aikit/character/Hearing.h"
#include "platform/aikit/character/Motor.h"
#include "platform/aikit/character/NavLocomotion.h"
#include "platform/aikit/character/Sight.h"
#include "platform/aikit/navigation/NavAgent.h"
#include "platform/engine/anim/AnimatedRig.h"
#include "platform/engine/anim/Animator.h"
#include "platform/engine/audio/AudioClip.h"
#include "platform/engine/audio/AudioSource.h"
#include "platform/engine/core/GameObject.h"
#include "platform/engine/core/Transform.h"
#include "platform/engine/physics/BoxCollider.h"
#include "platform/engine/physics/CapsuleCollider.h"
#include "platform/engine/physics/Rigidbody.h"
#include "platform/engine/physics/SphereCollider.h"
#include "platform/engine/render/BillboardRenderer.h"
#include "platform/engine/render/Material.h"
#include "platform/engine/render/MeshRenderer.h"
#include "platform/engine/render/ParticlePresets.h"
#include "platform/engine/render/ParticleSystem.h"
#include "platform/engine/render/Primitives.h"
#include "platform/engine/scene/Templates.h"
#include "platform/net/view/NetworkView.h"
#include "platform/net/view/TransformSync.h"

namespace game::content {
namespace {

using engine::PrimitiveType;
using engine::Vector3;

// ----- template values -----
constexpr float kBodyHeight = 1.8f;  // metres
constexpr float kBodyRadius = 0.35f;
constexpr int kBotTeam = 1;  // players stand on team 0
constexpr const char* kFireSound = "Sounds/HeavyShot";
constexpr const char* kHitSound = "Sounds/Hit";
constexpr const char* kDeathSound = "Sounds/Explosion";

struct BotKind {
    const char* name;
    engine::Color body;
    engine::Color visor;
    float maxHealth;    // health points
    float moveSpeed;    // metres per second
    float damage;       // health points per hit
    float fireRate;     // shots per second
    float engageRange;  // metres
    bool grenades;      // throws grenades as well
};
const BotKind kKinds[] = {
    {kBotSoldier, {0.32f, 0.36f, 0.2f, 1.f}, {0.9f, 0.12f, 0.1f, 1.f}, 100.f, 3.5f, 6.f, 4.f, 20.f, true},
    {kBotGunner, {0.22f, 0.22f, 0.24f, 1.f}, {1.f, 0.55f, 0.05f, 1.f}, 150.f, 2.5f, 4.f, 8.f, 16.f, false},
};

// The soldier's body is a character's (the same parts, so the same clips animate it) in the bot's
// colours and gear, with its gun in both hands.
void BuildLook(engine::GameObject& root, const BotKind& kind, int style) {
    engine::GameObject& holder = BuildCharacterBody(
        root, kind.body, {kind.body.r * 0.75f, kind.body.g * 0.75f, kind.body.b * 0.75f, 1.f}, kind.visor,
        style);
    auto metal = Paint("BotGunMetal", {0.12f, 0.12f, 0.14f, 1.f});
    ModelPart(holder, PrimitiveType::Cube, "GunBody", {0.f, 0.f, 0.08f}, {0.08f, 0.12f, 0.5f}, metal);
    ModelPart(holder, PrimitiveType::Cube, "GunBarrel", {0.f, 0.02f, 0.45f}, {0.04f, 0.04f, 0.3f}, metal);
    ModelPart(holder, PrimitiveType::Cube, "GunGrip", {0.f, -0.08f, 0.f}, {0.05f, 0.1f, 0.06f}, metal);
}

HPCanvas& BuildBar(engine::GameObject& root) {
    engine::GameObject& bar = engine::Templates::CreateChild(root, "HPCanvas");
    bar.transform().SetLocalPosition({0.f, 2.25f, 0.f});
    auto& canvas = bar.AddComponent<HPCanvas>();
    auto& billboard = bar.AddComponent<engine::BillboardRenderer>();
    billboard.size = {0.9f, 0.1f};
    billboard.color = {0.95f, 0.5f, 0.1f, 1.f};
    billboard.backgroundColor = {0.f, 0.f, 0.f, 0.55f};
    canvas._billboard = &billboard;
    return canvas;
}

// A grenade: a small dark ball on a dynamic body that bursts 2.5 s after the throw; what it reaches
// goes to the thrower's BotWeapons. Made on every copy when the bot throws (never networked).
constexpr float kGrenadeRadius = 0.09f;  // metres
engine::GameObject* MakeGrenade(bots::BotWeapons* thrower) {
    engine::GameObject* o = engine::GameObject::Create("BotGrenade");
    auto shell = engine::Materials::Create("BotGrenadeShell", {0.16f, 0.2f, 0.12f, 1.f});
    ModelPart(*o, PrimitiveType::Sphere, "Shell", {0.f, 0.f, 0.f}, Vector3::One() * (kGrenadeRadius * 2.f),
              shell);
    auto& body = o->AddComponent<engine::Rigidbody>();
    body.SetMass(0.4f);
    body.SetCollisionDetection(engine::CollisionDetectionMode::Continuous);  // thrown fast: never through a wall
    o->AddComponent<engine::SphereCollider>().SetRadius(kGrenadeRadius);
    auto& grenade = o->AddComponent<aikit::Grenade>();
    grenade.settings.fuseTime = 2.5f;
    grenade.settings.radius = 5.f;
    grenade.settings.damage = 70.f;
    auto& link = o->AddComponent<bots::BotGrenade>();
    link.thrower = thrower;
    link.explosion_sound = engine::AudioClip::Load(kDeathSound);
    return o;
}

void BuildBot(engine::GameObject& root, const BotKind& kind) {
    root.SetTag(std::string(aikit::BotTag));
    auto& view = root.AddComponent<net::NetworkView>();
    auto& rigidbody = root.AddComponent<engine::Rigidbody>();
    rigidbody.SetIsKinematic(true);
    auto& capsule = root.AddComponent<engine::CapsuleCollider>();
    capsule.SetRadius(kBodyRadius);
    capsule.SetHeight(kBodyHeight);
    capsule.SetCenter({0.f, kBodyHeight * 0.5f, 0.f});
    root.AddComponent<engine::AudioSource>();

    auto& actor = root.AddComponent<aikit::Actor>();
    actor.SetTeam(kBotTeam);
    actor.SetKind(aikit::CharacterKind::Bot);
    auto& health = root.AddComponent<aikit::CharacterHealth>();
    health.SetMaxHealth(kind.maxHealth);
    health.SetHealth(kind.maxHealth);
    root.AddComponent<aikit::NavLocomotion>();

    engine::GameObject& gunObject = engine::Templates::CreateChild(root, "Gun");
    gunObject.transform().SetLocalPosition({0.22f, 1.3f, 0.8f});
    auto& gun = gunObject.AddComponent<aikit::Gun>();
    gun.settings.damage = kind.damage;
    gun.settings.fireRate = kind.fireRate;

    auto& motor = root.AddComponent<aikit::Motor>();
    motor.settings.moveSpeed = kind.moveSpeed;
    root.AddComponent<aikit::AiFire>();
    aikit::GrenadeThrower* thrower = kind.grenades ? &root.AddComponent<aikit::GrenadeThrower>() : nullptr;
    root.AddComponent<aikit::Sight>();
    root.AddComponent<aikit::Hearing>();
    auto& brain = root.AddComponent<aikit::FighterBrain>();
    brain.settings.engageRange = kind.engageRange;

    BuildLook(root, kind, &kind == &kKinds[0] ? 3 : 4);
    // Its animation: the ground speed and the health drive the same states as a player's.
    auto& animation = AttachCharacterAnimation(root);
    auto& look = root.AddComponent<CharacterLook>();
    look.animator = root.GetComponent<engine::Animator>();
    look.rig = &animation;
    look.feedLocomotion = true;
    look.runSpeed = kind.moveSpeed;
    look.health = &health;
    if (engine::Transform* model = root.transform().Find("Model")) look.model = model;
    HPCanvas& bar = BuildBar(root);
    root.AddComponent<bots::BotHealth>()._hpCanvas = &bar;
    root.AddComponent<bots::BotMotor>();
    root.AddComponent<bots::ActorAlive>();
    auto& weapons = root.AddComponent<bots::BotWeapons>();
    if (thrower) {
        engine::Ref<bots::BotWeapons> weaponsRef(&weapons);
        thrower->makeGrenade = [weaponsRef] { return MakeGrenade(weaponsRef.Get()); };
    }
    root.AddComponent<bots::SearchPlayers>();
    root.AddComponent<bots::DIsableEnemyOfterDead>();
    root.AddComponent<bots::BotAuthority>();
    auto& sounds = root.AddComponent<bots::BotSounds>();
    sounds.fire_sound = engine::AudioClip::Load(kFireSound);
    sounds.hit_sound = engine::AudioClip::Load(kHitSound);
    sounds.death_sound = engine::AudioClip::Load(kDeathSound);

    // A health box it may drop, kept off until then.
    engine::GameObject& box = engine::Templates::CreateChild(root, "HPBox");
    auto& trigger = box.AddComponent<engine::BoxCollider>();
    trigger.SetIsTrigger(true);
    trigger.SetCenter({0.f, 0.4f, 0.f});
    trigger.SetSize({1.f, 0.8f, 1.f});
    auto& hpBox = box.AddComponent<HPBox>();
    box.SetActive(false);
    root.AddComponent<bots::SpawnerItem>()._hpBox = &hpBox;

    auto& sync = root.AddComponent<net::TransformSync>();
    view.Observe(sync);
}

void BuildSpawnEffect(engine::GameObject& root) {
    root.AddComponent<net::NetworkView>();
    auto& system = root.AddComponent<engine::ParticleSystem>();
    engine::ParticlePresets::Apply(system, engine::ParticleEffect::Smoke);
    system.looping = false;
    system.stopAction = engine::ParticleStopAction::Destroy;
}

}  // namespace

const std::vector<std::string>& BotTemplates() {
    static const std::vector<std::string> names = {kBotSoldier, kBotGunner};
    return names;
}

void RegisterBotTemplates() {
    bots::RegisterBotVocabulary();
    for (const BotKind& kind : kKinds) {
        engine::Templates::Register(kind.name, [&kind](engine::GameObject& root) { BuildBot(root, kind); });
        RegisterNetworkedTemplate(kind.name);
    }
    engine::Templates::Register(kBotSpawnEffect, BuildSpawnEffect);
    RegisterNetworkedTemplate(kBotSpawnEffect);
}

}  // namespace game::content
