/*
 * Subscribes callbacks to a SafeEvent, raises it and checks who ran, how many subscribers are left
 * and what was logged. The tests cover equal callbacks, callbacks that throw, callbacks that
 * change the event while it is being raised, and listeners whose game object was destroyed.
 * Lambdas record into local vectors by reference, so those vectors have to outlive each raise.
 */
#include "framework/core/SafeEvent.h"

#include <stdexcept>
#include <string>
#include <vector>

#include "platform/engine/core/GameObject.h"
#include "tests/framework/core/FrameworkTestSupport.h"

using Korvi::Callback;
using Korvi::SafeEvent;

namespace {

class SafeEventTest : public fwtest::WorldFixture {};

int g_staticCalls = 0;
void StaticHandler(int) {
    ++g_staticCalls;
}

class Listener final : public engine::Component {
public:
    void OnValue(int v) { seen.push_back(v); }
    std::vector<int> seen;
};

TEST_F(SafeEventTest, SameCallbackIsSubscribedOnce) {
    SafeEvent<void(int)> e;
    const auto staticHandler = Callback<int>::Static<&StaticHandler>();
    e += staticHandler;
    e += staticHandler;
    EXPECT_EQ(e.Count(), 1);
    auto& listener = engine::GameObject::Create("l")->AddComponent<Listener>();
    const auto bound = engine::Delegate<int>::Bind<&Listener::OnValue>(&listener);
    e += bound;
    // A second delegate built separately from the same method and object counts as equal to the
    // first, so the count stays at 2. Equality depends on the target, not on the delegate
    // instance.
    e += engine::Delegate<int>::Bind<&Listener::OnValue>(&listener);
    EXPECT_EQ(e.Count(), 2);
    e += Callback<int>();  // none: no change
    EXPECT_EQ(e.Count(), 2);
    g_staticCalls = 0;
    e.Invoke(3);
    EXPECT_EQ(g_staticCalls, 1);
    EXPECT_EQ(listener.seen, (std::vector<int>{3}));
    e -= staticHandler;
    EXPECT_EQ(e.Count(), 1);
    EXPECT_TRUE(static_cast<bool>(e));
}

TEST_F(SafeEventTest, FailingCallbackIsLoggedOnceAndDropped) {
    std::vector<int> ran;
    SafeEvent<void(int)> e;
    e += [&](int) { ran.push_back(1); };
    // Records itself before throwing, so the list proves it was called. The first raise gives 1,
    // 2, 3; the failure removes this callback, and the second raise adds only 1 and 3.
    e += [&](int) {
        ran.push_back(2);
        throw std::invalid_argument("bad value");
    };
    e += [&](int) { ran.push_back(3); };
    e.Invoke(0);
    EXPECT_EQ(ran, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(e.Count(), 2);
    EXPECT_EQ(log.Count("SafeEvent std::invalid_argument - bad value"), 1);
    e.Invoke(0);
    EXPECT_EQ(ran, (std::vector<int>{1, 2, 3, 1, 3}));
}

TEST_F(SafeEventTest, ThrownNonStandardObjectGetsThePlainLine) {
    SafeEvent<void()> e;
    // An int has no what() text, so the log line can carry only the type name. The callback is
    // dropped just as after a standard exception.
    e += [] { throw 7; };
    e.Invoke();
    EXPECT_EQ(log.Count("SafeEvent remove with TargetInvocationException: int"), 1);
    EXPECT_EQ(e.Count(), 0);
}

// Changes made by a callback during a raise: what runs in this raise, what is left afterwards.
TEST_F(SafeEventTest, RaiseWalksASnapshot) {
    // Each case starts with callbacks 1, 2 and 3, and the second one makes the change. A callback
    // removed before its turn is skipped: removing the next gives 1, 2 with two left. One added
    // during the raise waits: 4 does not run, yet the count becomes 4.
    struct Case {
        const char* name;
        int change;  // 0 remove self, 1 remove next, 2 clear, 3 add a new one, 4 remove previous
        std::vector<int> ran;
        int left;
    };
    const Case cases[] = {
        {"removes itself", 0, {1, 2, 3}, 2},       {"removes the next", 1, {1, 2}, 2},
        {"clears the event", 2, {1, 2}, 0},        {"adds a callback", 3, {1, 2, 3}, 4},
        {"removes the previous", 4, {1, 2, 3}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SafeEvent<void()> e;
        std::vector<int> ran;
        Callback<> first = [&] { ran.push_back(1); };
        Callback<> third = [&] { ran.push_back(3); };
        Callback<> added = [&] { ran.push_back(4); };
        // Declared before it is assigned because its lambda refers to the variable itself: in case
        // 0 it must subtract the same callback that was subscribed.
        Callback<> second;
        second = Callback<>([&] {
            ran.push_back(2);
            switch (c.change) {
                case 0:
                    e -= second;
                    break;
                case 1:
                    e -= third;
                    break;
                case 2:
                    e.Clear();
                    break;
                case 3:
                    e += added;
                    break;
                default:
                    e -= first;
                    break;
            }
        });
        e += first;
        e += second;
        e += third;
        e.Invoke();
        EXPECT_EQ(ran, c.ran);
        EXPECT_EQ(e.Count(), c.left);
    }
}

TEST_F(SafeEventTest, InvokeAndClearKeepsNewSubscribersForTheNextRaise) {
    SafeEvent<void(int)> e;
    std::vector<std::string> ran;
    Callback<int> late = [&](int) { ran.push_back("late"); };
    e += [&](int) {
        ran.push_back("a");
        // Subscribing in the middle of the raise must neither run late now nor lose it when the
        // event is cleared afterwards.
        e += late;
    };
    e += [&](int) {
        ran.push_back("b");
        throw std::runtime_error("b failed");
    };
    e += [&](int) { ran.push_back("c"); };
    e.InvokeAndClear(1);
    EXPECT_EQ(ran, (std::vector<std::string>{"a", "b", "c"}));
    // The three original callbacks are gone, including the one that threw, and only late remains.
    // The next raise confirms it.
    EXPECT_EQ(e.Count(), 1);
    EXPECT_EQ(log.Count("SafeEvent std::runtime_error - b failed"), 1);
    ran.clear();
    e.Invoke(2);
    EXPECT_EQ(ran, (std::vector<std::string>{"late"}));
}

TEST_F(SafeEventTest, CallbackOfADestroyedComponentIsDroppedUncalled) {
    SafeEvent<void(int)> e;
    auto& listener = engine::GameObject::Create("l")->AddComponent<Listener>();
    e += engine::Delegate<int>::Bind<&Listener::OnValue>(&listener);
    // No tick happens between this and the raise, so the event has to treat the listener as gone
    // straight away.
    engine::Destroy(&listener.gameObject());
    e.Invoke(5);
    EXPECT_TRUE(listener.seen.empty());
    EXPECT_EQ(e.Count(), 0);
}

TEST_F(SafeEventTest, CopiesAreIndependent) {
    SafeEvent<void()> a;
    int calls = 0;
    a += [&] { ++calls; };
    SafeEvent<void()> b = a;
    // Clearing the source after the copy must leave the copy's list intact. Both lambdas would
    // raise the same counter, so 1 means only b's ran.
    a.Clear();
    b.Invoke();
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(b.GetInvocationList().size(), 1u);
}

}  // namespace
