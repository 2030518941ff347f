// The voice object, the projectiles, the props and the explosion effect; PlaceProp puts a prop
// into the map being built.

#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include "game/combat/BulletTrailRenderer.h"
#include "game/combat/DestroyTime.h"
#include "game/combat/Prop.h"
#include "game/combat/PropVocabulary.h"
#include "game/combat/Rocket.h"
#include "game/content/ContentParts.h"
#include "game/match/MatchVocabulary.h"
#include "game/social/PlayerVoiceController.h"
#include "platform/engine/audio/AudioClip.h"
#include "platform/engine/audio/AudioSource.h"
#include "platform/engine/core/GameObject.h"
#include "platform/engine/core/Transform.h"
#include "platform/engine/math/Random.h"
#include "platform/engine/physics/BoxCollider.h"
#include "platform/engine/physics/Rigidbody.h"
#include "platform/engine/physics/SphereCollider.h"
#include "platform/engine/render/Material.h"
#include "platform/engine/render/MeshFilter.h"
#include "platform/engine/render/MeshRenderer.h"
#include "platform/engine/render/ParticlePresets.h"
#include "platform/engine/render/ParticleSystem.h"
#include "platform/engine/render/Primitives.h"
#include "platform/engine/render/TrailRenderer.h"
#include "platform/engine/scene/Templates.h"
#include "platform/engine/system/Log.h"
#include "platform/engine/system/WorldLocal.h"
#include "platform/net/view/NetworkView.h"
#include "platform/net/view/TransformSync.h"
#include "platform/voice/Recorder.h"
#include "platform/voice/Speaker.h"

