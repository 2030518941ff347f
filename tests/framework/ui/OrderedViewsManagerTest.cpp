/*
 * Checks which stacked views are told to show or hide, in what order, and what stays registered
 * when views are added, removed, destroyed or throw. Views append to one shared string, so a
 * single comparison covers both the messages and their sequence. A table runs short scripts
 * through the manager, and separate tests cover its log lines, null input and views that change
 * the stack from inside a notification. The manager does not keep views alive: the fixture's map
 * owns them, and emptying a slot destroys the view.
 */
#include "framework/ui/OrderedViewsManager.h"

#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "framework/core/AdsInterop.h"
#include "framework/core/KorviDebug.h"
#include "tests/framework/core/FrameworkTestSupport.h"

namespace {

using Korvi::OrderedViewsManager;

// A view that writes "<name>+" / "<name>-" into a shared log when told, and may then act.
class View final : public Korvi::IOrderedView {
public:
    View(std::string name, std::string* log) : name_(std::move(name)), log_(log) {}
    // Writes to the log before it throws or calls back. A failing view therefore still leaves its
    // "+", and messages caused by a callback come after the one that set it off.
    void OnVisibilityChanged(bool visible) override {
        *log_ += (log_->empty() ? "" : " ") + name_ + (visible ? "+" : "-");
        if (throwWhenShown && visible) throw std::runtime_error("broken view");
        if (visible && onShown) onShown();
        if (!visible && onHidden) onHidden();
    }
    bool throwWhenShown = false;
    std::function<void()> onShown;
    std::function<void()> onHidden;

private:
    std::string name_;
    // Not owned: points to the fixture's string, which has to outlive the calls made to this view.
    std::string* log_;
};

class OrderedViewsTest : public fwtest::WorldFixture {
protected:
    // Switched on before a test body runs, as several tests count lines that the manager logs.
    OrderedViewsTest() { Korvi::KorviDebugExtensions::SetEnabled(Korvi::KorviDebug::Game, true); }

    // Makes the view on first use, and again if its slot was emptied. Naming an unknown letter
    // thus gives a live view that is not registered.
    std::shared_ptr<View>& V(char name) {
        auto& view = views[name];
        if (!view) view = std::make_shared<View>(std::string(1, name), &told);
        return view;
    }
    // The registered views the manager last told visible, in name order.
    std::string Visible() {
        // Matches views by identity, and skips slots whose view was dropped.
        std::string out;
        for (auto& [name, view] : views)
            for (const auto& node : OrderedViewsManager::Nodes())
                if (view && node->Equals(view.get()) && node->visible) out += name;
        return out;
    }

