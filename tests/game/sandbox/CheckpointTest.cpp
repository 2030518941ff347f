// A checkpoint course over a small world: a body that stands for the local character is moved
// from checkpoint to checkpoint; the course moves on, the arrow points at the current checkpoint,
// and what is not the local player's never counts.

#include <gtest/gtest.h>

#include <vector>

#include "game/sandbox/Checkpoint.h"
#include "game/sandbox/CheckpointController.h"
#include "game/sandbox/LookAtTargetController.h"
#include "platform/engine/core/GameObject.h"
#include "platform/engine/core/Transform.h"
#include "platform/engine/core/World.h"
#include "platform/engine/physics/BoxCollider.h"
#include "platform/engine/physics/CapsuleCollider.h"
#include "platform/engine/physics/Rigidbody.h"
#include "tests/game/sandbox/LocalCharacterStub.h"

namespace game {
namespace {

using engine::Vector3;

using testing::LocalCharacterStub;

engine::GameObject& Body(const char* name, Vector3 at) {
    engine::GameObject* o = engine::GameObject::Create(name);
    o->transform().SetPosition(at);
    auto& body = o->AddComponent<engine::Rigidbody>();
    body.SetUseGravity(false);
    o->AddComponent<engine::CapsuleCollider>();
    return *o;
}

class CourseFixture : public ::testing::Test {
protected:
    void Build(const std::vector<Vector3>& points, bool smooth = false) {
        engine::GameObject* course = engine::GameObject::Create("Course");
        controller = &course->AddComponent<CheckpointController>();
        for (const Vector3& p : points) {
            engine::GameObject* o = engine::GameObject::Create("Checkpoint");
            o->transform().SetPosition(p);
            auto& box = o->AddComponent<engine::BoxCollider>();
            box.SetIsTrigger(true);
            box.SetSize({2.f, 2.f, 2.f});
            checkpoints.push_back(&o->AddComponent<Checkpoint>());
            controller->CheckpointsList.emplace_back(checkpoints.back());
        }
        engine::GameObject* arrowObject = engine::GameObject::Create("Arrow");
        arrowObject->transform().SetPosition({0.f, 3.f, -20.f});
        arrow = &arrowObject->AddComponent<LookAtTargetController>();
        arrow->smooth = smooth;
        controller->Arrow = arrow;
        engine::GameObject::Create("Match")->AddComponent<LocalCharacterStub>().character = &player;
        Frames(2);
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i)
            world.Tick(0.02f);
    }
    // Moves `who` into checkpoint `index` (and out again, far away).
    void Visit(engine::GameObject& who, std::size_t index) {
        who.transform().SetPosition(checkpoints[index]->transform().Position());
        Frames(3);
        who.transform().SetPosition({0.f, 50.f, 0.f});
        Frames(3);
    }
    // The active checkpoints, by index.
    std::vector<std::size_t> Active() const {
        std::vector<std::size_t> out;
        for (std::size_t i = 0; i < checkpoints.size(); ++i)
            if (checkpoints[i]->gameObject().ActiveSelf()) out.push_back(i);
        return out;
    }
    // Degrees between the arrow's forward and the way to the current checkpoint.
    float ArrowError() const {
        const Vector3 to =
            controller->CurrentCheckpoint->transform().Position() - arrow->transform().Position();
        return Vector3::Angle(arrow->transform().Forward(), to);
    }

    engine::World world{engine::WorldConfig{.name = "course", .persistentSettings = false}};
    engine::WorldScope scope{world};
    engine::GameObject& player = Body("Player", {0.f, 50.f, 0.f});
    CheckpointController* controller = nullptr;
    LookAtTargetController* arrow = nullptr;
    std::vector<Checkpoint*> checkpoints;
};

TEST_F(CourseFixture, FromStartToFinishTheArrowPointsAtTheNextCheckpoint) {
    Build({{10.f, 0.f, 0.f}, {0.f, 0.f, 10.f}, {-10.f, 0.f, 0.f}});
    struct Step {
        int id;                           // CheckpointId after the visits so far
        std::vector<std::size_t> active;  // only the current one
    };
    const Step steps[] = {{0, {0}}, {1, {1}}, {2, {2}}};
    for (std::size_t i = 0; i < std::size(steps); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(controller->CheckpointId, steps[i].id);
        EXPECT_EQ(Active(), steps[i].active);
        ASSERT_EQ(controller->CurrentCheckpoint.Get(), checkpoints[i]);
        EXPECT_EQ(arrow->Target.Get(), &checkpoints[i]->transform());
        EXPECT_LT(ArrowError(), 0.1f);
        Visit(player, i);
    }
    EXPECT_EQ(controller->CheckpointId, 3);
    EXPECT_TRUE(controller->Finished());
    EXPECT_TRUE(Active().empty());
    EXPECT_EQ(controller->CurrentCheckpoint.Get(), nullptr);
    EXPECT_FALSE(arrow->gameObject().ActiveSelf());

    // Over: nothing counts any more.
    checkpoints[2]->gameObject().SetActive(true);
    Visit(player, 2);
    EXPECT_EQ(controller->CheckpointId, 3);
}

// The smooth arrow turns toward the checkpoint frame by frame and ends on it.
TEST_F(CourseFixture, TheSmoothArrowSettlesOnTheTarget) {
    Build({{30.f, 0.f, -20.f}}, true);
    const float first = ArrowError();
    Frames(1);
    const float next = ArrowError();
    EXPECT_GT(next, 0.f);
    EXPECT_LT(next, first);
    Frames(200);
    EXPECT_LT(ArrowError(), 0.1f);
}

// Skipping ahead, other bodies (another player's character, a bot, a prop) and touching a
// checkpoint that is not the current one change nothing.
TEST_F(CourseFixture, OnlyTheLocalPlayerAtTheCurrentCheckpointCounts) {
    Build({{10.f, 0.f, 0.f}, {0.f, 0.f, 10.f}});
    engine::GameObject& other = Body("Other", {0.f, 50.f, 20.f});
    other.SetTag("Player");
    Visit(other, 0);
    EXPECT_EQ(controller->CheckpointId, 0);
    checkpoints[1]->gameObject().SetActive(true);  // as if switched on by mistake
    Visit(player, 1);
    EXPECT_EQ(controller->CheckpointId, 0);
    EXPECT_EQ(controller->CurrentCheckpoint.Get(), checkpoints[0]);
    Visit(player, 0);
    EXPECT_EQ(controller->CheckpointId, 1);
}

// A course without checkpoints hides its arrow and does nothing.
TEST_F(CourseFixture, AnEmptyCourseHidesTheArrow) {
    Build({});
    EXPECT_TRUE(controller->Finished());
    EXPECT_EQ(controller->CheckpointId, 0);
    EXPECT_EQ(controller->CurrentCheckpoint.Get(), nullptr);
    EXPECT_FALSE(arrow->gameObject().ActiveSelf());
    EXPECT_EQ(arrow->Target.Get(), nullptr);
    Frames(5);
}

}  // namespace
}  // namespace game