namespace game::content {
namespace {

// Voices: full volume within this many metres of the talker, silent beyond the second distance.
constexpr float kVoiceFullVolumeMetres = 8.f;
constexpr float kVoiceSilentMetres = 120.f;

using engine::Color;
using engine::Vector3;

// Scene view ids of placed props: clear of the maps' own (manager 1, spawn points from 10).
constexpr std::int32_t kFirstPropViewId = 200;
// Inclusive: ids 200 to 999 leave room for 800 placed props in one scene, and PlaceProp refuses
// the next one.
constexpr std::int32_t kLastSceneViewId = 999;

// ----- template values -----
struct PropKind {
    // Serves three purposes: the template's name, the key PlaceProp looks up and the name of the
    // shared material. It must therefore be unique in the table.
    const char* name;
    PropType type;
    engine::PrimitiveType shape;
    Vector3 size;  // metres; the object's origin is at the bottom centre
    Color color;
    float mass;  // kg
    bool chainReaction;
    // Damage and radius are copied into the prop's explode_setup for every kind, so the kinds that
    // are not PropType::Explode carry values too.
    float damage;
    float radius;
};
// BuildCrate takes entry 0, so the crate must stay first. The registered templates keep references
// to these entries, which works because the table lives as long as the program.
const PropKind kProps[] = {
    {"Crate",
     PropType::Default,
     engine::PrimitiveType::Cube,
     {1.f, 1.f, 1.f},
     {0.62f, 0.45f, 0.25f, 1.f},
     20.f,
     false,
     0.f,
     3.f},
    {"Barrel",
     PropType::Default,
     engine::PrimitiveType::Cylinder,
     {0.8f, 1.2f, 0.8f},
     {0.25f, 0.4f, 0.6f, 1.f},
     30.f,
     false,
     0.f,
     3.f},
    {"ExplosiveBarrel",
     PropType::Explode,
     engine::PrimitiveType::Cylinder,
     {0.8f, 1.2f, 0.8f},
     {0.8f, 0.12f, 0.1f, 1.f},
     30.f,
     true,
     120.f,
     6.f},
    {"Cone",
     PropType::Default,
     engine::PrimitiveType::Cone,
     {0.5f, 0.8f, 0.5f},
     {0.95f, 0.45f, 0.1f, 1.f},
     3.f,
     false,
     0.f,
     2.f},
};

// One row for each projectile template. The gravity flag sets the physics and also picks the
// model: a sphere when it is true, a capsule when it is false.
struct ProjectileKind {
    const char* name;
    float speed;
    float damage;
    float radius;
    bool gravity;
    Color color;
    Vector3 modelScale;
};
// The grenade arcs under gravity: slower and lighter than the rocket, it can be lobbed over cover.
const ProjectileKind kProjectiles[] = {
    {"Rocket", 30.f, 300.f, 8.f, false, {0.25f, 0.3f, 0.2f, 1.f}, {0.14f, 0.3f, 0.14f}},
    {"GrenadeLauncherAmmo", 22.f, 200.f, 6.f, true, {0.2f, 0.22f, 0.18f, 1.f}, {0.16f, 0.16f, 0.16f}},
};
constexpr float kProjectileTriggerRadius = 0.15f;
constexpr float kExplosionEffectSeconds = 3.f;

// What the builders remember between calls: the explosion sound, made once and shared, and the
// counter that hands out view ids for the scene being filled.
struct PropContent {
    std::shared_ptr<engine::AudioClip> boom;
    // The scene that nextViewId is counting for. PlaceProp restarts the count when a prop lands in
    // a scene with another handle.
    int sceneHandle = -1;
    std::int32_t nextViewId = kFirstPropViewId;
};
engine::WorldLocal<PropContent> g_content;

// A short noise burst that dies away: the explosion sound.
std::shared_ptr<engine::AudioClip> ExplosionSound() {
    // The first caller pays for the synthesis; later props, projectiles and explosions get the
    // same clip.
    PropContent& content = g_content.Get();
    if (content.boom) return content.boom;
    constexpr int kRate = 22050;
    // 22050 * 8 / 10 = 17640 samples, or 0.8 seconds. Multiplying first keeps the integer division
    // exact.
    constexpr int kSamples = kRate * 8 / 10;
    std::vector<float> samples(kSamples);
    // The fixed seed makes the noise, and so the sound, the same on every run.
    engine::Random random(97);
    float low = 0.f;
    for (int i = 0; i < kSamples; ++i) {
        const float t = static_cast<float>(i) / kRate;
        // Each sample moves only 8% of the way towards a new random value, which smooths out the
        // high frequencies. The running value has to survive from one sample to the next.
        low += (random.Range(-1.f, 1.f) - low) * 0.08f;  // rumble: low-passed noise
        // The decay falls from 1 to exp(-4), about 0.02, at 0.8 seconds, so the clip ends almost
        // silent instead of with a click. The factor 2.5 wins back loudness lost in the smoothing.
        samples[static_cast<std::size_t>(i)] = std::exp(-t * 5.f) * low * 2.5f;
    }
    content.boom = engine::AudioClip::Create("Explosion", std::move(samples), 1, kRate);
    return content.boom;
}

// Hangs the visible mesh on a child, so that its scale and rotation leave the root's colliders and
// origin alone.
engine::GameObject& Model(engine::GameObject& root, engine::PrimitiveType type, const char* material,
                          Color color, Vector3 position, Vector3 scale) {
    engine::GameObject& model = engine::Templates::CreateChild(root, "Model");
    auto& filter = model.AddComponent<engine::MeshFilter>();
    filter.SetMesh(engine::Primitives::Shared(type));
    auto& renderer = model.AddComponent<engine::MeshRenderer>();
    std::shared_ptr<engine::Material> shared = engine::Materials::Find(material);
    // Materials are shared by name: the colour counts only when the name is first created, and a
    // later call with the same name and another colour gets the existing material.
    if (!shared) shared = engine::Materials::Create(material, color);
    renderer.SetSharedMaterial(shared);
    model.transform().SetLocalPosition(position);
    model.transform().SetLocalScale(scale);
    return model;
}

// Shared by the templates, which pass 0 as the view id, and by PlaceProp, which passes a reserved
// scene id.
void BuildProp(engine::GameObject& root, const PropKind& kind, std::int32_t sceneViewId) {
    root.SetTag("Prop");
    auto& view = root.AddComponent<net::NetworkView>(sceneViewId, net::msg::OwnershipPolicy::Request);
    auto& body = root.AddComponent<engine::Rigidbody>();
    body.SetMass(kind.mass);
    auto& box = root.AddComponent<engine::BoxCollider>();
    box.SetSize(kind.size);
    // Raised by half the height because the origin is at the bottom: a 1.2 m barrel has its box
    // centre at 0.6 m and stands on y = 0. Cylinders and cones get this box as well.
    box.SetCenter({0.f, kind.size.y / 2.f, 0.f});
    // Cylinders are 2 high and cones 1 high at unit scale.
    const float modelHeight = kind.shape == engine::PrimitiveType::Cylinder ? kind.size.y / 2.f : kind.size.y;
    // For a barrel 1.2 m high the cylinder's Y scale is 0.6, which gives 2 * 0.6 = 1.2 m; a cone
    // 0.8 m high keeps 0.8.
    Model(root, kind.shape, kind.name, kind.color, {0.f, kind.size.y / 2.f, 0.f},
          {kind.size.x, modelHeight, kind.size.z});
    auto& prop = root.AddComponent<Prop>();
    prop.prop_type = kind.type;
    prop._rigidbody = &body;
    prop.explode_setup.chain_reaction = kind.chainReaction;
    prop.explode_setup.damage = kind.damage;
    prop.explode_setup.radius = kind.radius;
    prop.explode_setup.explosion_particle = engine::ParticleEffect::Explosion;
    if (kind.type == PropType::Explode) prop.explosion_sound = ExplosionSound();
    view.Observe(root.AddComponent<net::TransformSync>());
    view.Observe(prop);
}

void BuildProjectile(engine::GameObject& root, const ProjectileKind& kind) {
    auto& body = root.AddComponent<engine::Rigidbody>();
    body.SetMass(1.f);
    body.SetUseGravity(kind.gravity);
    body.SetInterpolation(engine::RigidbodyInterpolation::Interpolate);
    body.SetCollisionDetection(engine::CollisionDetectionMode::Continuous);  // never through a thin wall
    auto& trigger = root.AddComponent<engine::SphereCollider>();
    trigger.SetRadius(kProjectileTriggerRadius);
    // A trigger reports contact without being pushed back, so the projectile does not bounce off
    // what it touches.
    trigger.SetIsTrigger(true);
    auto& source = root.AddComponent<engine::AudioSource>();
    source.SetPlayOnAwake(false);
    source.SetSpatialBlend(1.f);

    // The model points along the flight (a capsule lies along Y: turn it onto Z).
    engine::GameObject& model =
        Model(root, kind.gravity ? engine::PrimitiveType::Sphere : engine::PrimitiveType::Capsule, kind.name,
              kind.color, {}, kind.modelScale);
    // The grenade is turned too, but its sphere has equal scales on all axes, so its shape stays
    // the same.
    model.transform().SetLocalEulerAngles({90.f, 0.f, 0.f});
    auto& smoke = model.AddComponent<engine::TrailRenderer>();
    smoke.time = 0.4f;
    smoke.startWidth = 0.12f;
    smoke.startColor = {0.85f, 0.85f, 0.8f, 0.8f};
    // Alpha falls to zero along the trail, so the smoke fades out instead of ending in a hard
    // edge.
    smoke.endColor = {0.6f, 0.6f, 0.6f, 0.f};

    auto& rocket = root.AddComponent<Rocket>();
    rocket.speed = kind.speed;
    rocket.damage = kind.damage;
    rocket.radius = kind.radius;
    rocket.use_gravity = kind.gravity;
    // These pointers refer to the model child and to components on this same root, so the rocket
    // needs all of them built before this point.
    rocket.rocket = &model;
    rocket.rigidbody = &body;
    rocket.audio_source = &source;
    rocket.explosion_sound = ExplosionSound();
}

void BuildExplosion(engine::GameObject& root) {
    root.AddComponent<net::NetworkView>();
    auto& particles = root.AddComponent<engine::ParticleSystem>();
    engine::ParticlePresets::Apply(particles, engine::ParticleEffect::Explosion);
    // The fireball's company: a blinding flash, debris thrown high, a cloud of smoke left behind.
    for (engine::ParticleEffect part :
         {engine::ParticleEffect::ExplosionFlash, engine::ParticleEffect::Debris,
          engine::ParticleEffect::ExplosionSmoke})
        engine::ParticlePresets::Apply(
            engine::Templates::CreateChild(root, engine::ParticlePresets::Name(part))
                .AddComponent<engine::ParticleSystem>(),
            part);
    auto& source = root.AddComponent<engine::AudioSource>();
    source.SetClip(ExplosionSound());
    source.SetSpatialBlend(1.f);
    auto& timer = root.AddComponent<DestroyTime>();
    // Longer than the 0.8 second sound, so the object is not removed while the clip is still
    // playing.
    timer.time = kExplosionEffectSeconds;
    timer.NetworkDestroy = true;
}

void BuildBulletTrail(engine::GameObject& root) {
    auto& body = root.AddComponent<engine::Rigidbody>();
    // Kinematic: forces and gravity do not move the tracer, so its motion has to be set by code.
    body.SetIsKinematic(true);
    auto& trigger = root.AddComponent<engine::SphereCollider>();
    trigger.SetRadius(0.05f);
    trigger.SetIsTrigger(true);
    auto& line = root.AddComponent<engine::TrailRenderer>();
    line.time = 0.15f;
    line.startWidth = 0.04f;
    line.startColor = {1.f, 0.9f, 0.5f, 1.f};
    line.endColor = {1.f, 0.8f, 0.3f, 0.f};
    root.AddComponent<BulletTrailRenderer>();
}

// Exact, case-sensitive match; null when no kind has the name. The result points into the static
// table, so callers must not free it.
const PropKind* FindProp(const std::string& name) {
    for (const PropKind& kind : kProps)
        if (name == kind.name) return &kind;
    return nullptr;
}

}  // namespace

void BuildChatAudio(engine::GameObject& root) {
    auto& view = root.AddComponent<net::NetworkView>();
    // The owner's voice comes from where the character stands and fades with distance.
    auto& source = root.AddComponent<engine::AudioSource>();
    source.SetPlayOnAwake(false);
    source.SetSpatialBlend(1.f);
    source.SetMinDistance(kVoiceFullVolumeMetres);
    source.SetMaxDistance(kVoiceSilentMetres);
    // Linear rolloff lowers the volume evenly between the two distances: at 64 m, (120 - 64) /
    // (120 - 8) gives half volume.
    source.SetRolloffMode(engine::AudioRolloffMode::Linear);
    root.AddComponent<voice::Recorder>();
    root.AddComponent<voice::Speaker>().source = &source;
    root.AddComponent<PlayerVoiceController>();
    view.Observe(root.AddComponent<net::TransformSync>());
}

void BuildCrate(engine::GameObject& root) {
    BuildProp(root, kProps[0], 0);
}

void RegisterPropTemplates() {
    RegisterPropVocabulary();
    for (const PropKind& kind : kProps) {
        // The lambda keeps a reference to the table entry, not to the loop variable's own storage,
        // so it stays valid after the loop.
        engine::Templates::Register(kind.name,
                                    [&kind](engine::GameObject& root) { BuildProp(root, kind, 0); });
        RegisterNetworkedTemplate(kind.name);
    }
    // Unlike the props and the explosion, projectiles and bullet trails get no NetworkView here
    // and are not registered as networked templates.
    for (const ProjectileKind& kind : kProjectiles)
        engine::Templates::Register(kind.name,
                                    [&kind](engine::GameObject& root) { BuildProjectile(root, kind); });
    engine::Templates::Register("Explosion1", BuildExplosion);
    RegisterNetworkedTemplate("Explosion1");
    engine::Templates::Register("BulletTrail", BuildBulletTrail);
}

// Map code must call this in the same order on every peer, since the id depends on how many props
// were placed before. Yaw is in degrees about the vertical axis.
void PlaceProp(const std::string& name, engine::Vector3 position, float yaw) {
    const PropKind* kind = FindProp(name);
    // Looked up before anything is created, so an unknown name leaves no object behind and uses up
    // no id.
    if (!kind) {
        engine::Log::Error("PlaceProp: no prop named \"" + name + "\"");
        return;
    }
    engine::GameObject* root = engine::GameObject::Create(name);
    // Every peer builds the map the same way, so the n-th prop of a scene gets the same id on
    // each of them.
    PropContent& content = g_content.Get();
    const int scene = root->GetScene().Handle();
    // A new scene starts again at 200. Going back to an earlier scene would also restart the
    // count, so each scene's props should be placed in one run.
    if (scene != content.sceneHandle) {
        content.sceneHandle = scene;
        content.nextViewId = kFirstPropViewId;
    }
    if (content.nextViewId > kLastSceneViewId) {
        engine::Log::Error("PlaceProp: no scene view id left for \"" + name + "\"");
        engine::Destroy(root);
        return;
    }
    // Built inactive so that every component wakes with the prop complete and in place.
    root->SetActive(false);
    // The id is taken and the counter advanced together: the first prop gets 200, the second 201.
    BuildProp(*root, *kind, content.nextViewId++);
    root->transform().SetPosition(position);
    root->transform().SetEulerAngles({0.f, yaw, 0.f});
    root->SetActive(true);
}

}  // namespace game::content
