/*
 * Walks characters over small maps and checks planning, movement, arrival and the failures an
 * agent reports. A test lays out blocks, builds a mesh from them, registers it for the active
 * scene and then adds a character. SetDestination plans on the mesh registered at that moment, and
 * ticks of the world carry out the walk. A character moves by its transform alone or through a
 * kinematic or dynamic body, and WorldScope decides which world receives new objects and meshes.
 */
#include <memory>

#include "platform/aikit/navigation/NavAgent.h"
#include "platform/aikit/navigation/NavMeshes.h"
#include "platform/engine/physics/CapsuleCollider.h"
#include "platform/engine/physics/Rigidbody.h"
#include "platform/engine/scene/SceneManager.h"
#include "tests/platform/aikit/navigation/NavScene.h"

namespace nav_test {
namespace {

const Vector3 kA{0, 0, -5};
const Vector3 kB{0, 0, 5};

enum class Drive { Transform, Kinematic, Dynamic };

struct AgentCase {
    const char* name;
    Drive drive;
};

class Agents : public NavScene {
protected:
    // The floor with the wall between A and B, its mesh set for the active scene.
    void MapWithWall() {
        Floor();
        WallBetween();
        NavMeshes::SetForScene(SceneManager::GetActiveScene(),
                               std::make_shared<const NavMesh>(BuildOrFail()));
    }

