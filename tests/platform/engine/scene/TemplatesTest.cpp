/*
 * Registers factories under slash-separated paths, instantiates copies from them in a live world,
 * and checks each copy's name, placement, wake order and failure handling. The fixture supplies
 * the world, the trace that probes write to and the collected error lines, so a test usually
 * registers, instantiates, then compares those records. Factories run while the copy is still
 * asleep, and components wake after it has been named and placed. Temporary objects vanish only
 * when a frame ends, which is why some tests tick before they look at what remains.
 */
#include "platform/engine/scene/Templates.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "platform/engine/core/Ref.h"
#include "tests/platform/engine/scene/SceneTestSupport.h"

using engine::GameObject;
using engine::Quaternion;
using engine::Templates;
using engine::Transform;
using engine::Vector3;
using scenetest::Probe;
using scenetest::Trace;

namespace {

// Registered for every world of this program at static-initialisation time.
engine::TemplateRegistrar g_staticCrate("Props/Crate", [](GameObject& root) { root.SetTag("Prop"); });

// Compares with a tolerance because a 90 degree turn in floats leaves tiny residues where the
// expected tables have exact zeros.
void ExpectNear(const Vector3& a, const Vector3& b) {
    EXPECT_NEAR(a.x, b.x, 1e-4f);
    EXPECT_NEAR(a.y, b.y, 1e-4f);
    EXPECT_NEAR(a.z, b.z, 1e-4f);
}

class TemplatesTest : public scenetest::WorldFixture {};

TEST_F(TemplatesTest, CopiesAreNamedAfterTheLastPathSegment) {
    struct Case {
        const char* path;
        const char* name;
    };
    // The name comes from the text after the last slash: "Sounds/Deep/Path Name" gives "Path
    // Name(Clone)" with its space kept, and a path without a slash, such as "Rocket", is used
    // whole.
    for (const Case& c : {Case{"BuildPrefabs/Wall", "Wall(Clone)"}, Case{"Rocket", "Rocket(Clone)"},
                          Case{"Sounds/Deep/Path Name", "Path Name(Clone)"}}) {
        SCOPED_TRACE(c.path);
        ASSERT_TRUE(Templates::Register(c.path, [](GameObject&) {}));
        GameObject* copy = Templates::Instantiate(c.path);
        ASSERT_NE(copy, nullptr);
        EXPECT_EQ(copy->Name(), c.name);
        EXPECT_TRUE(copy->ActiveInHierarchy());
        EXPECT_EQ(copy->GetScene(), engine::SceneManager::GetActiveScene());
    }
    // Each of the three cases leaves one copy, so a single leftover object would push the count
    // past 3.
    Tick();
    // The holders used while building are gone at the end of the frame.
    EXPECT_EQ(world.ObjectCount(), 3u);
}

// The crate factory is registered before main runs, so both worlds must see it, while a path
// registered from inside a running world must stay invisible to the second one.
TEST_F(TemplatesTest, StaticRegistrationReachesEveryWorld) {
    EXPECT_TRUE(Templates::Exists("Props/Crate"));
    GameObject* crate = Templates::Instantiate("Props/Crate");
    ASSERT_NE(crate, nullptr);
    EXPECT_EQ(crate->Tag(), "Prop");

    // A per-world registration stays in its world.
    Templates::Register("Local/Only", [](GameObject&) {});
    engine::World other({.name = "other", .persistentSettings = false});
    // Makes the second world current for the calls below. It is declared after that world so that
    // it is destroyed first and never outlives it.
    engine::WorldScope otherScope(other);
    EXPECT_TRUE(Templates::Exists("Props/Crate"));
    EXPECT_FALSE(Templates::Exists("Local/Only"));
}

// The factory places its root at (1, 0, 0); the parent sits at (10, 0, 0), turned 90 degrees
// about Y and scaled by 2.
struct PlacementCase {
    const char* name;
    // Gets the parent's transform in every case; the cases that build a root-level copy ignore it.
    std::function<GameObject*(Transform* parent)> copy;
    bool underParent;
    Vector3 worldPosition;
    Vector3 forward;  // world forward of the copy
};

// Joins the world fixture with the parameter interface, so each table row runs in a fresh world
// with its own "Marker" registration.
class TemplatePlacement : public TemplatesTest, public testing::WithParamInterface<PlacementCase> {};

TEST_P(TemplatePlacement, PlacesTheCopy) {
    const PlacementCase& c = GetParam();
    Templates::Register("Marker", [](GameObject& root) { root.transform().SetLocalPosition({1, 0, 0}); });
    GameObject* parent = GameObject::Create("parent");
    parent->transform().SetPosition({10, 0, 0});
    parent->transform().SetRotation(Quaternion::Euler({0, 90, 0}));
    parent->transform().SetLocalScale({2, 2, 2});

    // With the parent's space kept, the factory's (1, 0, 0) is scaled to (2, 0, 0), turned to (0,
    // 0, -2) and moved to (10, 0, -2), and forward (0, 0, 1) becomes (1, 0, 0). With the world
    // pose kept, the copy stays at (1, 0, 0) and still faces (0, 0, 1).
    GameObject* copy = c.copy(&parent->transform());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->transform().Parent(), c.underParent ? &parent->transform() : nullptr);
    ExpectNear(copy->transform().Position(), c.worldPosition);
    ExpectNear(copy->transform().Forward(), c.forward);
}

