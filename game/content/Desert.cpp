// The Desert map: sand ground with dunes, a walled yard with buildings to run around and hide
// behind, eight spawn points, the overview camera, the match manager and the sun.

#include "game/content/ContentParts.h"
#include "game/content/CarContent.h"
#include "game/content/MapKit.h"
#include "platform/engine/core/GameObject.h"
#include "platform/engine/render/Material.h"

namespace game::content {
namespace {

using engine::Vector3;

constexpr float kHalfSize = 40.f;  // metres from the centre to the outer wall

}  // namespace

void BuildDesert() {
    engine::RenderSettings look;
    look.fog.enabled = true;
    look.fog.mode = engine::FogMode::Linear;
    look.fog.startDistance = 40.f;
    look.fog.endDistance = 160.f;
    look.fog.color = {0.86f, 0.78f, 0.62f, 1.f};
    kit::SetEnvironment(look);
    kit::Sun({50.f, -35.f, 0.f}, {1.f, 0.95f, 0.82f, 1.f}, 1.1f);

    auto sand = engine::Materials::Create("Sand", {0.86f, 0.74f, 0.5f, 1.f});
    auto duneSand = engine::Materials::Create("DuneSand", {0.8f, 0.66f, 0.42f, 1.f});
    auto wall = engine::Materials::Create("Adobe", {0.72f, 0.56f, 0.4f, 1.f});
    auto roof = engine::Materials::Create("Roof", {0.55f, 0.36f, 0.25f, 1.f});
    auto crate = engine::Materials::Create("Cover", {0.5f, 0.42f, 0.3f, 1.f});

    kit::Ground(kHalfSize * 2.f + 10.f, sand);
    kit::Mound("Dune 1", {-25.f, 0.f, 22.f}, 7.f, duneSand);
    // Clear of the spawn point at (30, -30), which it used to bury.
    kit::Mound("Dune 2", {21.f, 0.f, -23.f}, 8.f, duneSand);
    kit::Mound("Dune 3", {28.f, 0.f, 20.f}, 5.f, duneSand);
    kit::Mound("Dune 4", {-22.f, 0.f, -24.f}, 6.f, duneSand);
    kit::OuterWalls(kHalfSize, 4.f, wall);

    // Buildings and low cover.
    kit::Block("House A", {-10.f, 2.5f, 8.f}, {8.f, 5.f, 6.f}, wall);
    kit::Block("House A Roof", {-10.f, 5.2f, 8.f}, {8.6f, 0.4f, 6.6f}, roof);
    kit::Block("House B", {12.f, 3.5f, 6.f}, {6.f, 7.f, 6.f}, wall);
    kit::Block("House B Roof", {12.f, 7.2f, 6.f}, {6.6f, 0.4f, 6.6f}, roof);
    kit::Block("House C", {2.f, 2.f, -14.f}, {10.f, 4.f, 5.f}, wall);
    kit::Block("Yard Wall 1", {-4.f, 1.f, -2.f}, {6.f, 2.f, 0.6f}, wall, 20.f);
    kit::Block("Yard Wall 2", {6.f, 1.f, -4.f}, {0.6f, 2.f, 7.f}, wall);
    kit::Block("Cover 1", {0.f, 0.6f, 4.f}, {1.2f, 1.2f, 1.2f}, crate, 15.f);
    kit::Block("Cover 2", {-16.f, 0.6f, -6.f}, {1.2f, 1.2f, 1.2f}, crate);
    kit::Block("Cover 3", {18.f, 0.6f, -8.f}, {2.4f, 1.2f, 1.2f}, crate, -30.f);

    // The helicopter, on the open sand by the south wall, nose to the town.
    PlaceHelicopter({-12.f, 0.f, -33.f}, 20.f, kit::kHelicopterViewId);

    // The plane on the open strip along the north wall, facing east: room to take off and climb
    // over the east wall.
    PlacePlane({-28.f, 0.f, 35.f}, 90.f, kPlaneViewId);

    // The car, on the open sand north of the houses, facing the long run west.
    PlaceCar({16.f, 0.f, 16.f}, -90.f, kFirstCarViewId);

    kit::MatchPlan plan;
    plan.cameraPosition = {0.f, 30.f, -45.f};
    plan.cameraTarget = {0.f, 0.f, 0.f};
    plan.spawns = {{-30, 0, -30}, {0, 0, -30},  {30, 0, 0}, {-30, 0, 0},
                   {30, 0, -30},  {-30, 0, 30}, {0, 0, 30}, {30, 0, 30}};
    plan.spawnFacing = {0.f, 0.f, 0.f};
    // Props to shoot and push around, bonus points and a health box.
    plan.props = {
        {"ExplosiveBarrel", {-3.f, 0.f, 6.f}, 0.f},
        {"ExplosiveBarrel", {-2.f, 0.f, 6.8f}, 0.f},
        {"ExplosiveBarrel", {-2.6f, 0.f, 7.6f}, 0.f},
        {"ExplosiveBarrel", {16.f, 0.f, -2.f}, 0.f},
        {"ExplosiveBarrel", {-20.f, 0.f, 10.f}, 0.f},
        {"Barrel", {8.f, 0.f, 12.f}, 0.f},
        {"Barrel", {-14.f, 0.f, -12.f}, 0.f},
        {"Crate", {4.f, 0.f, 2.f}, 10.f},
        {"Crate", {4.f, 1.f, 2.f}, 35.f},
        {"Crate", {-8.f, 0.f, -8.f}, 0.f},
        {"Cone", {0.f, 0.f, -6.f}, 0.f},
        {"Cone", {1.5f, 0.f, -6.5f}, 0.f},
        {"Cone", {-1.5f, 0.f, -6.5f}, 0.f},
    };
    plan.bonusPoints = {{-18.f, 0.f, 0.f}, {18.f, 0.f, 0.f},  {0.f, 0.f, 16.f},
                        {0.f, 0.f, -22.f}, {-6.f, 0.f, 20.f}, {22.f, 0.f, 14.f}};
    plan.hpBox = {-12.f, 0.f, 2.f};
    plan.halfSize = kHalfSize;
    // Bots start on a ring inside the walls, between the players' spawn points.
    plan.botSpawns = kit::Ring({0.f, 0.f, 0.f}, kHalfSize * 0.55f, 6, 30.f);
    kit::SetUpMatch(plan);
}

}  // namespace game::content