    // A character at `feet`: a capsule 1.8 m tall whose origin is its centre.
    NavAgent& Character(Drive drive, const Vector3& feet = kA) {
        GameObject* o = GameObject::Create("bot");
        // The origin sits half the height above the feet, 1.8 / 2 = 0.9 m. SetBaseOffset below has
        // to be given the same value, so that the feet and not the centre follow the mesh.
        o->transform().SetPosition(feet + Vector3{0, 0.9f, 0});
        if (drive != Drive::Transform) {
            auto& capsule = o->AddComponent<CapsuleCollider>();
            capsule.SetRadius(0.35f);
            capsule.SetHeight(1.8f);
            // Characters slide on the ground: friction would slow a dynamic body down.
            PhysicMaterial slippery;
            slippery.dynamicFriction = slippery.staticFriction = 0.f;
            // Minimum takes the smaller friction of the two touching surfaces, so the zero set
            // here wins whatever the floor's material says.
            slippery.frictionCombine = PhysicMaterialCombine::Minimum;
            capsule.SetMaterial(slippery);
            auto& body = o->AddComponent<Rigidbody>();
            body.SetMass(70.f);
            body.SetFreezeRotation(true);
            body.SetIsKinematic(drive == Drive::Kinematic);
        }
        NavAgent& agent = o->AddComponent<NavAgent>();
        agent.SetBaseOffset(0.9f);
        agent.SetStoppingDistance(0.2f);
        agent.SetSpeed(3.5f);
        Step();  // the body enters the physics scene
        return agent;
    }
};

class Walks : public Agents, public testing::WithParamInterface<AgentCase> {};

TEST_P(Walks, AroundTheWallAndStopsAtTheDestination) {
    MapWithWall();
    NavAgent& agent = Character(GetParam().drive);
    Ref<NavAgent> handle(&agent);
    ASSERT_TRUE(agent.SetDestination(kB)) << Describe(agent.PathFailure());
    EXPECT_TRUE(agent.HasPath());
    const float planned = agent.RemainingDistance();
    // The straight line measures 10 m, so a longer plan shows that the path bends around the wall.
    EXPECT_GT(planned, 10.5f);

    float widest = 0.f;
    int steps = 0;
    for (; steps < 500 && !handle->HasArrived(); ++steps) {
        Step();
        const Vector3 p = handle->transform().Position();
        widest = std::max(widest, std::fabs(p.x));
        // Never through the wall (its footprint grown by the capsule's radius).
        EXPECT_FALSE(std::fabs(p.x) < 6.3f && std::fabs(p.z) < 0.5f)
            << p.x << ", " << p.z << " at step " << steps;
    }
    ASSERT_TRUE(handle->HasArrived()) << "remaining " << handle->RemainingDistance();
    EXPECT_FALSE(handle->HasPath());
    EXPECT_EQ(handle->RemainingDistance(), 0.f);
    EXPECT_GT(widest, 6.f);
    // At 3.5 m/s the walk takes its length's time, give or take a few steps.
    const float seconds = static_cast<float>(steps) * Time::FixedDeltaTime();
    // The walk ends at the stopping distance, 0.2 m short: a plan of 16 m would take (16 - 0.2) /
    // 3.5 = 4.51 s.
    EXPECT_NEAR(seconds, (planned - 0.2f) / 3.5f, 0.15f);
    // It stands within the stopping distance, and stays there.
    Step(25);
    const Vector3 end = handle->transform().Position();
    // Measured in the ground plane, because the origin stands 0.9 m above kB; 0.05 m is slack on
    // top of the stopping distance.
    EXPECT_LE(PlanDistance(end, kB), 0.2f + 0.05f);
    EXPECT_NEAR(end.y, 0.9f, 0.15f);
}

INSTANTIATE_TEST_SUITE_P(Table, Walks,
                         testing::Values(AgentCase{"Transform", Drive::Transform},
                                         AgentCase{"KinematicBody", Drive::Kinematic},
                                         AgentCase{"DynamicBody", Drive::Dynamic}),
                         [](const testing::TestParamInfo<AgentCase>& info) {
                             return std::string(info.param.name);
                         });

TEST_F(Agents, TheSameWalkTwiceGivesTheSamePositions) {
    MapWithWall();
    NavAgent& first = Character(Drive::Kinematic);
    NavAgent& second = Character(Drive::Kinematic, kA + Vector3{0, 0, -6});
    ASSERT_TRUE(first.SetDestination(kB));
    ASSERT_TRUE(second.SetDestination(kB));
    Step(60);
    const Vector3 p = first.transform().Position();

    World replay{{.name = "replay", .persistentSettings = false}};
    // From here on new objects and meshes go to the replay world. It is ticked directly below,
    // because Step() advances the fixture's own world.
    WorldScope replayScope(replay);
    MapWithWall();
    NavAgent& again = Character(Drive::Kinematic);
    // The destinations are given in the opposite order to the first run, and the position after 60
    // ticks still has to match.
    Character(Drive::Kinematic, kA + Vector3{0, 0, -6}).SetDestination(kB);
    ASSERT_TRUE(again.SetDestination(kB));
    for (int i = 0; i < 60; ++i)
        replay.Tick(Time::FixedDeltaTime());
    EXPECT_EQ(again.transform().Position(), p);
}

// SetIsStopped pauses the walk without dropping the path, so releasing it resumes the way to kB
// with no new SetDestination.
TEST_F(Agents, TheBrakeHoldsThePathUntilReleased) {
    MapWithWall();
    NavAgent& agent = Character(Drive::Kinematic);
    ASSERT_TRUE(agent.SetDestination(kB));
    Step(10);
    agent.SetIsStopped(true);
    Step();  // the last move requested lands
    const Vector3 held = agent.transform().Position();
    Step(50);
    EXPECT_EQ(agent.transform().Position(), held);
    EXPECT_TRUE(agent.HasPath());
    agent.SetIsStopped(false);
    Step(400);
    EXPECT_TRUE(agent.HasArrived());
}

TEST_F(Agents, NoPathLeavesTheAgentStanding) {
    Floor();
    ClosedRoom();
    NavMeshes::SetForScene(SceneManager::GetActiveScene(), std::make_shared<const NavMesh>(BuildOrFail()));
    NavAgent& agent = Character(Drive::Kinematic);
    // (0, 0, 8) is the middle of the room without a door. The floor there is on the mesh but not
    // connected to kA, hence Unreachable and not an off-mesh failure.
    EXPECT_FALSE(agent.SetDestination({0, 0, 8}));
    EXPECT_EQ(agent.PathFailure(), NavFailure::Unreachable);
    EXPECT_FALSE(agent.HasPath());
    const Vector3 before = agent.transform().Position();
    Step(20);
    EXPECT_EQ(agent.transform().Position(), before);
}

TEST_F(Agents, EachWorldHasItsOwnMeshes) {
    MapWithWall();
    EXPECT_NE(NavMeshes::Current(), nullptr);
    World other{{.name = "other", .persistentSettings = false}};
    WorldScope otherScope(other);
    Floor();
    // The first world still has its mesh, yet the lookup follows the current world, where none has
    // been set.
    EXPECT_EQ(NavMeshes::Current(), nullptr);
    NavAgent& agent = Character(Drive::Transform);
    EXPECT_FALSE(agent.SetDestination(kB));
    EXPECT_EQ(agent.PathFailure(), NavFailure::NoMesh);
}

TEST_F(Agents, AReplacedMeshIsUsedByTheNextDestination) {
    Floor();
    NavMeshes::SetForScene(SceneManager::GetActiveScene(), std::make_shared<const NavMesh>(BuildOrFail()));
    NavAgent& agent = Character(Drive::Transform);
    ASSERT_TRUE(agent.SetDestination(kB));
    // On open floor the list holds just the destination, without the start. With the wall in place
    // at least one turning point comes before it.
    EXPECT_EQ(agent.RemainingCorners().size(), 1u);
    WallBetween();
    NavMeshes::SetForScene(SceneManager::GetActiveScene(), std::make_shared<const NavMesh>(BuildOrFail()));
    ASSERT_TRUE(agent.SetDestination(kB));
    EXPECT_GE(agent.RemainingCorners().size(), 2u);
}

}  // namespace
}  // namespace nav_test
