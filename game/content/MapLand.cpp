// The Land map: open farmland inside a field-stone wall. A red barn, a silo and a farmhouse stand
// around the yard in the middle, a fenced paddock and round hay bales give low cover, hills rise
// in the corners, a pond and trees fill the meadows.

#include "game/content/ContentParts.h"
#include "game/content/Interactables.h"
#include "game/content/CarContent.h"
#include "game/content/MapKit.h"
#include "game/content/Maps.h"
#include "platform/engine/core/GameObject.h"
#include "platform/engine/core/Transform.h"
#include "platform/engine/render/Material.h"

namespace game::content {
namespace {

using engine::Vector3;

// Distance from the centre to each outer wall. Spawns, hills and trees below use literal
// coordinates, so shrinking this does not pull them in; the outermost tree stands at 44.
constexpr float kHalfSize = 50.f;
constexpr float kWallHeight = 3.f;

// A pitched roof of two slabs over a building of `width` (x) by `depth` (z) whose walls end at
// `eaves` metres.
void GableRoof(const std::string& name, Vector3 centre, float width, float depth, float eaves,
               const kit::MaterialPtr& material) {
    // The pitch is tied to the literals below: 0.866 is cos 30° and 0.577 is tan 30°. Changing it
    // alone would tilt the slabs without refitting their length and height.
    constexpr float kPitch = 30.f;  // degrees
    const float half = width * 0.5f;
    const float slab = half / 0.866f + 0.4f;  // along the slope, with an overhang
    // Height of a slab's middle above the eaves, half of the ridge height. A 12 m wide barn with
    // eaves at 7 gives half = 6, slab about 7.33 and rise about 1.73, so each slab is centred 3 m
    // from the ridge line at y of about 8.73. centre.y is not used.
    const float rise = half * 0.577f * 0.5f;
    for (const float side : {-1.f, 1.f}) {
        engine::GameObject* o = kit::Block(name + (side < 0.f ? " West" : " East"),
                                           {centre.x + side * half * 0.5f, eaves + rise, centre.z},
                                           {slab, 0.3f, depth + 0.6f}, material);
        // The signs are opposite so that both slabs climb towards the middle: the west one turns
        // +30° about z, the east one -30°.
        o->transform().SetEulerAngles({0.f, 0.f, -side * kPitch});
    }
}

void Tree(const std::string& name, Vector3 base, const kit::MaterialPtr& bark,
          const kit::MaterialPtr& leaves) {
    kit::Pillar(name + " Trunk", base, 0.35f, 3.f, bark);
    // The crown has no collider, so only the trunk blocks movement.
    kit::Decor(engine::PrimitiveType::Sphere, name + " Crown", base + Vector3{0.f, 4.2f, 0.f},
               {3.6f, 3.4f, 3.6f}, leaves);
}

}  // namespace

void BuildLand() {
    engine::RenderSettings look;
    look.ambientLight = {0.36f, 0.4f, 0.42f, 1.f};
    look.fog.enabled = true;
    look.fog.mode = engine::FogMode::Linear;
    look.fog.startDistance = 60.f;
    look.fog.endDistance = 220.f;
    look.fog.color = {0.72f, 0.8f, 0.88f, 1.f};
    look.sky.top = {0.3f, 0.55f, 0.9f, 1.f};
    look.sky.horizon = {0.75f, 0.85f, 0.95f, 1.f};
    look.sky.ground = {0.3f, 0.35f, 0.25f, 1.f};
    kit::SetEnvironment(look);
    kit::Sun({45.f, 30.f, 0.f}, {1.f, 0.97f, 0.9f, 1.f}, 1.15f);

    auto grass = engine::Materials::Create("Land Grass", {0.36f, 0.6f, 0.28f, 1.f});
    auto hill = engine::Materials::Create("Land Hill", {0.3f, 0.52f, 0.24f, 1.f});
    auto stone = engine::Materials::Create("Land Stone", {0.55f, 0.55f, 0.5f, 1.f});
    auto barnRed = engine::Materials::Create("Land Barn", {0.62f, 0.16f, 0.12f, 1.f});
    auto cream = engine::Materials::Create("Land House", {0.9f, 0.85f, 0.7f, 1.f});
    auto roof = engine::Materials::Create("Land Roof", {0.35f, 0.2f, 0.16f, 1.f});
    auto metal = engine::Materials::Create("Land Silo", {0.78f, 0.8f, 0.82f, 1.f});
    auto wood = engine::Materials::Create("Land Fence", {0.5f, 0.36f, 0.22f, 1.f});
    auto hay = engine::Materials::Create("Land Hay", {0.85f, 0.75f, 0.35f, 1.f});
    auto water = engine::Materials::Create("Land Pond", {0.25f, 0.45f, 0.65f, 1.f});
    auto bark = engine::Materials::Create("Land Bark", {0.38f, 0.26f, 0.16f, 1.f});
    auto leaves = engine::Materials::Create("Land Leaves", {0.2f, 0.45f, 0.18f, 1.f});

    kit::Ground(kHalfSize * 2.f + 10.f, grass);
    kit::OuterWalls(kHalfSize, kWallHeight, stone);
    kit::Mound("Hill North West", {-38.f, 0.f, 38.f}, 10.f, hill);
    kit::Mound("Hill South East", {40.f, 0.f, -38.f}, 11.f, hill);
    kit::Mound("Hill North East", {38.f, 0.f, 38.f}, 8.f, hill);
    kit::Mound("Hill South West", {-40.f, 0.f, -36.f}, 9.f, hill);
    kit::Decor(engine::PrimitiveType::Cylinder, "Pond", {-20.f, 0.01f, -22.f}, {10.f, 0.01f, 7.f}, water);

    // The farmyard.
    kit::Block("Barn", {-14.f, 3.5f, 10.f}, {12.f, 7.f, 9.f}, barnRed);
    GableRoof("Barn Roof", {-14.f, 0.f, 10.f}, 12.f, 9.f, 7.f, roof);
    kit::Pillar("Silo", {-4.f, 0.f, 16.f}, 2.2f, 10.f, metal);
    kit::Decor(engine::PrimitiveType::Sphere, "Silo Dome", {-4.f, 10.f, 16.f}, {4.4f, 3.f, 4.4f}, metal);
    kit::Block("Farmhouse", {16.f, 2.5f, 14.f}, {9.f, 5.f, 7.f}, cream);
    GableRoof("Farmhouse Roof", {16.f, 0.f, 14.f}, 9.f, 7.f, 5.f, roof);
    kit::Pillar("Well", {2.f, 0.f, -2.f}, 1.f, 1.f, stone);
    kit::Block("Trough", {-6.f, 0.4f, -2.f}, {3.f, 0.8f, 1.f}, wood);

    // The paddock: four fence sides, each with a gap to run through.
    const struct Fence {
        Vector3 centre;
        float length;
        float yaw;
    } fences[] = {
        {{15.f, 0.55f, -12.f}, 5.f, 0.f},  {{21.f, 0.55f, -12.f}, 5.f, 0.f},
        {{15.f, 0.55f, -24.f}, 5.f, 0.f},  {{21.f, 0.55f, -24.f}, 5.f, 0.f},
        {{12.f, 0.55f, -15.f}, 5.f, 90.f}, {{12.f, 0.55f, -21.f}, 5.f, 90.f},
        {{24.f, 0.55f, -15.f}, 5.f, 90.f}, {{24.f, 0.55f, -21.f}, 5.f, 90.f},
    };
    int n = 0;
    for (const Fence& f : fences)
        kit::Block("Fence " + std::to_string(++n), f.centre, {f.length, 1.1f, 0.2f}, wood, f.yaw);

    const Vector3 bales[] = {{4.f, 0.f, -6.f},  {5.8f, 0.f, -6.4f}, {-20.f, 0.f, -8.f},
                             {22.f, 0.f, -4.f}, {8.f, 0.f, -22.f},  {-8.f, 0.f, -16.f}};
    n = 0;
    for (const Vector3& b : bales)
        kit::Pillar("Hay Bale " + std::to_string(++n), b, 0.8f, 1.2f, hay);

    const Vector3 trees[] = {{-44.f, 0.f, -14.f}, {-30.f, 0.f, -4.f}, {44.f, 0.f, 12.f},  {-6.f, 0.f, 44.f},
                             {-10.f, 0.f, -40.f}, {12.f, 0.f, 36.f},  {38.f, 0.f, -12.f}, {-24.f, 0.f, 30.f}};
    n = 0;
    for (const Vector3& t : trees)
        Tree("Tree " + std::to_string(++n), t, bark, leaves);

    // A run round the farm: the arrow over the player's head points at the next checkpoint.
    PlaceCheckpointCourse("Farm Run", {{0.f, 0.f, -32.f},
                                       {18.f, 0.f, -18.f},
                                       {30.f, 0.f, 6.f},
                                       {6.f, 0.f, 24.f},
                                       {-26.f, 0.f, 20.f},
                                       {-30.f, 0.f, -10.f},
                                       {-8.f, 0.f, -28.f}});

    // The helicopter, on the west meadow.
    PlaceHelicopter({-30.f, 0.f, 8.f}, 90.f, kit::kHelicopterViewId);

    // The plane on the open strip along the north side, facing east: room to take off and climb
    // over the east wall.
    PlacePlane({-37.f, 0.f, 24.f}, 90.f, kPlaneViewId);

    // The car, on the farm track south of the well.
    PlaceCar({0.f, 0.f, -14.f}, 90.f, kFirstCarViewId);

    kit::MatchPlan plan;
    plan.cameraPosition = {0.f, 40.f, -62.f};
    plan.cameraTarget = {0.f, 0.f, 0.f};
    plan.spawns = {{0.f, 0.f, -42.f},  {-24.f, 0.f, -42.f}, {24.f, 0.f, -42.f}, {-42.f, 0.f, 0.f},
                   {42.f, 0.f, 0.f},   {0.f, 0.f, 42.f},    {-22.f, 0.f, 42.f}, {22.f, 0.f, 42.f},
                   {-42.f, 0.f, 18.f}, {42.f, 0.f, -18.f}};
    plan.spawnFacing = {0.f, 0.f, 0.f};
    plan.props = {
        {"Crate", {-10.f, 0.f, 4.5f}, 0.f},           {"Crate", {-8.8f, 0.f, 4.2f}, 20.f},
        {"Crate", {-9.4f, 1.f, 4.4f}, 45.f},          {"Barrel", {10.4f, 0.f, 10.f}, 0.f},
        {"Barrel", {10.4f, 0.f, 11.2f}, 0.f},         {"ExplosiveBarrel", {-1.f, 0.f, 12.5f}, 0.f},
        {"ExplosiveBarrel", {-7.f, 0.f, 12.5f}, 0.f}, {"ExplosiveBarrel", {18.f, 0.f, -18.f}, 0.f},
        {"Cone", {18.f, 0.f, -10.5f}, 0.f},           {"Cone", {18.f, 0.f, -25.5f}, 0.f},
        {"Crate", {30.f, 0.f, 20.f}, 10.f},           {"Barrel", {-30.f, 0.f, -20.f}, 0.f},
    };
    plan.bonusPoints = {{0.f, 0.f, 24.f},  {-30.f, 0.f, -12.f}, {30.f, 0.f, 0.f},
                        {0.f, 0.f, -20.f}, {-30.f, 0.f, 18.f},  {30.f, 0.f, 28.f}};
    plan.hpBox = {4.f, 0.f, 6.f};
    plan.halfSize = kHalfSize;
    // Bots start on a ring inside the walls, between the players' spawn points.
    plan.botSpawns = kit::Ring({0.f, 0.f, 0.f}, kHalfSize * 0.55f, 6, 30.f);
    kit::SetUpMatch(plan);
}

}  // namespace game::content
