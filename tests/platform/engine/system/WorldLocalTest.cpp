/*
 * Exercises values that exist once per world: WorldLocal objects at file level act as keys, and
 * the instances live in whichever WorldLocalStorage a Scope has made current. The helper types
 * write their construction and destruction to one shared event list, and the tests compare that
 * list with the exact order they expect. Declaration order inside the test blocks matters, since a
 * scope declared after its storage ends before the storage is torn down.
 */
#include "platform/engine/system/WorldLocal.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace engine {
namespace {

// What the locals below did, in order, across all storages of a test.
std::vector<std::string>& Events() {
    // Made on the first call and kept for the whole run, which is why the fixture has to empty it
    // before each test.
    static std::vector<std::string> events;
    return events;
}

struct Counter {
    Counter() { Events().push_back("Counter+"); }
    ~Counter() { Events().push_back("Counter-"); }
    int value = 0;
};

// Each N is a separate type with its own event name, so three locals can be told apart in the
// list.
template <int N>
struct Named {
    Named() { Events().push_back("Named" + std::to_string(N) + "+"); }
    ~Named() { Events().push_back("Named" + std::to_string(N) + "-"); }
};

WorldLocal<Counter> g_counter;
WorldLocal<Named<1>> g_first;
WorldLocal<Named<2>> g_second;
WorldLocal<Named<3>> g_third;

// Built from inside Outer's constructor: it must outlive Outer, whose destructor reads it.
struct Inner {
    Inner() { Events().push_back("Inner+"); }
    ~Inner() { Events().push_back("Inner-"); }
    int value = 7;
};
WorldLocal<Inner> g_inner;

struct Outer {
    // Asking for Inner in the initializer list completes it before Outer is complete. The address
    // is kept so that the destructor can tell the same Inner from a newly made one.
    Outer() : inner(&g_inner.Get()) { Events().push_back("Outer+"); }
    ~Outer() {
        // Must be the same Inner, still alive, of the same world.
        Events().push_back("Outer- sees " + std::to_string(g_inner.Get().value) +
                           (&g_inner.Get() == inner ? " same" : " other"));
    }
    Inner* inner;
};
WorldLocal<Outer> g_outer;

// Records which storage was current while it was destroyed.
struct Witness {
    // Touches another local during teardown on purpose: if the counter does not exist yet, this
    // creates it while its storage is being destroyed.
    ~Witness() {
        g_counter.Get().value += 1;
        Events().push_back(WorldLocalStorage::Current() == owner ? "Witness- own world"
                                                                 : "Witness- other world");
    }
    WorldLocalStorage* owner = nullptr;
};
WorldLocal<Witness> g_witness;

class WorldLocalTest : public ::testing::Test {
protected:
    void SetUp() override { Events().clear(); }
};

TEST_F(WorldLocalTest, CreatesOnFirstGetAndKeepsOneInstance) {
    WorldLocalStorage storage;
    WorldLocalStorage::Scope scope(&storage);

    // TryGet only looks; the empty event list shows that it built nothing.
    EXPECT_EQ(g_counter.TryGet(), nullptr);
    EXPECT_TRUE(Events().empty());

    Counter& first = g_counter.Get();
    first.value = 5;
    EXPECT_EQ(&g_counter.Get(), &first);
    EXPECT_EQ(g_counter.TryGet(), &first);
    EXPECT_EQ(g_counter->value, 5);
    EXPECT_EQ(Events(), std::vector<std::string>{"Counter+"});
}

TEST_F(WorldLocalTest, TwoStoragesAreIsolatedAndScopesNest) {
    WorldLocalStorage a;
    WorldLocalStorage b;
    {
        WorldLocalStorage::Scope scopeA(&a);
        g_counter.Get().value = 1;
        {
            WorldLocalStorage::Scope scopeB(&b);
            EXPECT_EQ(WorldLocalStorage::Current(), &b);
            // Although a already holds a counter, b starts without one.
            EXPECT_EQ(g_counter.TryGet(), nullptr);
            g_counter.Get().value = 2;
        }
        EXPECT_EQ(WorldLocalStorage::Current(), &a);
        EXPECT_EQ(g_counter.Get().value, 1);
    }
    EXPECT_EQ(WorldLocalStorage::Current(), nullptr);
    EXPECT_EQ(g_counter.TryGet(), nullptr);

    // The value belongs to the storage and not to the scope, so entering b again finds the 2
    // written earlier.
    WorldLocalStorage::Scope scopeB(&b);
    EXPECT_EQ(g_counter.Get().value, 2);
}

TEST_F(WorldLocalTest, DestroysInReverseOrderOfCreation) {
    {
        WorldLocalStorage storage;
        WorldLocalStorage::Scope scope(&storage);
        // Created as 2, 1, 3, unlike the order of declaration, so the expected 3, 1, 2 can only
        // come from the order of creation.
        g_second.Get();
        g_first.Get();
        g_third.Get();
        Events().clear();
    }
    EXPECT_EQ(Events(), (std::vector<std::string>{"Named3-", "Named1-", "Named2-"}));
}

TEST_F(WorldLocalTest, ResetDestroysOnlyThatLocalAndTheNextGetIsFresh) {
    WorldLocalStorage storage;
    WorldLocalStorage::Scope scope(&storage);
    g_first.Get();
    g_counter.Get().value = 9;
    Events().clear();

    g_counter.Reset();
    EXPECT_EQ(Events(), std::vector<std::string>{"Counter-"});
    EXPECT_EQ(g_counter.TryGet(), nullptr);
    EXPECT_NE(g_first.TryGet(), nullptr);
    // The 9 written before the reset is gone, which shows a new object and not the old one handed
    // back.
    EXPECT_EQ(g_counter.Get().value, 0);

    g_second.Reset();  // never made: nothing happens
    EXPECT_EQ(Events(), (std::vector<std::string>{"Counter-", "Counter+"}));
}

TEST_F(WorldLocalTest, LocalMadeInsideAnotherConstructorOutlivesIt) {
    {
        WorldLocalStorage storage;
        WorldLocalStorage::Scope scope(&storage);
        g_outer.Get();
        // Written after Outer was built. Outer's destructor reporting 42 and "same" proves that it
        // reached this very Inner, not a fresh one holding 7.
        g_inner.Get().value = 42;
    }
    EXPECT_EQ(Events(), (std::vector<std::string>{"Inner+", "Outer+", "Outer- sees 42 same", "Inner-"}));
}

// The witness is destroyed first and creates the counter as it goes, so teardown must also pick up
// locals added while it runs. The counter is then destroyed last, in the doomed storage and not in
// the one that is current outside.
TEST_F(WorldLocalTest, TeardownRunsWithItsOwnWorldCurrent) {
    WorldLocalStorage other;
    WorldLocalStorage::Scope otherScope(&other);
    {
        auto doomed = std::make_unique<WorldLocalStorage>();
        {
            WorldLocalStorage::Scope scope(doomed.get());
            g_witness.Get().owner = doomed.get();
        }
        // Destroyed while another world is current (the usual order: scope ends first).
        doomed.reset();
    }
    EXPECT_EQ(Events(), (std::vector<std::string>{"Counter+", "Witness- own world", "Counter-"}));
    EXPECT_EQ(g_counter.TryGet(), nullptr) << "the other world's locals were touched";
}

TEST_F(WorldLocalTest, UseOutsideAnyWorldAbortsNamingTheType) {
    // The aborting call runs in a child process, so the test itself carries on. With no world
    // current, Get ends the process while TryGet just gives null.
    EXPECT_DEATH(g_counter.Get(), "runs no world");
    EXPECT_EQ(g_counter.TryGet(), nullptr);
}

}  // namespace
}  // namespace engine
