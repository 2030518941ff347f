// The bonus manager's bookkeeping, the health box, the bars that face the camera and the removal
// ray, on one world without a room (the local copy owns everything).

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "game/combat/Bonus.h"
#include "game/combat/BonusManager.h"
#include "game/combat/HPBox.h"
#include "game/combat/PlayerManager.h"
#include "game/combat/Prop.h"
#include "game/content/Content.h"
#include "game/match/GameManager.h"
#include "game/ui/LookAtCamera.h"
#include "platform/engine/core/GameObject.h"
#include "platform/engine/core/Transform.h"
#include "platform/engine/core/World.h"
#include "platform/engine/physics/BoxCollider.h"
#include "platform/engine/physics/CapsuleCollider.h"
#include "platform/engine/render/Camera.h"
#include "platform/engine/scene/Templates.h"

namespace game {
namespace {

using engine::Vector3;

// Drives bonuses, health boxes, progress bars and prop removal in a single world, by direct calls
// or by ticks of 0.02 seconds. The fixture enters the world through its scope and registers the
// content before a test spawns a character or a box by template name. Removal is observed through
// Ref, which turns false once its object is destroyed. The derived fixtures reuse this world and
// add a tagged camera with bars, or a character with an eye to aim from.
class PickupsTest : public ::testing::Test {
protected:
    PickupsTest() : world({.name = "pickups", .persistentSettings = false}), scope(world) {
        RegisterContent();
    }

    PlayerManager& Character(Vector3 at = {}) {
        engine::GameObject* o =
            engine::Templates::Instantiate("MyPlayer", at, engine::Quaternion::Identity());
        world.Tick(0.02f);
        return *o->GetComponent<PlayerManager>();
    }
    void Tick(int frames = 1) {
        for (int i = 0; i < frames; ++i)
            world.Tick(0.02f);
    }

