/*
 * Builds a map's static scenery and then the objects a match needs, all in the scene being built.
 * The solid shapes go through Decor for mesh, placement and material, then add their own collider
 * and blocking layer; Ground and OuterWalls first swap in a patterned material and end in Block.
 * SetUpMatch turns a MatchPlan into objects: it creates the manager early, because the spawn
 * points, services and bonus points are attached to it or its object. The lighting settings and
 * the material registry are shared by the whole engine rather than held here.
 */
#include "game/content/MapKit.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "game/bots/BotNavigation.h"
#include "game/bots/EnemySpawner.h"
#include "game/content/Content.h"
#include "game/content/ContentParts.h"
#include "game/match/GameManager.h"
#include "game/match/SpawnPoint.h"
#include "game/social/MuteManager.h"
#include "game/vehicles/IsInsideObject.h"
#include "platform/engine/core/GameObject.h"
#include "platform/engine/core/Transform.h"
#include "platform/engine/physics/BoxCollider.h"
#include "platform/engine/physics/CapsuleCollider.h"
#include "platform/engine/physics/SphereCollider.h"
#include "platform/engine/render/Camera.h"
#include "platform/engine/render/Light.h"
#include "platform/engine/render/Material.h"
#include "platform/engine/render/MeshRenderer.h"
#include "platform/engine/render/Primitives.h"
#include "platform/engine/render/ProceduralTexture.h"
#include "platform/engine/system/Log.h"
#include "platform/engine/ui/EventSystem.h"
#include "platform/net/view/NetworkView.h"

