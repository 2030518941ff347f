// The Dust map: an old sandstone town behind high walls, in a dust haze. Four blocks of houses
// leave narrow streets and a ring road along the walls; arches lead into a plaza with a dry
// fountain and market stalls; low broken walls and a bell tower give cover and landmarks.

#include "game/content/CarContent.h"
#include "game/content/MapKit.h"
#include "game/content/Maps.h"
#include "platform/engine/render/Material.h"

namespace game::content {
namespace {

using engine::Vector3;

// Distance from the centre to the middle of each outer wall. The walls are 1 m thick, so the inner
// faces lie at 41.5 m, and the outermost spawns at 36 m keep clear of them.
constexpr float kHalfSize = 42.f;
constexpr float kWallHeight = 8.f;

// Two piers and a lintel high enough to walk under, spanning a street along x (or along z).
void Arch(const std::string& name, Vector3 centre, bool alongX, const kit::MaterialPtr& material) {
    // The piers are 1 m wide, so the passage is 5 m across. They reach up to 5 m, and the lintel,
    // centred at 5.5 m and 1 m thick, rests exactly on them. Its length of 3 * 2 + 1 = 7 m ends
    // flush with their outer faces.
    constexpr float kSpan = 3.f;  // metres from the centre to each pier
    const Vector3 side = alongX ? Vector3{kSpan, 0.f, 0.f} : Vector3{0.f, 0.f, kSpan};
    // Just the lintel needs turning; the piers are square, so their offset is enough.
    const float yaw = alongX ? 0.f : 90.f;
    kit::Block(name + " Pier A", centre - side + Vector3{0.f, 2.5f, 0.f}, {1.f, 5.f, 1.f}, material);
    kit::Block(name + " Pier B", centre + side + Vector3{0.f, 2.5f, 0.f}, {1.f, 5.f, 1.f}, material);
    kit::Block(name + " Lintel", centre + Vector3{0.f, 5.5f, 0.f}, {kSpan * 2.f + 1.f, 1.f, 1.f}, material,
               yaw);
}

// A counter under an awning on two poles.
void Stall(const std::string& name, Vector3 at, const kit::MaterialPtr& wood, const kit::MaterialPtr& cloth) {
    kit::Block(name + " Counter", at + Vector3{0.f, 0.5f, 0.f}, {3.f, 1.f, 1.2f}, wood);
    // Pillar takes the foot of the pole, while Block above takes the centre of the counter; hence
    // 0 here and 0.5 there.
    kit::Pillar(name + " Pole A", at + Vector3{-1.5f, 0.f, 1.f}, 0.08f, 2.4f, wood);
    kit::Pillar(name + " Pole B", at + Vector3{1.5f, 0.f, 1.f}, 0.08f, 2.4f, wood);
    // Decor, so the cloth has no collider. Its underside is at 2.45 - 0.05 = 2.4 m, the top of the
    // poles.
    kit::Decor(engine::PrimitiveType::Cube, name + " Awning", at + Vector3{0.f, 2.45f, 0.3f},
               {3.4f, 0.1f, 2.2f}, cloth);
}

}  // namespace

void BuildDust() {
    engine::RenderSettings look;
    look.ambientLight = {0.42f, 0.38f, 0.34f, 1.f};
    look.fog.enabled = true;
    look.fog.mode = engine::FogMode::Linear;
    look.fog.startDistance = 20.f;
    look.fog.endDistance = 110.f;
    look.fog.color = {0.8f, 0.68f, 0.52f, 1.f};
    look.sky.top = {0.55f, 0.6f, 0.7f, 1.f};
    look.sky.horizon = {0.85f, 0.72f, 0.55f, 1.f};
    look.sky.ground = {0.5f, 0.4f, 0.3f, 1.f};
    kit::SetEnvironment(look);
    kit::Sun({35.f, 120.f, 0.f}, {1.f, 0.85f, 0.65f, 1.f}, 1.05f);

    auto dirt = engine::Materials::Create("Dust Ground", {0.76f, 0.6f, 0.42f, 1.f});
    auto sandstone = engine::Materials::Create("Dust Sandstone", {0.78f, 0.6f, 0.4f, 1.f});
    auto plaster = engine::Materials::Create("Dust Plaster", {0.86f, 0.76f, 0.6f, 1.f});
    auto ochre = engine::Materials::Create("Dust Ochre", {0.7f, 0.48f, 0.28f, 1.f});
    auto rubble = engine::Materials::Create("Dust Rubble", {0.6f, 0.5f, 0.38f, 1.f});
    auto wood = engine::Materials::Create("Dust Wood", {0.45f, 0.32f, 0.2f, 1.f});
    auto cloth = engine::Materials::Create("Dust Cloth", {0.7f, 0.25f, 0.2f, 1.f});
    auto clothBlue = engine::Materials::Create("Dust Cloth Blue", {0.25f, 0.4f, 0.6f, 1.f});

    kit::Ground(kHalfSize * 2.f + 10.f, dirt);
    kit::OuterWalls(kHalfSize, kWallHeight, sandstone);

    // The four blocks of houses, their annexes, and a house beside each of the long streets.
    kit::Block("Block North West", {-22.f, 3.5f, 22.f}, {14.f, 7.f, 12.f}, plaster);
    kit::Block("Block North East", {22.f, 4.5f, 22.f}, {12.f, 9.f, 14.f}, ochre);
    kit::Block("Block South West", {-22.f, 3.f, -22.f}, {12.f, 6.f, 14.f}, ochre);
    kit::Block("Block South East", {22.f, 4.f, -22.f}, {14.f, 8.f, 12.f}, plaster);
    kit::Block("Annex North West", {-12.f, 2.f, 24.f}, {4.f, 4.f, 6.f}, ochre);
    kit::Block("Annex South East", {12.f, 2.f, -24.f}, {4.f, 4.f, 6.f}, ochre);
    kit::Block("House North", {8.f, 2.5f, 26.f}, {8.f, 5.f, 5.f}, sandstone);
    kit::Block("House South", {-8.f, 2.5f, -28.f}, {8.f, 5.f, 5.f}, sandstone);
    kit::Block("Bell Tower", {-34.f, 7.f, 34.f}, {5.f, 14.f, 5.f}, sandstone);
    kit::Block("Bell Tower Cap", {-34.f, 14.4f, 34.f}, {5.8f, 0.8f, 5.8f}, ochre);

    Arch("Arch North", {0.f, 0.f, 14.f}, true, sandstone);
    Arch("Arch West", {-14.f, 0.f, 0.f}, false, sandstone);
    Arch("Arch East", {14.f, 0.f, 0.f}, false, sandstone);

    // The plaza.
    kit::Pillar("Fountain", {0.f, 0.f, 0.f}, 2.5f, 0.8f, sandstone);
    kit::Pillar("Fountain Statue", {0.f, 0.8f, 0.f}, 0.4f, 2.5f, plaster);
    Stall("Stall 1", {8.f, 0.f, -8.f}, wood, cloth);
    Stall("Stall 2", {-8.f, 0.f, -8.f}, wood, clothBlue);
    Stall("Stall 3", {-9.f, 0.f, 9.f}, wood, cloth);

    // Broken walls.
    kit::Block("Broken Wall 1", {10.f, 0.6f, 8.f}, {5.f, 1.2f, 0.6f}, rubble, 30.f);
    kit::Block("Broken Wall 2", {30.f, 0.6f, 8.f}, {0.6f, 1.2f, 5.f}, rubble);
    kit::Block("Broken Wall 3", {-32.f, 0.6f, -10.f}, {0.6f, 1.2f, 6.f}, rubble);
    kit::Block("Broken Wall 4", {6.f, 0.6f, -34.f}, {6.f, 1.2f, 0.6f}, rubble);
    kit::Block("Broken Wall 5", {-30.f, 0.8f, 30.f}, {4.f, 1.6f, 0.6f}, rubble, -15.f);

    // The car, in the lane east of the south-east block, its doors clear of the bonus point there.
    PlaceCar({30.f, 0.f, -12.f}, 0.f, kFirstCarViewId);

    kit::MatchPlan plan;
    plan.cameraPosition = {0.f, 38.f, -52.f};
    plan.cameraTarget = {0.f, 0.f, 4.f};
    plan.spawns = {{-36.f, 0.f, 0.f},   {36.f, 0.f, 0.f},   {0.f, 0.f, 36.f},  {0.f, 0.f, -36.f},
                   {-36.f, 0.f, -36.f}, {36.f, 0.f, -36.f}, {36.f, 0.f, 36.f}, {-24.f, 0.f, 36.f},
                   {24.f, 0.f, 0.f},    {-24.f, 0.f, 0.f}};
    plan.spawnFacing = {0.f, 0.f, 0.f};
    plan.props = {
        {"Crate", {9.f, 0.f, -10.f}, 0.f},
        {"Crate", {10.2f, 0.f, -10.f}, 15.f},
        {"Crate", {-36.f, 0.f, 20.f}, 0.f},
        {"Crate", {-36.f, 1.f, 20.f}, 40.f},
        {"Crate", {36.f, 0.f, -20.f}, 0.f},
        {"Barrel", {3.5f, 0.f, 2.f}, 0.f},
        {"Barrel", {-3.5f, 0.f, -2.f}, 0.f},
        {"Barrel", {20.f, 0.f, 36.f}, 0.f},
        {"ExplosiveBarrel", {-10.f, 0.f, -10.f}, 0.f},
        {"ExplosiveBarrel", {-6.f, 0.f, -10.f}, 0.f},
        {"ExplosiveBarrel", {-10.f, 0.f, 11.f}, 0.f},
        {"ExplosiveBarrel", {26.f, 0.f, -36.f}, 0.f},
        {"Cone", {0.f, 0.f, 15.5f}, 0.f},
        {"Cone", {-15.5f, 0.f, 0.f}, 0.f},
        {"Cone", {15.5f, 0.f, 0.f}, 0.f},
    };
    plan.bonusPoints = {{0.f, 0.f, 8.f},   {-12.f, 0.f, -34.f}, {12.f, 0.f, 34.f},
                        {32.f, 0.f, -8.f}, {-32.f, 0.f, 10.f},  {8.f, 0.f, -20.f}};
    plan.hpBox = {-6.f, 0.f, -4.f};
    plan.halfSize = kHalfSize;
    // Bots start on a ring inside the walls, between the players' spawn points.
    plan.botSpawns = kit::Ring({0.f, 0.f, 0.f}, kHalfSize * 0.55f, 6, 30.f);
    kit::SetUpMatch(plan);
}

}  // namespace game::content