    // Has to be declared before scope, which is built from it and, as members are destroyed in
    // reverse order, is gone before the world is.
    engine::World world;
    engine::WorldScope scope;
};

// PickPoint tries the start index, then the following ones with wrap-around, and gives -1 when no
// point is free or the list is empty. With points 0 and 2 taken, a start of 2 goes on to 0 and
// then 1. A start outside the list wraps too: 7 becomes 7 mod 3 = 1, and -1 becomes 2, where the
// C++ remainder alone would leave -1.
TEST_F(PickupsTest, PointChoiceStartsAnywhereAndTakesTheNextFreePoint) {
    auto& manager = engine::GameObject::Create("manager")->AddComponent<BonusManager>();
    const struct {
        std::vector<bool> taken;
        int start;
        int expected;
    } cases[] = {
        {{false, false, false}, 1, 1}, {{false, true, true}, 1, 0},
        {{true, false, true}, 2, 1},   {{true, true, false}, 0, 2},
        {{true, true, true}, 0, -1},   {{false, false, false}, 7, 1},
        {{false, true, false}, -1, 2}, {{}, 0, -1},
    };
    for (const auto& c : cases) {
        manager.spawn_points_bool = c.taken;
        EXPECT_EQ(manager.PickPoint(c.start), c.expected) << "start " << c.start;
    }
}

TEST_F(PickupsTest, PointsAreCountedOnceAndIndicesAreChecked) {
    engine::GameObject* object = engine::GameObject::Create("manager");
    auto& manager = object->AddComponent<BonusManager>();
    for (int i = 0; i < 3; ++i)
        manager.spawn_points.emplace_back(&engine::GameObject::Create("p")->transform());
    EXPECT_TRUE(manager.AddBonus(1));
    EXPECT_FALSE(manager.AddBonus(1));
    for (int bad : {-1, 3, 1 << 30})
        EXPECT_FALSE(manager.AddBonus(bad)) << bad;
    EXPECT_EQ(manager.number_bonus, 1);
    // Point 0 exists but holds no bonus; deleting there must fail, or the count would fall without
    // a bonus having gone.
    EXPECT_FALSE(manager.DeleteBonus(0));
    EXPECT_FALSE(manager.DeleteBonus(-5));
    EXPECT_TRUE(manager.DeleteBonus(1));
    EXPECT_FALSE(manager.DeleteBonus(1));
    EXPECT_EQ(manager.number_bonus, 0);
    EXPECT_EQ(manager.spawn_points_bool, (std::vector<bool>{false, false, false}));
}

TEST_F(PickupsTest, BonusEffects) {
    PlayerManager& life = Character();
    life.current_hp = 80.f;
    EXPECT_TRUE(BonusManager::ApplyBonus(life, static_cast<int>(BonusType::Hp)));
    EXPECT_FLOAT_EQ(life.current_hp, 100.f);
    life.current_hp = 20.f;
    for (int bad : {-1, kBonusTypeCount, 99})
        EXPECT_FALSE(BonusManager::ApplyBonus(life, bad)) << bad;
    EXPECT_FLOAT_EQ(life.current_hp, 20.f);
    // 20 - 50 = -30 kills the character. From then on the valid types are refused as well, so a
    // bonus cannot lift a dead player's health.
    life.TakeDamage(50.f, "shooter");
    for (int type = 0; type < kBonusTypeCount; ++type)
        EXPECT_FALSE(BonusManager::ApplyBonus(life, type)) << type;
    EXPECT_FLOAT_EQ(life.current_hp, -30.f);
}

TEST_F(PickupsTest, HealthBoxHealsItsOwnLiveCharacterOnceUpToOneHundred) {
    const struct {
        const char* name;
        float hp;
        bool dead;
        bool used;
    } cases[] = {
        {"wounded", 50.f, false, true},
        {"nearly full", 95.f, false, true},
        {"full", 100.f, false, false},
        {"dead", 0.f, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PlayerManager& life = Character();
        // Death comes from the damage call, not from the health value. Health is set afterwards,
        // since damage taken later would leave the dead case at 0 - 100 = -100 instead of the
        // expected 0.
        if (c.dead) life.TakeDamage(100.f, "shooter");
        life.current_hp = c.hp;
        engine::GameObject* box =
            engine::Templates::Instantiate("HPBox", {20.f, 0.f, 0.f}, engine::Quaternion::Identity());
        engine::Ref<engine::GameObject> alive = box;
        HPBox* hp = box->GetComponent<HPBox>();
        ASSERT_GE(hp->ValueToAddHP, hp->_minValueAddHP);
        ASSERT_LT(hp->ValueToAddHP, hp->_maxValueAddHP);
        // Worked out before the touch, while the box still exists. Health stops at 100: from 95, a
        // box worth 10 would give min(100, 105) = 100.
        const float expected = c.used ? std::min(100.f, c.hp + static_cast<float>(hp->ValueToAddHP)) : c.hp;
        auto* capsule = life.GetComponent<engine::CapsuleCollider>();
        hp->OnTriggerEnter(*capsule);
        // A second touch within the same frame must not heal again, even when the first one has
        // used the box up.
        hp->OnTriggerEnter(*capsule);
        EXPECT_FLOAT_EQ(life.current_hp, expected);
        EXPECT_EQ(!alive, c.used);
        engine::Destroy(&life.gameObject());
        if (alive) engine::Destroy(box);
        Tick();
    }
}

TEST_F(PickupsTest, HealthBoxReactsToAWalkInAndNotToOtherObjects) {
    engine::GameObject* ground = engine::GameObject::Create("Ground");
    ground->transform().SetPosition({0.f, -0.5f, 0.f});
    ground->AddComponent<engine::BoxCollider>().SetSize({50.f, 1.f, 50.f});
    engine::GameObject* box =
        engine::Templates::Instantiate("HPBox", {0.f, 0.f, 0.f}, engine::Quaternion::Identity());
    engine::Ref<engine::GameObject> alive = box;
    // A crate without a character on it does nothing.
    engine::GameObject* crate = engine::GameObject::Create("crate");
    crate->AddComponent<engine::BoxCollider>();
    box->GetComponent<HPBox>()->OnTriggerEnter(*crate->GetComponent<engine::BoxCollider>());
    EXPECT_TRUE(alive);
    PlayerManager& life = Character({4.f, 0.05f, 0.f});
    life.current_hp = 40.f;
    // Five ticks at 4 units away show that the box does not react to mere presence. After the move
    // below, the physics step has to raise the trigger by itself, as the test makes no direct call
    // for the character.
    Tick(5);
    EXPECT_TRUE(alive);
    life.transform().SetPosition({0.f, 0.05f, 0.f});
    Tick(5);
    EXPECT_GT(life.current_hp, 40.f);
    EXPECT_FALSE(alive);
}

class BarsTest : public PickupsTest {
protected:
    engine::Camera& MakeCamera(Vector3 forward) {
        engine::GameObject* o = engine::GameObject::Create("cam");
        o->SetTag(engine::Camera::kMainCameraTag);
        o->transform().SetForward(forward);
        return o->AddComponent<engine::Camera>();
    }
    engine::GameObject& Bar() {
        engine::GameObject* o = engine::GameObject::Create("bar");
        o->SetTag(LookAtCamera::kProgressBarTag);
        return *o;
    }
};

TEST_F(BarsTest, TheListHoldsEachLiveBarOnceAndFollowsNewPlayers) {
    MakeCamera({0.f, 0.f, 1.f});
    Bar();
    Bar();
    auto& look = engine::GameObject::Create("look")->AddComponent<LookAtCamera>();
    Tick();
    EXPECT_EQ(look._allPlayerProgressBars.size(), 2u);
    // Each event must refresh the list and not append to it; three appends of two bars would leave
    // 8 entries.
    for (int i = 0; i < 3; ++i)
        GameManager::OnNewPlayer().Invoke();
    EXPECT_EQ(look._allPlayerProgressBars.size(), 2u);
    engine::GameObject& third = Bar();
    GameManager::OnNewPlayer().Invoke();
    EXPECT_EQ(look._allPlayerProgressBars.size(), 3u);
    engine::Destroy(&third);
    Tick();
    EXPECT_EQ(look._allPlayerProgressBars.size(), 2u);

    // Disabled: no longer listening; enabled again: listening once.
    look.SetEnabled(false);
    // Made while the component is disabled, so the list stays at 2. The event after the last
    // enabling brings this bar in: two old ones plus this one make 3.
    Bar();
    GameManager::OnNewPlayer().Invoke();
    EXPECT_EQ(look._allPlayerProgressBars.size(), 2u);
    look.SetEnabled(true);
    look.SetEnabled(false);
    look.SetEnabled(true);
    GameManager::OnNewPlayer().Invoke();
    EXPECT_EQ(look._allPlayerProgressBars.size(), 3u);
}

TEST_F(BarsTest, BarsFaceTheCurrentMainCamera) {
    engine::Camera& first = MakeCamera({0.f, 0.f, 1.f});
    engine::GameObject& bar = Bar();
    auto& look = engine::GameObject::Create("look")->AddComponent<LookAtCamera>();
    Tick();
    EXPECT_EQ(look._mainCamera.Get(), &first);
    // The bar takes over the camera's forward direction. It does not turn towards the camera's
    // position, which would give no direction here, with both at the origin.
    EXPECT_NEAR(Vector3::Distance(bar.transform().Forward(), {0.f, 0.f, 1.f}), 0.f, 1e-4f);
    engine::Destroy(&first.gameObject());
    Tick();  // no camera: nothing to face, nothing breaks
    engine::Camera& second = MakeCamera({1.f, 0.f, 0.f});
    Tick();
    EXPECT_EQ(look._mainCamera.Get(), &second);
    EXPECT_NEAR(Vector3::Distance(bar.transform().Forward(), {1.f, 0.f, 0.f}), 0.f, 1e-4f);
}

class RemovalTest : public PickupsTest {
protected:
    RemovalTest() {
        life = &Character();
        eye = engine::GameObject::Create("eye");
        // The eye is 3 behind the character and keeps its default rotation. Target puts its
        // collider at z = 3 and the same height of 1, so a line straight ahead crosses the
        // character's own place before it reaches the part.
        eye->transform().SetPosition({0.f, 1.f, -3.f});
        life->look_camera = &eye->transform();
    }
    // A collider 3 m in front of the character, tagged "Prop", under `parent` when given.
    engine::GameObject& Target(engine::GameObject* parent) {
        engine::GameObject* o = engine::GameObject::Create("part");
        // The parent's own place does not matter, as the world position is set after attaching.
        // The tick further down lets the new collider enter physics before a ray is cast.
        if (parent) o->transform().SetParent(&parent->transform(), false);
        o->transform().SetPosition({0.f, 1.f, 3.f});
        o->AddComponent<engine::BoxCollider>();
        o->SetTag("Prop");
        Tick();
        return *o;
    }
    PlayerManager* life = nullptr;
    engine::GameObject* eye = nullptr;
};

TEST_F(RemovalTest, ATaggedPartFindsItsPropUpTheHierarchy) {
    engine::GameObject* prop = engine::GameObject::Create("prop");
    prop->AddComponent<Prop>();
    // Tag and collider sit on the child, the Prop on its parent. The Ref watches the parent, so
    // the whole prop must go and not just the part that was hit.
    Target(prop);
    engine::Ref<engine::GameObject> alive = prop;
    life->RemoveObject();
    Tick();
    EXPECT_FALSE(alive);
}

TEST_F(RemovalTest, ATaggedObjectWithoutAPropIsSkipped) {
    // Neither a parent nor a Prop of its own, so the tag alone must not be enough to remove it.
    engine::GameObject& stray = Target(nullptr);
    engine::Ref<engine::GameObject> alive = &stray;
    life->RemoveObject();
    Tick();
    EXPECT_TRUE(alive);
}

TEST_F(RemovalTest, AHeldPropStays) {
    // Either flag, take or local_take, is enough to keep the prop. The survivor is destroyed at
    // the end of the round; left there, it would share its spot with the next target and could
    // catch the ray.
    for (bool remote : {false, true}) {
        engine::GameObject* prop = engine::GameObject::Create("prop");
        auto& component = prop->AddComponent<Prop>();
        (remote ? component.take : component.local_take) = true;
        Target(prop);
        engine::Ref<engine::GameObject> alive = prop;
        life->RemoveObject();
        Tick();
        EXPECT_TRUE(alive) << remote;
        engine::Destroy(prop);
        Tick();
    }
}

}  // namespace
}  // namespace game