// The last argument turns each row's name into the test's suffix, so the names must be unique and
// made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Table, TemplatePlacement,
    testing::Values(
        PlacementCase{"AsBuilt",
                      [](Transform*) { return Templates::Instantiate("Marker"); },
                      false,
                      {1, 0, 0},
                      {0, 0, 1}},
        PlacementCase{"AtPose",
                      [](Transform*) {
                          // The given pose replaces the factory's own position and is not added to
                          // it: the result is (5, 6, 7), not (6, 6, 7).
                          return Templates::Instantiate("Marker", {5, 6, 7}, Quaternion::Euler({0, 90, 0}));
                      },
                      false,
                      {5, 6, 7},
                      {1, 0, 0}},
        PlacementCase{"UnderParentLocal",
                      [](Transform* p) { return Templates::Instantiate("Marker", p, false); },
                      true,
                      {10, 0, -2},
                      {1, 0, 0}},
        PlacementCase{"UnderParentWorld",
                      [](Transform* p) { return Templates::Instantiate("Marker", p, true); },
                      true,
                      {1, 0, 0},
                      {0, 0, 1}},
        PlacementCase{"UnderNullParent",
                      [](Transform*) { return Templates::Instantiate("Marker", nullptr, false); },
                      false,
                      {1, 0, 0},
                      {0, 0, 1}},
        PlacementCase{"AtPoseUnderParent",
                      [](Transform* p) {
                          // The pose is in world space even with a parent. To stand at (3, 0, 3)
                          // under this parent, the copy's local position has to work out as (-1.5,
                          // 0, -3.5).
                          return Templates::Instantiate("Marker", {3, 0, 3}, Quaternion::Identity(), p);
                      },
                      true,
                      {3, 0, 3},
                      {0, 0, 1}}),
    [](const testing::TestParamInfo<PlacementCase>& info) { return std::string(info.param.name); });

TEST_F(TemplatesTest, AwakeRunsOnceTheWholeCopyIsBuiltAndPlaced) {
    // The factories capture this pointer by value, because the registration lives as long as the
    // world; the trace is declared before the world and so outlives it.
    Trace* t = &trace;
    Templates::Register("Enemy", [t](GameObject& root) {
        // The callback can be attached after AddComponent only because Awake is held back until
        // the factory has returned. If components woke on being added, it would be set too late
        // and the "root.parent" line would be missing.
        root.AddComponent<Probe>(t, "root").onAwake = [t](Probe& p) {
            const Transform* parent = p.transform().Parent();
            t->push_back("root.parent=" + (parent ? parent->gameObject().Name() : std::string("none")) +
                         " name=" + p.gameObject().Name());
        };
        GameObject& gun = Templates::CreateChild(root, "Gun");
        gun.AddComponent<Probe>(t, "gun");
        // Marks the end of the factory, so any wake line recorded before it would show that
        // something woke too early.
        t->push_back("built");
    });
    GameObject* parent = GameObject::Create("parent");
    GameObject* copy = Templates::Instantiate("Enemy", &parent->transform(), false);
    ASSERT_NE(copy, nullptr);
    // Nothing woke while the factory ran; then the root (seeing its child) before the child.
    EXPECT_EQ(trace, (Trace{"built", "root.Awake@Untitled/1", "root.parent=parent name=Enemy(Clone)",
                            "root.OnEnable", "gun.Awake@Untitled/0", "gun.OnEnable"}));
    EXPECT_NE(copy->transform().Find("Gun"), nullptr);
}