namespace game::content::kit {
namespace {

using engine::Vector3;

// The spawn point's trigger: a character's footprint and height.
constexpr Vector3 kSpawnTriggerSize{1.6f, 2.f, 1.6f};
constexpr float kGroundThickness = 1.f;

}  // namespace

engine::GameObject* Decor(engine::PrimitiveType type, const std::string& name, Vector3 position,
                          Vector3 scale, const MaterialPtr& material, float yaw) {
    // The scale is the piece's size in metres for a cube, whose mesh is one unit wide; Mound and
    // Pillar convert their radius and height to suit their own meshes.
    engine::GameObject* o = engine::CreatePrimitive(type, name);
    o->transform().SetPosition(position);
    o->transform().SetEulerAngles({0.f, yaw, 0.f});
    o->transform().SetLocalScale(scale);
    // Relies on the primitive coming with a MeshRenderer. The material is shared, not copied, so a
    // later change to it shows on every object that uses it.
    o->GetComponent<engine::MeshRenderer>()->SetSharedMaterial(material);
    return o;
}

engine::GameObject* Block(const std::string& name, Vector3 position, Vector3 size,
                          const MaterialPtr& material, float yaw) {
    engine::GameObject* o = Decor(engine::PrimitiveType::Cube, name, position, size, material, yaw);
    o->AddComponent<engine::BoxCollider>();
    // The collider alone is not enough: the vehicles' probes read this layer to tell what is
    // solid.
    o->SetLayer(IsInsideObject::kBlockingLayer);
    return o;
}

// The position is the sphere's centre, so it belongs at ground level. A radius of 4 gives a scale
// of 8 by 2 by 8: 8 m across, with the cap rising 1 m and another 1 m hidden below.
engine::GameObject* Mound(const std::string& name, Vector3 position, float radius,
                          const MaterialPtr& material) {
    // Squashed to a quarter of its width, centred on the ground: only a low cap shows.
    engine::GameObject* o = Decor(engine::PrimitiveType::Sphere, name, position,
                                  {radius * 2.f, radius * 0.5f, radius * 2.f}, material);
    o->AddComponent<engine::SphereCollider>().SetRadius(0.5f);
    o->SetLayer(IsInsideObject::kBlockingLayer);
    return o;
}

// Takes the foot rather than the centre, unlike Block. Radius 2.5 and height 0.8 on the ground
// give a centre at y = 0.4 and a scale of 5 by 0.4 by 5; the height is halved because the mesh is
// already 2 m high.
engine::GameObject* Pillar(const std::string& name, Vector3 base, float radius, float height,
                           const MaterialPtr& material) {
    // The cylinder mesh is 2 m high and 1 m across, centred on its origin.
    engine::GameObject* o =
        Decor(engine::PrimitiveType::Cylinder, name, base + Vector3{0.f, height * 0.5f, 0.f},
              {radius * 2.f, height * 0.5f, radius * 2.f}, material);
    o->AddComponent<engine::CapsuleCollider>();
    o->SetLayer(IsInsideObject::kBlockingLayer);
    return o;
}

namespace {

// Metres one repeat of a surface pattern covers on the ground and on the outer walls.
constexpr float kGroundTile = 4.f;
constexpr float kWallTile = 3.f;

// The map's material with a pattern on it, tiled `tiles` times across a face. A copy, so that the
// other things of that colour keep their plain face; an already textured material is kept as is.
MaterialPtr Surfaced(const MaterialPtr& material, engine::SurfacePattern pattern, engine::Vector2 tiles,
                     const char* suffix) {
    // A null material comes back as null, so callers need no check of their own before asking for
    // a pattern.
    if (!material || material->mainTexture) return material;
    MaterialPtr copy = material->Clone(material->Name() + suffix);
    copy->mainTexture = engine::ProceduralTexture::Make(pattern, 128, 7);
    copy->textureScale = tiles;
    engine::Materials::Register(copy);
    return copy;
}

}  // namespace

// The slab's centre lies half its thickness below zero, which puts the top face at y = 0. A 94 m
// ground gets 94 / 4 = 23.5 repeats each way; the count need not be whole.
engine::GameObject* Ground(float size, const MaterialPtr& material) {
    const float tiles = size / kGroundTile;
    return Block("Ground", {0.f, -kGroundThickness * 0.5f, 0.f}, {size, kGroundThickness, size},
                 Surfaced(material, engine::SurfacePattern::Grain, {tiles, tiles}, " (Ground)"));
}

// Each wall is centred on the halfSize line, so its inner face is half a metre nearer the centre:
// 41.5 m for a halfSize of 42. The walls overlap at the corners, which leaves no gap. With a
// height of 8 the pattern repeats 28 times along and about 2.67 times up; walls under 3 m still
// show one full repeat.
void OuterWalls(float halfSize, float height, const MaterialPtr& material) {
    const float h = halfSize;
    const float y = height * 0.5f;
    const MaterialPtr wall = Surfaced(material, engine::SurfacePattern::Bricks,
                                      {h * 2.f / kWallTile, std::max(1.f, height / kWallTile)}, " (Wall)");
    Block("Wall North", {0.f, y, h}, {h * 2.f, height, 1.f}, wall);
    Block("Wall South", {0.f, y, -h}, {h * 2.f, height, 1.f}, wall);
    Block("Wall East", {h, y, 0.f}, {1.f, height, h * 2.f}, wall);
    Block("Wall West", {-h, y, 0.f}, {1.f, height, h * 2.f}, wall);
}

// Assigns the whole struct, so fields the caller left alone go back to their defaults too.
void SetEnvironment(const engine::RenderSettings& look) {
    engine::RenderSettings::Current() = look;
}

// Only the rotation is set, since a directional light shines the same wherever it stands.
engine::GameObject* Sun(Vector3 eulerAngles, engine::Color color, float intensity) {
    engine::GameObject* sun = engine::GameObject::Create("Directional Light");
    sun->transform().SetEulerAngles(eulerAngles);
    engine::Light& light = sun->AddComponent<engine::Light>();
    light.color = color;
    light.intensity = intensity;
    return sun;
}

// Sine goes to x and cosine to z, so 0 degrees is +z and 90 is +x. Six points from 30 degrees fall
// at 30, 90, 150, 210, 270 and 330; the start is not repeated at the end. A count of zero or less
// gives an empty list and never reaches the division.
std::vector<Vector3> Ring(Vector3 centre, float radius, int count, float startDegrees) {
    std::vector<Vector3> points;
    for (int i = 0; i < count; ++i) {
        const float degrees = startDegrees + 360.f * static_cast<float>(i) / static_cast<float>(count);
        const float radians = degrees * std::numbers::pi_v<float> / 180.f;
        points.push_back(centre + Vector3{std::sin(radians) * radius, 0.f, std::cos(radians) * radius});
    }
    return points;
}

namespace {

void SetUpBots(const MatchPlan& plan) {
    engine::GameObject* object = engine::GameObject::Create("EnemySpawner");
    object->AddComponent<net::NetworkView>(kSpawnerViewId);
    auto& navigation = object->AddComponent<bots::BotNavigation>();
    // Up to the top of the tallest buildings and a little below the ground.
    navigation.area = engine::Bounds::FromMinMax({-plan.halfSize, -2.f, -plan.halfSize},
                                                 {plan.halfSize, 20.f, plan.halfSize});
    auto& spawner = object->AddComponent<bots::EnemySpawner>();
    spawner._enemys = BotTemplates();
    spawner._spawnParticlePrefab = kBotSpawnEffect;
    for (std::size_t i = 0; i < plan.botSpawns.size(); ++i) {
        engine::GameObject* point = engine::GameObject::Create("BotSpawn " + std::to_string(i + 1));
        // Parented first and placed afterwards in world space, so the plan's coordinates are the
        // final ones whatever the parent's transform.
        point->transform().SetParent(&object->transform(), false);
        point->transform().SetPosition(plan.botSpawns[i]);
        // The spawner and the navigation refer to the same transform, so moving a point for one
        // moves it for the other.
        spawner._spawnPoints.emplace_back(&point->transform());
        navigation.spawnPoints.emplace_back(&point->transform());
    }
}

}  // namespace

// Builds the match objects in a fixed order; the manager must exist before the spawn loop, which
// fills its list, and before the services and bonus points, which take its object.
GameManager& SetUpMatch(const MatchPlan& plan) {
    engine::GameObject* overview = engine::GameObject::Create("Scene Camera");
    overview->SetTag(engine::Camera::kMainCameraTag);
    overview->transform().SetPosition(plan.cameraPosition);
    overview->transform().LookAt(plan.cameraTarget);
    overview->AddComponent<engine::Camera>();

    engine::GameObject::Create("EventSystem")->AddComponent<engine::EventSystem>();

    engine::GameObject* managerObject = engine::GameObject::Create("GameManager");
    managerObject->transform().SetPosition(plan.managerPosition);
    managerObject->AddComponent<net::NetworkView>(kManagerViewId);
    GameManager& manager = managerObject->AddComponent<GameManager>();
    managerObject->AddComponent<MuteManager>();  // who this peer hears
    manager.scene_camera = overview;
    for (const std::string& name : SpawnMenuObjects())
        manager.spawnMenuObjects.insert(name);
    for (const std::string& name : BotTemplates())
        manager.botTemplates.insert(name);

    for (std::size_t i = 0; i < plan.spawns.size(); ++i) {
        // Ids follow the order of plan.spawns: "SpawnPoint 1" has id 10 and the tenth has 19.
        // Reordering or inserting entries therefore changes which point owns which id.
        const std::int32_t viewId = kFirstSpawnViewId + static_cast<std::int32_t>(i);
        if (viewId > kLastSceneViewId) {
            engine::Log::Error("map: spawn points past view id " + std::to_string(kLastSceneViewId) +
                               " left out");
            // Later ids are only higher, so the loop stops here and one error line covers all the
            // points left out.
            break;
        }
        const Vector3 at = plan.spawns[i];
        engine::GameObject* point = engine::GameObject::Create("SpawnPoint " + std::to_string(i + 1));
        // Placed before LookAt, which turns the point from where it stands. A spawn needs a
        // different x or z from plan.spawnFacing, otherwise there is no direction to face.
        point->transform().SetPosition(at);
        // Level: a character spawns upright whatever the height of the point it faces.
        point->transform().LookAt(Vector3{plan.spawnFacing.x, at.y, plan.spawnFacing.z});
        auto& view = point->AddComponent<net::NetworkView>(viewId);
        auto& trigger = point->AddComponent<engine::BoxCollider>();
        // As a trigger it detects overlaps without blocking whoever stands on the point.
        trigger.SetIsTrigger(true);
        trigger.SetSize(kSpawnTriggerSize);
        // Raised by half its height so that the box stands on the point, from 0 to 2 m above it,
        // instead of being half underground.
        trigger.SetCenter({0.f, kSpawnTriggerSize.y * 0.5f, 0.f});
        auto& spawn = point->AddComponent<SpawnPoint>();
        view.Observe(spawn);
        manager.spawn_points.push_back(&spawn);
    }

    AttachMatchServices(*managerObject);
    SetUpBots(plan);
    for (const PropPlacement& p : plan.props)
        PlaceProp(p.name, p.position, p.yaw);
    AddBonusPoints(*managerObject, plan.bonusPoints, plan.maxBonuses);
    PlaceHPBox(plan.hpBox);
    return manager;
}

}  // namespace game::content::kit
