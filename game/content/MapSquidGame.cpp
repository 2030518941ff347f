// The Squid_Game map: a pastel playground arena. A long sand field runs from a start line to a
// finish line under a lone tree; rows of low coloured blocks across it are the only cover in the
// open, two bunk halls line the sides and stepped towers stand in the corners.

#include "game/content/CarContent.h"
#include "game/content/MapKit.h"
#include "game/content/Maps.h"
#include "platform/engine/render/Material.h"

namespace game::content {
namespace {

using engine::Vector3;

constexpr float kHalfSize = 36.f;
constexpr float kWallHeight = 6.f;
constexpr float kLineZ = 28.f;  // start line at -kLineZ, finish line at +kLineZ

// Three stacked, shrinking blocks: a stepped tower to climb on and hide behind.
void SteppedTower(const std::string& name, float x, float z, const kit::MaterialPtr& material) {
    kit::Block(name + " Base", {x, 0.75f, z}, {6.f, 1.5f, 6.f}, material);
    kit::Block(name + " Middle", {x, 2.25f, z}, {4.f, 1.5f, 4.f}, material);
    kit::Block(name + " Top", {x, 3.75f, z}, {2.f, 1.5f, 2.f}, material);
}

}  // namespace

void BuildSquidGame() {
    engine::RenderSettings look;
    look.ambientLight = {0.4f, 0.4f, 0.45f, 1.f};
    look.fog.enabled = true;
    look.fog.mode = engine::FogMode::Linear;
    look.fog.startDistance = 50.f;
    look.fog.endDistance = 180.f;
    look.fog.color = {0.9f, 0.86f, 0.86f, 1.f};
    look.sky.top = {0.45f, 0.7f, 0.95f, 1.f};
    look.sky.horizon = {0.88f, 0.9f, 0.95f, 1.f};
    look.sky.ground = {0.6f, 0.55f, 0.5f, 1.f};
    kit::SetEnvironment(look);
    kit::Sun({55.f, 20.f, 0.f}, {1.f, 0.98f, 0.94f, 1.f}, 1.15f);

    auto field = engine::Materials::Create("Arena Field", {0.84f, 0.74f, 0.56f, 1.f});
    auto wall = engine::Materials::Create("Arena Wall", {0.35f, 0.72f, 0.68f, 1.f});
    auto pink = engine::Materials::Create("Arena Pink", {0.93f, 0.5f, 0.62f, 1.f});
    auto yellow = engine::Materials::Create("Arena Yellow", {0.96f, 0.84f, 0.4f, 1.f});
    auto mint = engine::Materials::Create("Arena Mint", {0.6f, 0.88f, 0.7f, 1.f});
    auto line = engine::Materials::Create("Arena Line", {0.97f, 0.97f, 0.95f, 1.f});
    auto bark = engine::Materials::Create("Arena Bark", {0.4f, 0.28f, 0.18f, 1.f});
    auto leaves = engine::Materials::Create("Arena Leaves", {0.3f, 0.55f, 0.25f, 1.f});

    kit::Ground(kHalfSize * 2.f + 10.f, field);
    kit::OuterWalls(kHalfSize, kWallHeight, wall);
    kit::Decor(engine::PrimitiveType::Cube, "Start Line", {0.f, 0.01f, -kLineZ + 2.f},
               {kHalfSize * 2.f, 0.02f, 0.4f}, line);
    kit::Decor(engine::PrimitiveType::Cube, "Finish Line", {0.f, 0.01f, kLineZ - 2.f},
               {kHalfSize * 2.f, 0.02f, 0.4f}, line);

    // The lone tree behind the finish line.
    kit::Pillar("Tree Trunk", {0.f, 0.f, kLineZ + 3.5f}, 0.6f, 5.f, bark);
    kit::Decor(engine::PrimitiveType::Sphere, "Tree Crown", {0.f, 6.5f, kLineZ + 3.5f}, {6.f, 4.f, 6.f},
               leaves);

    // Bunk halls along the sides, each with a pink roof.
    for (const float x : {-28.f, 28.f}) {
        const std::string side = x < 0.f ? "West" : "East";
        kit::Block("Bunk Hall " + side, {x, 2.5f, 0.f}, {6.f, 5.f, 20.f}, wall);
        kit::Block("Bunk Hall " + side + " Roof", {x, 5.2f, 0.f}, {6.6f, 0.4f, 20.6f}, pink);
    }
    SteppedTower("Tower South West", -31.f, -31.f, pink);
    SteppedTower("Tower South East", 31.f, -31.f, yellow);
    SteppedTower("Tower North West", -31.f, 31.f, yellow);
    SteppedTower("Tower North East", 31.f, 31.f, pink);

    // Rows of low blocks across the field, staggered so that no lane runs straight through.
    const kit::MaterialPtr colours[] = {pink, yellow, mint};
    const struct Row {
        float z;
        std::vector<float> xs;
        float height;
    } rows[] = {
        {-18.f, {-16.f, -6.f, 6.f, 16.f}, 1.2f},
        {-8.f, {-11.f, 0.f, 11.f}, 1.2f},
        {2.f, {-16.f, -6.f, 6.f, 16.f}, 1.2f},
        {12.f, {-11.f, 0.f, 11.f}, 1.2f},
        {20.f, {-6.f, 6.f}, 2.f},
    };
    int block = 0;
    for (const Row& row : rows) {
        for (const float x : row.xs) {
            ++block;
            kit::Block("Field Block " + std::to_string(block), {x, row.height * 0.5f, row.z},
                       {3.f, row.height, 1.f}, colours[block % 3]);
        }
    }

    // The car, behind the west bunk hall at the finish end.
    PlaceCar({-30.f, 0.f, 22.f}, 180.f, kFirstCarViewId);

    kit::MatchPlan plan;
    plan.cameraPosition = {0.f, 34.f, -50.f};
    plan.cameraTarget = {0.f, 0.f, 0.f};
    // Most players start behind the start line; a few at the finish end face them.
    plan.spawns = {{-20.f, 0.f, -30.f}, {-12.f, 0.f, -30.f}, {-4.f, 0.f, -30.f}, {4.f, 0.f, -30.f},
                   {12.f, 0.f, -30.f},  {20.f, 0.f, -30.f},  {-18.f, 0.f, 30.f}, {-7.f, 0.f, 30.f},
                   {7.f, 0.f, 30.f},    {18.f, 0.f, 30.f}};
    plan.spawnFacing = {0.f, 0.f, 0.f};
    plan.props = {
        {"Cone", {-16.f, 0.f, -25.f}, 0.f},
        {"Cone", {-8.f, 0.f, -25.f}, 0.f},
        {"Cone", {0.f, 0.f, -25.f}, 0.f},
        {"Cone", {8.f, 0.f, -25.f}, 0.f},
        {"Cone", {16.f, 0.f, -25.f}, 0.f},
        {"Crate", {-9.f, 0.f, -6.5f}, 15.f},
        {"Crate", {9.f, 0.f, 3.5f}, -20.f},
        {"Crate", {0.f, 0.f, 13.5f}, 0.f},
        {"Crate", {0.f, 1.f, 13.5f}, 30.f},
        {"Barrel", {-23.f, 0.f, 12.f}, 0.f},
        {"Barrel", {23.f, 0.f, -12.f}, 0.f},
        {"ExplosiveBarrel", {-23.f, 0.f, -11.f}, 0.f},
        {"ExplosiveBarrel", {-23.f, 0.f, -12.f}, 0.f},
        {"ExplosiveBarrel", {23.f, 0.f, 11.f}, 0.f},
        {"ExplosiveBarrel", {4.f, 0.f, 22.f}, 0.f},
    };
    plan.bonusPoints = {{-20.f, 0.f, -4.f}, {20.f, 0.f, -4.f},  {0.f, 0.f, 7.f},
                        {0.f, 0.f, -14.f},  {-12.f, 0.f, 23.f}, {12.f, 0.f, 23.f}};
    plan.hpBox = {0.f, 0.f, -3.f};
    plan.halfSize = kHalfSize;
    // Bots start on a ring inside the walls, between the players' spawn points.
    plan.botSpawns = kit::Ring({0.f, 0.f, 0.f}, kHalfSize * 0.55f, 6, 30.f);
    kit::SetUpMatch(plan);
}

}  // namespace game::content