// Covers two ways for a copy to stay asleep: the factory switches its own root off, or the copy is
// active itself but placed under an inactive parent.
TEST_F(TemplatesTest, InactiveRootOrParentDefersAwake) {
    Trace* t = &trace;
    Templates::Register("Sleeper", [t](GameObject& root) {
        root.AddComponent<Probe>(t, "sleeper");
        root.SetActive(false);
    });
    Templates::Register("Awake", [t](GameObject& root) { root.AddComponent<Probe>(t, "awake"); });

    GameObject* sleeper = Templates::Instantiate("Sleeper");
    ASSERT_NE(sleeper, nullptr);
    EXPECT_FALSE(sleeper->ActiveSelf());

    GameObject* hidden = GameObject::Create("hidden");
    hidden->SetActive(false);
    GameObject* child = Templates::Instantiate("Awake", &hidden->transform(), false);
    ASSERT_NE(child, nullptr);
    EXPECT_TRUE(trace.empty());

    // Activating the parent wakes the copy below it. The sleeper has no part in this and stays
    // off, so it adds no lines to the trace.
    hidden->SetActive(true);
    EXPECT_EQ(trace, (Trace{"awake.Awake@Untitled/0", "awake.OnEnable"}));
}

TEST_F(TemplatesTest, FailuresGiveNullAndAnErrorLine) {
    // Makes a child before throwing, so that there is a half-built copy to clean up.
    Templates::Register("Broken", [](GameObject& root) {
        Templates::CreateChild(root, "part");
        throw std::runtime_error("missing mesh");
    });
    Templates::Register("Ouroboros", [](GameObject&) { Templates::Instantiate("Ouroboros"); });
    Templates::Register("SelfDestruct", [](GameObject& root) { engine::Destroy(&root); });
    GameObject* dead = GameObject::Create("dead");
    // No frame ends between here and the table, so the object is destroyed but not yet ticked away
    // when its transform is passed as a parent.
    engine::Destroy(dead);

    struct Case {
        const char* name;
        std::function<GameObject*()> copy;
        const char* mentions;
    };
    // The last case reuses "Broken", whose own failure reads "missing mesh"; finding "destroyed"
    // instead shows that the parent itself was reported.
    const Case cases[] = {
        {"unknown path", [] { return Templates::Instantiate("No/Such/Thing"); }, "No/Such/Thing"},
        {"factory throws", [] { return Templates::Instantiate("Broken"); }, "missing mesh"},
        {"factory destroys its root", [] { return Templates::Instantiate("SelfDestruct"); }, "its own root"},
        {"destroyed parent", [dead] { return Templates::Instantiate("Broken", &dead->transform(), false); },
         "destroyed"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Cleared per case, so a line left by an earlier failure cannot satisfy the search.
        errors.clear();
        EXPECT_EQ(c.copy(), nullptr);
        EXPECT_TRUE(ErrorMentions(c.mentions)) << (errors.empty() ? "no error line" : errors[0]);
    }
    EXPECT_FALSE(Templates::Exists("No/Such/Thing"));
    EXPECT_FALSE(Templates::Register("", [](GameObject&) {}));

    // A template copying itself stops at the nesting limit instead of exhausting the stack.
    errors.clear();
    // Only the innermost call is refused. The factory ignores what its nested call returns, so
    // each level above still finishes and the outermost copy is not null.
    GameObject* outer = Templates::Instantiate("Ouroboros");
    EXPECT_NE(outer, nullptr);
    EXPECT_TRUE(ErrorMentions("nested too deeply"));

    // Partial copies and holders are gone at the end of the frame; the good copies stay.
    Tick();
    EXPECT_EQ(GameObject::Find("part"), nullptr);
    EXPECT_EQ(GameObject::Find("Broken(Clone)"), nullptr);
    EXPECT_EQ(GameObject::Find("TemplateHolder"), nullptr);
}

}  // namespace
