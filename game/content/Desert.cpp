// The Desert map: sand ground with dunes, a walled yard with buildings to run around and hide
// behind, eight spawn points, the overview camera, the match manager and the sun.

#include <memory>

#include "game/content/Content.h"
#include "game/content/ContentParts.h"
#include "game/match/GameManager.h"
#include "game/match/NetworkNames.h"
#include "game/match/SpawnPoint.h"
#include "platform/engine/core/GameObject.h"
#include "platform/engine/core/Transform.h"
#include "platform/engine/physics/BoxCollider.h"
#include "platform/engine/physics/SphereCollider.h"
#include "platform/engine/render/Camera.h"
#include "platform/engine/render/Light.h"
#include "platform/engine/render/Material.h"
#include "platform/engine/render/MeshRenderer.h"
#include "platform/engine/render/Primitives.h"
#include "platform/engine/render/RenderSettings.h"
#include "platform/engine/ui/EventSystem.h"
#include "platform/net/view/NetworkView.h"

namespace game::content {
namespace {

using engine::Vector3;

// Scene view ids: the manager, then one per spawn point.
constexpr std::int32_t kManagerViewId = 1;
constexpr std::int32_t kFirstSpawnViewId = 10;
constexpr float kHalfSize = 40.f;  // metres from the centre to the outer wall

// A static block with a collider matching its mesh.
engine::GameObject* Block(const char* name, Vector3 position, Vector3 size,
                          const std::shared_ptr<engine::Material>& material, float yaw = 0.f) {
    engine::GameObject* o = engine::CreatePrimitive(engine::PrimitiveType::Cube, name);
    o->transform().SetPosition(position);
    o->transform().SetEulerAngles({0.f, yaw, 0.f});
    o->transform().SetLocalScale(size);
    o->GetComponent<engine::MeshRenderer>()->SetSharedMaterial(material);
    o->AddComponent<engine::BoxCollider>();
    return o;
}

engine::GameObject* Dune(const char* name, Vector3 position, float radius,
                         const std::shared_ptr<engine::Material>& material) {
    // A sphere sunk into the ground: only a low mound shows.
    engine::GameObject* o = engine::CreatePrimitive(engine::PrimitiveType::Sphere, name);
    o->transform().SetPosition(position);
    o->transform().SetLocalScale({radius * 2.f, radius * 0.5f, radius * 2.f});
    o->GetComponent<engine::MeshRenderer>()->SetSharedMaterial(material);
    o->AddComponent<engine::SphereCollider>().SetRadius(0.5f);
    return o;
}

}  // namespace

void BuildDesert() {
    engine::RenderSettings& render = engine::RenderSettings::Current();
    render.fog.enabled = true;
    render.fog.mode = engine::FogMode::Linear;
    render.fog.startDistance = 40.f;
    render.fog.endDistance = 160.f;
    render.fog.color = {0.86f, 0.78f, 0.62f, 1.f};

    engine::GameObject* sun = engine::GameObject::Create("Directional Light");
    sun->transform().SetEulerAngles({50.f, -35.f, 0.f});
    engine::Light& light = sun->AddComponent<engine::Light>();
    light.color = {1.f, 0.95f, 0.82f, 1.f};
    light.intensity = 1.1f;

    auto sand = engine::Materials::Create("Sand", {0.86f, 0.74f, 0.5f, 1.f});
    auto duneSand = engine::Materials::Create("DuneSand", {0.8f, 0.66f, 0.42f, 1.f});
    auto wall = engine::Materials::Create("Adobe", {0.72f, 0.56f, 0.4f, 1.f});
    auto roof = engine::Materials::Create("Roof", {0.55f, 0.36f, 0.25f, 1.f});
    auto crate = engine::Materials::Create("Cover", {0.5f, 0.42f, 0.3f, 1.f});

    Block("Ground", {0.f, -0.5f, 0.f}, {kHalfSize * 2.f + 10.f, 1.f, kHalfSize * 2.f + 10.f}, sand);
    Dune("Dune 1", {-25.f, 0.f, 22.f}, 7.f, duneSand);
    Dune("Dune 2", {24.f, 0.f, -26.f}, 8.f, duneSand);
    Dune("Dune 3", {28.f, 0.f, 20.f}, 5.f, duneSand);
    Dune("Dune 4", {-22.f, 0.f, -24.f}, 6.f, duneSand);

    // The outer walls.
    const float h = kHalfSize;
    Block("Wall North", {0.f, 2.f, h}, {h * 2.f, 4.f, 1.f}, wall);
    Block("Wall South", {0.f, 2.f, -h}, {h * 2.f, 4.f, 1.f}, wall);
    Block("Wall East", {h, 2.f, 0.f}, {1.f, 4.f, h * 2.f}, wall);
    Block("Wall West", {-h, 2.f, 0.f}, {1.f, 4.f, h * 2.f}, wall);

    // Buildings and low cover.
    Block("House A", {-10.f, 2.5f, 8.f}, {8.f, 5.f, 6.f}, wall);
    Block("House A Roof", {-10.f, 5.2f, 8.f}, {8.6f, 0.4f, 6.6f}, roof);
    Block("House B", {12.f, 3.5f, 6.f}, {6.f, 7.f, 6.f}, wall);
    Block("House B Roof", {12.f, 7.2f, 6.f}, {6.6f, 0.4f, 6.6f}, roof);
    Block("House C", {2.f, 2.f, -14.f}, {10.f, 4.f, 5.f}, wall);
    Block("Yard Wall 1", {-4.f, 1.f, -2.f}, {6.f, 2.f, 0.6f}, wall, 20.f);
    Block("Yard Wall 2", {6.f, 1.f, -4.f}, {0.6f, 2.f, 7.f}, wall);
    Block("Cover 1", {0.f, 0.6f, 4.f}, {1.2f, 1.2f, 1.2f}, crate, 15.f);
    Block("Cover 2", {-16.f, 0.6f, -6.f}, {1.2f, 1.2f, 1.2f}, crate);
    Block("Cover 3", {18.f, 0.6f, -8.f}, {2.4f, 1.2f, 1.2f}, crate, -30.f);

    engine::GameObject* overview = engine::GameObject::Create("Scene Camera");
    overview->SetTag(engine::Camera::kMainCameraTag);
    overview->transform().SetPosition({0.f, 30.f, -45.f});
    overview->transform().LookAt(Vector3{0.f, 0.f, 0.f});
    overview->AddComponent<engine::Camera>();

    engine::GameObject::Create("EventSystem")->AddComponent<engine::EventSystem>();

    engine::GameObject* managerObject = engine::GameObject::Create("GameManager");
    managerObject->transform().SetPosition({0.f, 1.f, 0.f});
    managerObject->AddComponent<net::NetworkView>(kManagerViewId);
    GameManager& manager = managerObject->AddComponent<GameManager>();
    manager.scene_camera = overview;
    for (const std::string& name : SpawnMenuObjects())
        manager.spawnMenuObjects.insert(name);

    const Vector3 spawns[] = {{-30, 0, -30}, {0, 0, -30},  {30, 0, 0}, {-30, 0, 0},
                              {30, 0, -30},  {-30, 0, 30}, {0, 0, 30}, {30, 0, 30}};
    for (std::size_t i = 0; i < std::size(spawns); ++i) {
        engine::GameObject* point = engine::GameObject::Create("SpawnPoint " + std::to_string(i + 1));
        point->transform().SetPosition(spawns[i]);
        // Facing the centre of the map.
        point->transform().LookAt(Vector3{0.f, 0.f, 0.f});
        auto& view = point->AddComponent<net::NetworkView>(kFirstSpawnViewId + static_cast<std::int32_t>(i));
        auto& trigger = point->AddComponent<engine::BoxCollider>();
        trigger.SetIsTrigger(true);
        trigger.SetSize({1.6f, 2.f, 1.6f});
        trigger.SetCenter({0.f, 1.f, 0.f});
        auto& spawn = point->AddComponent<SpawnPoint>();
        view.Observe(spawn);
        manager.spawn_points.push_back(&spawn);
    }

    AttachMatchServices(*managerObject);
    // Props to shoot and push around, bonus points and a health box.
    struct PropPlacement {
        const char* name;
        Vector3 position;
        float yaw;
    };
    const PropPlacement props[] = {
        {"ExplosiveBarrel", {-3.f, 0.f, 6.f}, 0.f},  {"ExplosiveBarrel", {-2.f, 0.f, 6.8f}, 0.f},
        {"ExplosiveBarrel", {-2.6f, 0.f, 7.6f}, 0.f}, {"ExplosiveBarrel", {16.f, 0.f, -2.f}, 0.f},
        {"ExplosiveBarrel", {-20.f, 0.f, 10.f}, 0.f}, {"Barrel", {8.f, 0.f, 12.f}, 0.f},
        {"Barrel", {-14.f, 0.f, -12.f}, 0.f},         {"Crate", {4.f, 0.f, 2.f}, 10.f},
        {"Crate", {4.f, 1.f, 2.f}, 35.f},             {"Crate", {-8.f, 0.f, -8.f}, 0.f},
        {"Cone", {0.f, 0.f, -6.f}, 0.f},              {"Cone", {1.5f, 0.f, -6.5f}, 0.f},
        {"Cone", {-1.5f, 0.f, -6.5f}, 0.f},
    };
    for (const PropPlacement& p : props)
        PlaceProp(p.name, p.position, p.yaw);
    AddBonusPoints(*managerObject, {{-18.f, 0.f, 0.f}, {18.f, 0.f, 0.f}, {0.f, 0.f, 16.f}, {0.f, 0.f, -22.f},
                                     {-6.f, 0.f, 20.f}, {22.f, 0.f, 14.f}},
                   3);
    PlaceHPBox({-12.f, 0.f, 2.f});
}

void BuildChoosedMap() {
    // Stands in for the level choice until the lobby exists: a camera and a light.
    engine::GameObject* camera = engine::GameObject::Create("Main Camera");
    camera->SetTag(engine::Camera::kMainCameraTag);
    camera->AddComponent<engine::Camera>();
    engine::GameObject::Create("Directional Light")->AddComponent<engine::Light>();
}

}  // namespace game::content