    std::map<char, std::shared_ptr<View>> views;
    std::string told;
};

// One scripted step: add (with an order, 0 automatic), remove, drop (the view dies without
// RemoveView), throw (the view will throw when shown), ad on / off (a full-screen ad).
struct Step {
    char op;  // 'a' add, 'r' remove, 'd' drop, 't' throw, '[' ad shown, ']' ad hidden
    char view = 0;
    int order = 0;
};

struct Case {
    const char* name;
    std::vector<Step> steps;
    const char* told;     // every notification, in order
    const char* visible;  // the views shown at the end
    int remaining;        // views registered at the end
    // Cases that leave these two out expect 0, so an unforeseen warning or caught error fails them
    // as well.
    int lostWarnings = 0;
    int caughtErrors = 0;
};

class OrderedViewsTableTest : public OrderedViewsTest, public ::testing::WithParamInterface<Case> {};

TEST_P(OrderedViewsTableTest, Script) {
    const Case& c = GetParam();
    for (const Step& s : c.steps) {
        switch (s.op) {
            case 'a':
                OrderedViewsManager::AddView(V(s.view), s.order);
                break;
            case 'r':
                OrderedViewsManager::RemoveView(V(s.view).get());
                break;
            case 'd':
                // Releases the owning pointer without telling the manager, which finds out at a
                // later change.
                views[s.view].reset();
                break;
            case 't':
                V(s.view)->throwWhenShown = true;
                break;
            case '[':
                Korvi::ADS::Core::AdsInterop::set_isFullscreenAdVisible(true);
                break;
            case ']':
                Korvi::ADS::Core::AdsInterop::set_isFullscreenAdVisible(false);
                break;
        }
    }
    EXPECT_EQ(told, c.told);
    EXPECT_EQ(Visible(), c.visible);
    EXPECT_EQ(OrderedViewsManager::Count(), c.remaining);
    EXPECT_EQ(log.Count("was removed from memory before", engine::LogLevel::Warning), c.lostWarnings);
    EXPECT_EQ(log.Count("Ordered View std::runtime_error - broken view", engine::LogLevel::Error),
              c.caughtErrors);
}

// In the first case A and B share order 5 and both show; C at 7 is shown first, then they are
// hidden newest first, and removing C brings them back the same way. C gets no "-", as a removed
// view is not told. Removing X, which was not registered, is just a change that makes the manager
// notice the destroyed B. The throwing B is dropped before A would be hidden, so A hears nothing.
// Under an ad C is added silently, and afterwards it alone is shown because 9 is above 5.
INSTANTIATE_TEST_SUITE_P(
    Cases, OrderedViewsTableTest,
    ::testing::Values(
        Case{"EqualOrdersShareTheTop",
             {{'a', 'A', 5}, {'a', 'B', 5}, {'a', 'C', 7}, {'r', 'C'}},
             "A+ B+ C+ B- A- B+ A+",
             "AB",
             2},
        Case{"LowerAddedIsHiddenAtOnce", {{'a', 'A', 5}, {'a', 'D', 3}}, "A+ D-", "A", 2},
        Case{"AutomaticOrderMovesALowerViewToTheTopOnce",
             {{'a', 'A', 0}, {'a', 'B', 0}, {'a', 'A', 0}, {'a', 'A', 0}},
             "A+ B+ A- A+ B-",
             "A",
             2},
        Case{"RemovingTheTopShowsTheGroupBeneath",
             {{'a', 'A', 1}, {'a', 'B', 2}, {'r', 'B'}},
             "A+ B+ A- A+",
             "A",
             1},
        Case{"RemovingALowerViewTellsNobody", {{'a', 'A', 1}, {'a', 'B', 2}, {'r', 'A'}}, "A+ B+ A-", "B", 1},
        Case{"TopDestroyedWithoutRemovalIsDroppedAtTheNextChange",
             {{'a', 'A', 1}, {'a', 'B', 2}, {'d', 'B'}, {'r', 'X'}},
             "A+ B+ A- A+",
             "A",
             1,
             1},
        Case{"HandlerThatThrowsIsDroppedAndTheGroupBeneathStays",
             {{'a', 'A', 1}, {'t', 'B'}, {'a', 'B', 2}},
             "A+ B+",
             "A",
             1,
             0,
             1},
        Case{"AdVisibleHidesAllAndNewViewsStayHiddenUntilItCloses",
             {{'a', 'A', 5}, {'a', 'B', 5}, {'[', 0}, {'a', 'C', 9}, {']', 0}},
             "A+ B+ B- A- C+",
             "C",
             3}),
    [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

TEST_F(OrderedViewsTest, LowOrderLineNamesTheTopView) {
    OrderedViewsManager::AddView(V('A'), 5);
    OrderedViewsManager::AddView(V('D'), 3);
    // The expected text ends with the type name of the top view, namespace included, so renaming
    // or moving View changes it.
    EXPECT_EQ(
        log.Count(
            "Ordered Views: You added new View with low order and call hide.\nYour order: 3 < top order: 5 "
            "of (anonymous namespace)::View"),
        1);
}

TEST_F(OrderedViewsTest, NullViewsAreRefused) {
    OrderedViewsManager::AddView(std::shared_ptr<Korvi::IOrderedView>(), 0);
    OrderedViewsManager::RemoveView(static_cast<const Korvi::IOrderedView*>(nullptr));
    EXPECT_EQ(log.Count("Ordered Views: You trying add is NULL", engine::LogLevel::Error), 1);
    EXPECT_EQ(log.Count("Ordered Views: You trying remove is NULL view", engine::LogLevel::Error), 1);
    EXPECT_FALSE(OrderedViewsManager::IsVisibilityAny());
    // Refused views use up no order: the next automatic one is still 1.
    EXPECT_EQ(OrderedViewsManager::GetNextOrder(), 1);
}

// ----- views that change the stack while they are told

TEST_F(OrderedViewsTest, AViewAddedByAShownViewIsShownAndCoversIt) {
    // Adds X while the manager is still busy telling A. X has the higher order, so A is hidden
    // right after its own "+".
    V('A')->onShown = [this] { OrderedViewsManager::AddView(V('X'), 3); };
    OrderedViewsManager::AddView(V('A'), 1);
    EXPECT_EQ(told, "A+ X+ A-");
    EXPECT_EQ(Visible(), "X");
}

TEST_F(OrderedViewsTest, AViewRemovedByAHiddenViewIsNotToldAndTheRestAreStillTold) {
    OrderedViewsManager::AddView(V('A'), 5);
    OrderedViewsManager::AddView(V('B'), 5);
    OrderedViewsManager::AddView(V('C'), 5);
    // C is told first, being the newest, and removes B before its turn. The manager must not go on
    // with a list made earlier: A is still told and B is not.
    V('C')->onHidden = [this] { OrderedViewsManager::RemoveView(V('B').get()); };
    OrderedViewsManager::AddView(V('D'), 7);
    EXPECT_EQ(told, "A+ B+ C+ D+ C- A-");
    EXPECT_EQ(OrderedViewsManager::Count(), 3);
}

TEST_F(OrderedViewsTest, ATopRemovedByAViewBeneathLetsThatGroupShow) {
    OrderedViewsManager::AddView(V('A'), 1);
    // C, told hidden by D's arrival, closes D again: A's group must end up shown, D forgotten.
    OrderedViewsManager::AddView(V('C'), 1);
    V('C')->onHidden = [this] { OrderedViewsManager::RemoveView(V('D').get()); };
    OrderedViewsManager::AddView(V('D'), 4);
    // Pins the end state and leaves open how many messages A and C get on the way.
    EXPECT_EQ(Visible(), "AC");
    EXPECT_EQ(OrderedViewsManager::Count(), 2);
}

TEST_F(OrderedViewsTest, AStackThatNeverSettlesIsStoppedWithAnError) {
    // Each time W is shown it re-adds itself on top of a new view, forever.
    int rounds = 0;
    // The new view takes the top, then W moves above it and is shown again, which runs this
    // callback once more.
    V('W')->onShown = [this, &rounds] {
        std::string name = "x";
        name += std::to_string(rounds++);
        auto extra = std::make_shared<View>(std::move(name), &told);
        // The map has to own the new view, or it would be destroyed when the callback returns. The
        // ten slots are reused in turn.
        views['0' + static_cast<char>(rounds % 10)] = extra;
        OrderedViewsManager::AddView(extra, 0);
        OrderedViewsManager::AddView(V('W'), 0);
    };
    // That this call returns at all shows that the manager limits its rounds; the error must be
    // logged once, not once a round.
    OrderedViewsManager::AddView(V('W'), 0);
    EXPECT_EQ(log.Count("kept changing the stack", engine::LogLevel::Error), 1);
}

}  // namespace
