#pragma once
// The pieces every map scene is built from: static blocks and mounds with colliders, decorations
// without them, the outer walls, the lighting environment and the sun, and the match set-up that
// is the same on every map (overview camera, event system, the "GameManager" object with its
// network view, the spawn points, the match services, props, bonus points and the health box).
//
// Everything here creates scene objects in the scene being built; the world owns them. Positions
// are in metres, angles in degrees. The ground's top face is at y = 0. Everything solid here
// (ground, walls, blocks, mounds, pillars) is on IsInsideObject::kBlockingLayer, which the
// vehicles' probes read as solid.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/math/Color.h"
#include "platform/engine/math/Vector3.h"
#include "platform/engine/render/RenderSettings.h"
#include "platform/engine/render/RenderTypes.h"

namespace engine {
class GameObject;
class Material;
}  // namespace engine

namespace game {
class GameManager;
}

namespace game::content::kit {

using MaterialPtr = std::shared_ptr<engine::Material>;

// Scene view ids of a map: the match manager, then one per spawn point. Every id a map gives
// stays at or below kLastSceneViewId; the ids above belong to the props placed in the map.
inline constexpr std::int32_t kManagerViewId = 1;
// The bot spawner's scene view (2 is the score manager's, MatchServices.cpp).
inline constexpr std::int32_t kSpawnerViewId = 3;
inline constexpr std::int32_t kFirstSpawnViewId = 10;
// The helicopter's scene view.
inline constexpr std::int32_t kHelicopterViewId = 190;
inline constexpr std::int32_t kLastSceneViewId = 199;

// A static box of `size` metres centred at `position`, turned by `yaw` about the vertical, with a
// box collider matching its mesh.
engine::GameObject* Block(const std::string& name, engine::Vector3 position, engine::Vector3 size,
                          const MaterialPtr& material, float yaw = 0.f);
// A sphere of `radius` sunk into the ground at `position`: a low mound (a quarter of the radius
// high) with a matching collider.
engine::GameObject* Mound(const std::string& name, engine::Vector3 position, float radius,
                          const MaterialPtr& material);
// A static upright cylinder standing on `base` (columns, tree trunks, silos, hay bales on end).
engine::GameObject* Pillar(const std::string& name, engine::Vector3 base, float radius, float height,
                           const MaterialPtr& material);
// A shape without a collider: looks only (tree crowns, lines on the ground, lamps).
engine::GameObject* Decor(engine::PrimitiveType type, const std::string& name, engine::Vector3 position,
                          engine::Vector3 scale, const MaterialPtr& material, float yaw = 0.f);

// The ground: a square slab `size` metres across whose top face is at y = 0.
engine::GameObject* Ground(float size, const MaterialPtr& material);
// Four walls "Wall North", "Wall South", "Wall East", "Wall West" of a square yard reaching
// `halfSize` metres from the centre, `height` high and 1 m thick.
void OuterWalls(float halfSize, float height, const MaterialPtr& material);

// Replaces the whole lighting environment (ambient, fog, sky), so that nothing of the map
// played before stays.
void SetEnvironment(const engine::RenderSettings& look);
// The sun: a directional light "Directional Light" turned by `eulerAngles`.
engine::GameObject* Sun(engine::Vector3 eulerAngles, engine::Color color, float intensity);

// Points evenly on a horizontal circle, the first at `startDegrees` from +z towards +x.
std::vector<engine::Vector3> Ring(engine::Vector3 centre, float radius, int count, float startDegrees = 0.f);

struct PropPlacement {
    const char* name;  // "Crate", "Barrel", "ExplosiveBarrel" or "Cone"
    engine::Vector3 position;
    float yaw;
};

// What differs between maps in the match set-up.
struct MatchPlan {
    engine::Vector3 cameraPosition;  // the overview camera, looking at cameraTarget
    engine::Vector3 cameraTarget;
    engine::Vector3 managerPosition{0.f, 1.f, 0.f};  // where the voice object is created
    std::vector<engine::Vector3> spawns;             // at least one; each on the ground
    engine::Vector3 spawnFacing;                     // spawn points face this point, kept level
    std::vector<PropPlacement> props;
    std::vector<engine::Vector3> bonusPoints;
    int maxBonuses = 3;
    engine::Vector3 hpBox;
    // Bots: their spawn points (moved onto the navigation mesh at load), and the half size of
    // the square the navigation mesh covers (metres from the centre; the map's outer walls).
    std::vector<engine::Vector3> botSpawns;
    float halfSize = 50.f;
};

// The overview camera "Scene Camera" (tagged as the main camera), the "EventSystem", the
// "GameManager" object with its scene view kManagerViewId, its spawn-menu objects and the
// overview camera, the spawn points "SpawnPoint 1".. with views from kFirstSpawnViewId, the match
// services, the bot spawner "EnemySpawner" (view kSpawnerViewId) with its points "BotSpawn 1"..
// and the map's navigation mesh, the props, the bonus points and the health box, in that order. Spawn points
// whose view id would pass kLastSceneViewId are left out with an error line. Returns the manager (owned by
// its object).
GameManager& SetUpMatch(const MatchPlan& plan);

}  // namespace game::content::kit
