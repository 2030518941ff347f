/*
 * Checks that references, lookups and events stop seeing an object as soon as Destroy returns, and
 * that an event tolerates changes made by its own callbacks. Destruction has two stages: Destroy
 * makes the object unreachable, and by the end of the next Tick it has left the world's count.
 * Delegates are compared by value, which is how events find duplicates and entries to remove.
 */
#include <gtest/gtest.h>

#include "platform/engine/core/Delegate.h"
#include "platform/engine/core/GameObject.h"
#include "platform/engine/core/Ref.h"
#include "platform/engine/core/World.h"

using namespace engine;

namespace {

// Adds up the values it receives rather than counting calls: a single Invoke(2) leaves 2.
struct Listener : Component {
    int calls = 0;
    void OnPing(int v) { calls += v; }
};

class WorldTest : public testing::Test {
protected:
    // Must stay above scope: members are built in declaration order and destroyed in reverse, so
    // the world exists before the scope is opened on it and outlives it.
    World world{{.name = "handles", .persistentSettings = false}};
    WorldScope scope{world};
};

// The checks before the Tick are the point: a reference to the object, to its component, and one
// converted to the base type all turn null without waiting for a frame.
TEST_F(WorldTest, RefIsNullAtOnceAfterDestroyAndObjectIsUnreachable) {
    GameObject* o = GameObject::Create("target");
    auto& listener = o->AddComponent<Listener>();
    Ref<GameObject> objectRef(o);
    Ref<Listener> componentRef(&listener);
    Ref<Component> baseRef = componentRef;
    Destroy(o);
    EXPECT_FALSE(objectRef);
    EXPECT_FALSE(componentRef);
    EXPECT_FALSE(baseRef);
    EXPECT_EQ(GameObject::Find("target"), nullptr);
    world.Tick(0.02f);
    EXPECT_EQ(world.ObjectCount(), 0u);
    EXPECT_FALSE(objectRef);
}

TEST_F(WorldTest, DestroyingAComponentLeavesTheObject) {
    GameObject* o = GameObject::Create("keep");
    Ref<Listener> ref(&o->AddComponent<Listener>());
    Destroy(ref.Get());
    EXPECT_FALSE(ref);
    EXPECT_EQ(o->GetComponent<Listener>(), nullptr);
    world.Tick(0.02f);
    EXPECT_EQ(GameObject::Find("keep"), o);
    EXPECT_EQ(o->Components().size(), 1u);  // the Transform
}

TEST_F(WorldTest, DestroyingAParentKillsTheWholeHierarchy) {
    GameObject* p = GameObject::Create("p");
    GameObject* c = GameObject::Create("c");
    c->transform().SetParent(&p->transform());
    Ref<GameObject> child(c);
    Destroy(p);
    EXPECT_FALSE(child);
    // Has to come before the Tick, while the raw pointer may still be passed on.
    Destroy(c);  // already dead: ignored
    world.Tick(0.02f);
    EXPECT_EQ(world.ObjectCount(), 0u);
}

// The destroyed listener never unsubscribed, yet raising the event passes over it. The count is
// read after Invoke, so the test does not fix when the dead entry is dropped.
TEST_F(WorldTest, EventSkipsDelegatesOfDestroyedComponents) {
    Event<int> ping;
    auto& a = GameObject::Create("a")->AddComponent<Listener>();
    auto& b = GameObject::Create("b")->AddComponent<Listener>();
    ping += Delegate<int>::Bind<&Listener::OnPing>(&a);
    ping += Delegate<int>::Bind<&Listener::OnPing>(&b);
    Destroy(&a.gameObject());
    ping.Invoke(2);
    EXPECT_EQ(b.calls, 2);
    EXPECT_EQ(ping.Count(), 1u);
}

TEST(Delegates, IdentityIsTargetAndMember) {
    struct Host {
        int n = 0;
        void A(int v) { n += v; }
        void B(int v) { n -= v; }
    } h1, h2;
    using D = Delegate<int>;
    EXPECT_EQ((D::Bind<&Host::A>(&h1)), (D::Bind<&Host::A>(&h1)));
    EXPECT_FALSE((D::Bind<&Host::A>(&h1)) == (D::Bind<&Host::B>(&h1)));
    EXPECT_FALSE((D::Bind<&Host::A>(&h1)) == (D::Bind<&Host::A>(&h2)));

    // AddUnique compares target and member, so the second call is refused and Invoke(3) gives 3,
    // not 6. Remove works with a freshly bound delegate for the same reason; the caller need not
    // keep the one it added.
    Event<int> e;
    EXPECT_TRUE(e.AddUnique(D::Bind<&Host::A>(&h1)));
    EXPECT_FALSE(e.AddUnique(D::Bind<&Host::A>(&h1)));
    e.Invoke(3);
    EXPECT_EQ(h1.n, 3);
    EXPECT_TRUE(e.Remove(D::Bind<&Host::A>(&h1)));
    e.Invoke(3);
    EXPECT_EQ(h1.n, 3);
}

// Changes made to an event while it is raised: each row is what the first callback does.
struct MutationCase {
    // Becomes part of the test's name, so it must be unique and made of letters, digits or
    // underscores.
    const char* name;
    // Runs inside the first callback, and receives the event followed by delegates one, two and
    // three.
    std::function<void(Event<>&, Delegate<>&, Delegate<>&, Delegate<>&)> first;
    std::vector<int> firstRaise;
    std::vector<int> secondRaise;
};

class EventMutation : public testing::TestWithParam<MutationCase> {};

// Additions and removals differ during a raise: an added callback waits for the next one, but a
// removed callback that has not run yet is skipped at once. That is why clearing the event gives
// {1} and not {1, 2}.
TEST_P(EventMutation, WalksASnapshot) {
    Event<> e;
    std::vector<int> calls;
    // Declared before the lambdas so that the first can capture all three by reference. The third
    // is assigned later, but still before Invoke reads it.
    Delegate<> one, two, three;
    const MutationCase& c = GetParam();
    one = Delegate<>::Anonymous([&] {
        calls.push_back(1);
        c.first(e, one, two, three);
    });
    two = Delegate<>::Anonymous([&] { calls.push_back(2); });
    three = Delegate<>::Anonymous([&] { calls.push_back(3); });
    e += one;
    e += two;
    std::vector<int> expectedFirst = c.firstRaise;
    e.Invoke();
    EXPECT_EQ(calls, expectedFirst);
    calls.clear();
    // The change is applied again if the first callback is still subscribed, so removing an absent
    // delegate or adding a present one must do no harm.
    e.Invoke();
    EXPECT_EQ(calls, c.secondRaise);
}

INSTANTIATE_TEST_SUITE_P(
    Table, EventMutation,
    testing::Values(
        MutationCase{"RemovesItself",
                     [](Event<>& e, Delegate<>& one, Delegate<>&, Delegate<>&) { e -= one; },
                     {1, 2},
                     {2}},
        MutationCase{"RemovesTheNext",
                     [](Event<>& e, Delegate<>&, Delegate<>& two, Delegate<>&) { e -= two; },
                     {1},
                     {1}},
        MutationCase{"Clears", [](Event<>& e, Delegate<>&, Delegate<>&, Delegate<>&) { e.Clear(); }, {1}, {}},
        MutationCase{"AddsOneThatWaits",
                     [](Event<>& e, Delegate<>&, Delegate<>&, Delegate<>& three) { e.AddUnique(three); },
                     {1, 2},
                     {1, 2, 3}}),
    [](const testing::TestParamInfo<MutationCase>& info) { return std::string(info.param.name); });

}  // namespace
