// The Mansion map: a walled estate at dusk. The manor house in the middle has a columned hall
// open to the sky between two roofed wings of two rooms each, with doors on every side; a
// driveway between hedges leads from the front lawn to it past a fountain; the back garden has
// hedges, a shed and a gazebo.

#include <algorithm>

#include "game/content/ContentParts.h"
#include "game/content/Interactables.h"
#include "game/content/CarContent.h"
#include "game/content/MapKit.h"
#include "game/content/Maps.h"
#include "platform/engine/render/Material.h"

namespace game::content {
namespace {

using engine::Vector3;

constexpr float kHalfSize = 45.f;
constexpr float kWallHeight = 3.5f;
// The house: x in [-kHouseHalfWidth, kHouseHalfWidth], z in [kHouseFront, kHouseBack].
constexpr float kHouseHalfWidth = 16.f;
constexpr float kHouseFront = -8.f;
constexpr float kHouseBack = 12.f;
constexpr float kFloorTop = 0.02f;
constexpr float kStorey = 4.f;
constexpr float kThickness = 0.4f;

// A wall along x at `z` from x0 to x1 (or along z at `x`), on the house floor.
void WallX(const std::string& name, float z, float x0, float x1, const kit::MaterialPtr& material) {
    kit::Block(name, {(x0 + x1) * 0.5f, kFloorTop + kStorey * 0.5f, z}, {x1 - x0, kStorey, kThickness},
               material);
}
void WallZ(const std::string& name, float x, float z0, float z1, const kit::MaterialPtr& material) {
    kit::Block(name, {x, kFloorTop + kStorey * 0.5f, (z0 + z1) * 0.5f}, {kThickness, kStorey, z1 - z0},
               material);
}

void House(const kit::MaterialPtr& floor, const kit::MaterialPtr& wall, const kit::MaterialPtr& roof,
           const kit::MaterialPtr& stone) {
    const float w = kHouseHalfWidth;
    const float depth = kHouseBack - kHouseFront;
    const float middle = (kHouseFront + kHouseBack) * 0.5f;
    kit::Block("House Floor", {0.f, kFloorTop - 0.5f, middle}, {w * 2.f, 1.f, depth}, floor);

    // Outside walls, doors left open: the front door and two side doors at the front, the back
    // door, one door at each end.
    WallX("Front Wall 1", kHouseFront, -w, -11.f, wall);
    WallX("Front Wall 2", kHouseFront, -9.f, -1.5f, wall);
    WallX("Front Wall 3", kHouseFront, 1.5f, 9.f, wall);
    WallX("Front Wall 4", kHouseFront, 11.f, w, wall);
    WallX("Back Wall 1", kHouseBack, -w, -1.5f, wall);
    WallX("Back Wall 2", kHouseBack, 1.5f, w, wall);
    for (const float x : {-w, w}) {
        const std::string side = x < 0.f ? "West" : "East";
        WallZ(side + " Wall 1", x, kHouseFront, 1.f, wall);
        WallZ(side + " Wall 2", x, 3.f, kHouseBack, wall);
        // The wing: its wall to the hall with two doors, the wall between its rooms with one.
        const float inner = x < 0.f ? -6.f : 6.f;
        WallZ(side + " Hall Wall 1", inner, kHouseFront, -3.f, wall);
        WallZ(side + " Hall Wall 2", inner, -1.f, 6.f, wall);
        WallZ(side + " Hall Wall 3", inner, 8.f, kHouseBack, wall);
        const float s = x < 0.f ? -1.f : 1.f;
        WallX(side + " Room Wall 1", 2.f, std::min(s * w, s * 12.f), std::max(s * w, s * 12.f), wall);
        WallX(side + " Room Wall 2", 2.f, std::min(s * 10.f, s * 6.f), std::max(s * 10.f, s * 6.f), wall);
        kit::Block(side + " Wing Roof", {(x + inner) * 0.5f, kFloorTop + kStorey + 0.2f, middle},
                   {10.4f, 0.4f, depth + 0.4f}, roof);
        // Corner towers at the front.
        kit::Block(side + " Tower", {x, 3.5f, kHouseFront}, {3.f, 7.f, 3.f}, stone);
    }
    // The hall's columns, two rows.
    int n = 0;
    for (const float x : {-3.f, 3.f})
        for (const float z : {-4.f, 0.f, 4.f, 8.f})
            kit::Pillar("Hall Column " + std::to_string(++n), {x, kFloorTop, z}, 0.35f, kStorey, stone);
}

// The front door, shut at the start, and its brass button on the wall beside it.
void FrontDoor(const kit::MaterialPtr& wall) {
    constexpr float kDoorHeight = 3.2f;
    kit::Block("Front Door Lintel", {0.f, kFloorTop + (kDoorHeight + kStorey) * 0.5f, kHouseFront},
               {3.f, kStorey - kDoorHeight, kThickness}, wall);
    DoorPlan door;
    door.name = "Front Door";
    door.hinge = {-1.5f, kFloorTop, kHouseFront};
    door.width = 3.f;
    door.height = kDoorHeight;
    // At eye height: the crosshair falls on it as a player walks up.
    door.buttonAt = {2.2f, kFloorTop + 1.65f, kHouseFront};
    door.buttonName = "Front door";
    PlaceDoor(door);
}

}  // namespace

void BuildMansion() {
    engine::RenderSettings look;
    look.ambientLight = {0.28f, 0.28f, 0.36f, 1.f};
    look.fog.enabled = true;
    look.fog.mode = engine::FogMode::ExponentialSquared;
    look.fog.density = 0.012f;
    look.fog.color = {0.35f, 0.33f, 0.42f, 1.f};
    look.sky.top = {0.12f, 0.15f, 0.3f, 1.f};
    look.sky.horizon = {0.75f, 0.5f, 0.45f, 1.f};
    look.sky.ground = {0.15f, 0.15f, 0.15f, 1.f};
    kit::SetEnvironment(look);
    kit::Sun({25.f, -60.f, 0.f}, {1.f, 0.78f, 0.6f, 1.f}, 0.9f);

    auto lawn = engine::Materials::Create("Mansion Lawn", {0.22f, 0.38f, 0.2f, 1.f});
    auto brick = engine::Materials::Create("Mansion Brick", {0.45f, 0.25f, 0.2f, 1.f});
    auto plaster = engine::Materials::Create("Mansion Plaster", {0.85f, 0.82f, 0.74f, 1.f});
    auto slate = engine::Materials::Create("Mansion Slate", {0.25f, 0.27f, 0.32f, 1.f});
    auto marble = engine::Materials::Create("Mansion Marble", {0.8f, 0.8f, 0.78f, 1.f});
    auto parquet = engine::Materials::Create("Mansion Floor", {0.5f, 0.34f, 0.22f, 1.f});
    auto gravel = engine::Materials::Create("Mansion Gravel", {0.6f, 0.58f, 0.55f, 1.f});
    auto hedge = engine::Materials::Create("Mansion Hedge", {0.12f, 0.3f, 0.14f, 1.f});
    auto water = engine::Materials::Create("Mansion Water", {0.2f, 0.35f, 0.5f, 1.f});
    auto wood = engine::Materials::Create("Mansion Wood", {0.38f, 0.26f, 0.18f, 1.f});

    kit::Ground(kHalfSize * 2.f + 10.f, lawn);
    kit::OuterWalls(kHalfSize, kWallHeight, brick);
    kit::Decor(engine::PrimitiveType::Cube, "Gate", {0.f, 1.8f, -kHalfSize + 0.4f}, {6.f, 3.6f, 0.4f}, wood);
    House(parquet, plaster, slate, marble);
    FrontDoor(plaster);

    // The front: driveway, hedges on both sides with gaps, the fountain.
    kit::Decor(engine::PrimitiveType::Cube, "Driveway", {0.f, 0.01f, -27.f}, {6.f, 0.02f, 36.f}, gravel);
    for (const float x : {-4.f, 4.f}) {
        const std::string side = x < 0.f ? "West" : "East";
        kit::Block("Hedge " + side + " 1", {x, 0.7f, -34.f}, {1.f, 1.4f, 8.f}, hedge);
        kit::Block("Hedge " + side + " 2", {x, 0.7f, -22.f}, {1.f, 1.4f, 8.f}, hedge);
    }
    kit::Pillar("Fountain", {0.f, 0.f, -24.f}, 2.f, 0.7f, marble);
    kit::Decor(engine::PrimitiveType::Cylinder, "Fountain Water", {0.f, 0.71f, -24.f}, {3.4f, 0.01f, 3.4f},
               water);
    kit::Pillar("Statue West", {-12.f, 0.f, -16.f}, 0.6f, 2.2f, marble);
    kit::Pillar("Statue East", {12.f, 0.f, -16.f}, 0.6f, 2.2f, marble);

    // The back garden.
    kit::Block("Garden Hedge 1", {-20.f, 0.7f, 26.f}, {10.f, 1.4f, 1.f}, hedge);
    kit::Block("Garden Hedge 2", {20.f, 0.7f, 26.f}, {10.f, 1.4f, 1.f}, hedge);
    kit::Block("Garden Hedge 3", {0.f, 0.7f, 30.f}, {1.f, 1.4f, 8.f}, hedge);
    kit::Block("Shed", {30.f, 1.5f, 30.f}, {6.f, 3.f, 5.f}, wood);
    kit::Block("Shed Roof", {30.f, 3.2f, 30.f}, {6.6f, 0.4f, 5.6f}, slate);
    int n = 0;
    for (const float x : {-30.5f, -25.5f})
        for (const float z : {-28.5f, -23.5f})
            kit::Pillar("Gazebo Post " + std::to_string(++n), {x, 0.f, z}, 0.15f, 3.f, marble);
    kit::Block("Gazebo Roof", {-28.f, 3.2f, -26.f}, {6.f, 0.4f, 6.f}, slate);

    // The helicopter, on the east lawn in front of the house.
    PlaceHelicopter({26.f, 0.f, -26.f}, 0.f, kit::kHelicopterViewId);

    // The car, on the lawn west of the driveway.
    PlaceCar({-16.f, 0.f, -28.f}, 0.f, kFirstCarViewId);

    kit::MatchPlan plan;
    plan.cameraPosition = {0.f, 36.f, -58.f};
    plan.cameraTarget = {0.f, 0.f, 2.f};
    plan.spawns = {{-20.f, 0.f, -36.f},  {20.f, 0.f, -36.f},      {-36.f, 0.f, -12.f},
                   {36.f, 0.f, -12.f},   {-30.f, 0.f, 36.f},      {30.f, 0.f, 36.f},
                   {0.f, 0.f, 38.f},     {-11.f, kFloorTop, 7.f}, {11.f, kFloorTop, -3.f},
                   {0.f, kFloorTop, 2.f}};
    plan.spawnFacing = {0.f, 0.f, 0.f};
    plan.props = {
        {"Crate", {-13.f, kFloorTop, -5.f}, 0.f},
        {"Crate", {-13.f, kFloorTop + 1.f, -5.f}, 25.f},
        {"Crate", {13.f, kFloorTop, 9.f}, 10.f},
        {"Barrel", {-8.f, 0.f, 30.f}, 0.f},
        {"Barrel", {8.f, 0.f, 32.f}, 0.f},
        {"ExplosiveBarrel", {26.f, 0.f, 30.f}, 0.f},
        {"ExplosiveBarrel", {26.f, 0.f, 31.2f}, 0.f},
        {"ExplosiveBarrel", {-8.f, kFloorTop, 10.f}, 0.f},
        {"Cone", {-1.5f, 0.f, -40.f}, 0.f},
        {"Cone", {1.5f, 0.f, -40.f}, 0.f},
        {"Cone", {0.f, 0.f, -12.f}, 0.f},
        {"Crate", {-36.f, 0.f, 20.f}, 30.f},
    };
    plan.bonusPoints = {{0.f, kFloorTop, -2.f}, {-11.f, kFloorTop, -3.f}, {11.f, kFloorTop, 7.f},
                        {-30.f, 0.f, 10.f},     {30.f, 0.f, 10.f},        {0.f, 0.f, -32.f}};
    plan.hpBox = {0.f, 0.f, -14.f};
    plan.halfSize = kHalfSize;
    // Bots start on a ring inside the walls, between the players' spawn points.
    plan.botSpawns = kit::Ring({0.f, 0.f, 0.f}, kHalfSize * 0.55f, 6, 30.f);
    kit::SetUpMatch(plan);
}

}  // namespace game::content
