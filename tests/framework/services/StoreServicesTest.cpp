// The store's review prompt and update check over scripted bridges that answer on their own
// thread, and the first transition's wait for the update check.

#include <memory>
#include <string>
#include <vector>

#include "framework/core/KorviDebug.h"
#include "framework/scenes/Boot.h"
#include "framework/scenes/SceneLoaderBase.h"
#include "framework/services/InAppReview.h"
#include "framework/services/InAppUpdate.h"
#include "platform/engine/core/Time.h"
#include "platform/engine/scene/SceneManager.h"
#include "platform/engine/system/UrlOpener.h"
#include "platform/store/ScriptedStore.h"
#include "tests/framework/services/ServicesTestSupport.h"
#include "tests/support/GameScenePlaceholders.h"

namespace {

using Korvi::InAppReview;
using Korvi::InAppUpdate;
using Korvi::InAppUpdateLoadable;
using Step = store::ScriptedUpdateBridge::Step;
namespace SM = Korvi::SceneManagement;

// Records what the next frames do, in order.
struct Order {
    // The panel, the link opener and the callbacks all append to the one list, which is what makes
    // their relative order testable.
    std::vector<std::string> steps;
};

class RecordingPanel final : public Korvi::IPleaseWaitPanel {
public:
    // The panel keeps a reference, so the `Order` has to outlive it. The fixture's member does so
    // for the length of a test.
    explicit RecordingPanel(Order& order) : order_(order) {}
    void HideMessage() override { order_.steps.push_back("panel closed"); }

private:
    Order& order_;
};

class StoreServicesTest : public servicestest::ServicesFixture {
protected:
    // The installed bridges are shared by the whole process, so they are cleared here and again in
    // the destructor; a bridge left by one test would otherwise answer in the next.
    StoreServicesTest() {
        store::Bridges::Clear();
        engine::Platform::Facts().platform = engine::RuntimePlatform::Android;
        // Links are recorded instead of opened, and true reports success to the caller.
        engine::Platform::Facts().urlOpener = [this](const std::string& url) {
            order.steps.push_back("open " + url);
            return true;
        };
        InAppReview::SetPleaseWaitFactory([this] {
            ++panelsShown;
            return std::make_shared<RecordingPanel>(order);
        });
    }
    ~StoreServicesTest() override { store::Bridges::Clear(); }

    // Installs a bridge with a fixed answer under the name the review code looks up, and returns
    // it so that the test can drain it.
    std::shared_ptr<store::ScriptedReviewBridge> Review(store::ScriptedReviewBridge::Answer answer) {
        auto bridge = std::make_shared<store::ScriptedReviewBridge>(answer);
        store::Bridges::InstallReview(std::string(store::kReviewBridgeClass), bridge);
        return bridge;
    }

    Order order;
    int panelsShown = 0;
};

TEST_F(StoreServicesTest, AFailedReviewOpensTheStorePageThenClosesThePanelThenCallsBack) {
    using Answer = store::ScriptedReviewBridge::Answer;
    struct Case {
        const char* name;
        Answer answer;
        bool withCallback;
        std::vector<std::string> next;
    };
    // Only the start of the link is compared, because more text may follow `referrer=`.
    const std::string page = "open market://details?id=com.sandbox.shooter&referrer=";
    const Case cases[] = {
        {"completed", Answer::Complete, true, {"panel closed", "callback"}},
        {"failed", Answer::Failed, true, {"store page", "panel closed", "callback"}},
        {"throws", Answer::Throw, true, {"store page", "panel closed", "callback"}},
        {"failed without callback", Answer::Failed, false, {"store page", "panel closed"}},
        {"without callback", Answer::Complete, false, {"panel closed"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        order.steps.clear();
        const auto bridge = Review(c.answer);
        Korvi::Action callback;
        // Without `withCallback` the action stays empty, and `Launch` has to cope with having
        // nothing to call.
        if (c.withCallback) callback = [this] { order.steps.push_back("callback"); };
        InAppReview::Launch(callback);
        // Draining lets the bridge give its answer first. The empty list after it therefore means
        // that the answer is waiting for a frame, not that it has yet to come.
        bridge->Drain();
        EXPECT_TRUE(order.steps.empty()) << "nothing runs on the bridge's thread";
        Tick();
        // A link that starts with `page` is shortened to "store page" so that it matches the
        // table. Any other link keeps its full text and fails the comparison with a readable
        // message.
        for (std::string& step : order.steps)
            if (step.rfind("open ", 0) == 0) step = step.rfind(page, 0) == 0 ? "store page" : step;
        EXPECT_EQ(order.steps, c.next);
    }
}

// The constructor has cleared the bridges and none is installed, so `Launch` fails on the spot:
// the log entry is there before the first frame. The page and the panel's closing still wait for
// `Tick`.
TEST_F(StoreServicesTest, AMissingBridgeLogsAndFallsBackToTheStorePage) {
    InAppReview::Launch();
    EXPECT_EQ(log.Count("Launch In-App review failed"), 1);
    Tick();
    ASSERT_EQ(order.steps.size(), 2u);
    EXPECT_EQ(order.steps[1], "panel closed");
}

TEST_F(StoreServicesTest, AThrowingPleaseWaitPanelLeavesNoPanelToClose) {
    // The factory replaces the fixture's one and throws before any panel exists. The review flow
    // must survive that and still reach the callback.
    InAppReview::SetPleaseWaitFactory([]() -> std::shared_ptr<Korvi::IPleaseWaitPanel> {
        throw std::runtime_error("no canvas");
    });
    int calls = 0;
    InAppReview::Launch([&calls] { ++calls; });
    Tick();
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(order.steps.size(), 1u) << "the store page, and no closing of a panel that never was";
}

TEST_F(StoreServicesTest, InTheEditorReviewOpensNothingAndCallsBackBeforeReturning) {
    engine::Platform::Facts().platform = engine::RuntimePlatform::Editor;
    Korvi::KorviDebugExtensions::SetEnabled(Korvi::KorviDebug::SceneLoader, true);
    int calls = 0;
    InAppReview::Launch([&calls] { ++calls; });
    // No frame has passed, so the callback ran inside `Launch`, unlike on a device, where it waits
    // for the next frame.
    EXPECT_EQ(calls, 1);
    // In the editor the address goes to the log as a warning and not to the link opener, which is
    // why `order.steps` stays empty.
    EXPECT_EQ(log.Count("Open URL: ", engine::LogLevel::Warning), 1);
    EXPECT_TRUE(order.steps.empty());
    InAppUpdate::Init();
    // `Init` registers nothing for the scene loader in the editor, so no transition waits for a
    // store there.
    EXPECT_TRUE(SM::SceneLoaderBase::Loadables().empty());
}

TEST_F(StoreServicesTest, ProgressComesFromTheBridgeThreadAndReadsAsBytes) {
    // The total is 3.25 MiB and the loaded part 1.5 MiB. Their ratio is 6/13, about 0.46, and the
    // text shows the same two figures.
    auto bridge = std::make_shared<store::ScriptedUpdateBridge>(
        std::vector<Step>{{Step::Begin, 3 * 1024 * 1024 + 256 * 1024}, {Step::Progress, 1024 * 1024 + 512 * 1024}});
    store::Bridges::InstallUpdate(std::string(store::kUpdateBridgeClass), bridge);
    auto platform = std::make_shared<Korvi::InAppUpdateAndroid>();
    auto loadable = std::make_shared<InAppUpdateLoadable>(platform);
    EXPECT_EQ(loadable->GetProgressBytesString(), "...");
    EXPECT_FALSE(loadable->isDone());
    auto routine = loadable->GetEnumerator();
    // Stepping the routine begins the wait; true means that the store has not settled the matter
    // yet.
    EXPECT_TRUE(routine->MoveNext());
    bridge->Drain();
    EXPECT_EQ(loadable->GetProgressBytesString(), "...") << "handed to the main thread first";
    Tick();
    EXPECT_NEAR(loadable->progress(), 6.f / 13.f, 1e-4f);
    EXPECT_EQ(loadable->GetProgressBytesString(), "1.5/3.25 Mb");
    EXPECT_TRUE(routine->MoveNext());

    // A skipped update ends the wait although only 1.5 of 3.25 MiB were loaded, so being done does
    // not depend on the progress. The single check counted below shows that stepping the routine
    // again does not ask the store anew.
    bridge->Send({{Step::Skip, 0}});
    bridge->Drain();
    Tick();
    EXPECT_TRUE(loadable->isDone());
    EXPECT_FALSE(routine->MoveNext());
    EXPECT_EQ(bridge->Checks(), 1);
}

TEST_F(StoreServicesTest, ProgressIsZeroWithoutATotalAndNeverLeavesZeroToOne) {
    struct Case {
        std::int64_t total, loaded;
        float progress;
    };
    // A total of zero or less gives 0 instead of a division. Otherwise the ratio is clamped: 20/10
    // becomes 1, -3/10 becomes 0, and 2/8 stays 0.25.
    for (const Case c : {Case{0, 10, 0.f}, Case{-5, 10, 0.f}, Case{10, 20, 1.f}, Case{10, -3, 0.f}, Case{8, 2, 0.25f}}) {
        SCOPED_TRACE(std::to_string(c.total) + " " + std::to_string(c.loaded));
        // The loadable has no platform here. The two handlers are called directly, the total
        // first, as the store's answers would do.
        InAppUpdateLoadable loadable(nullptr);
        loadable.OnBeginLoadUpdate(c.total);
        loadable.OnLoadProgressChanged(c.loaded);
        EXPECT_FLOAT_EQ(loadable.progress(), c.progress);
    }
}

TEST_F(StoreServicesTest, ACheckThatThrowsOrNeverAnswersEndsTheLoadable) {
    struct Case {
        const char* name;
        bool install, throws;
        float secondsToEnd;
    };
    // The first two cases end without any waiting. The last has a bridge with no steps to play, so
    // only the loadable's own limit of 15 seconds can end it.
    for (const Case c : {Case{"missing bridge", false, false, 0.f}, Case{"throwing bridge", true, true, 0.f},
                         Case{"silent store", true, false, 15.f}}) {
        SCOPED_TRACE(c.name);
        store::Bridges::Clear();
        // Clearing the log for each case makes the count of one at the end apply to that case
        // alone.
        log.Clear();
        if (c.install)
            store::Bridges::InstallUpdate(std::string(store::kUpdateBridgeClass),
                                          std::make_shared<store::ScriptedUpdateBridge>(std::vector<Step>{}, c.throws));
        auto loadable = std::make_shared<InAppUpdateLoadable>(std::make_shared<Korvi::InAppUpdateAndroid>());
        auto routine = loadable->GetEnumerator();
        // The loop below gives up at 20 seconds, so a loadable that does not end fails the checks
        // instead of hanging the run.
        const double start = engine::Time::RealtimeSinceStartup();
        while (routine->MoveNext() && engine::Time::RealtimeSinceStartup() - start < 20.0) Tick(0.5f);
        EXPECT_TRUE(loadable->isDone());
        // Time moves in steps of half a second, so the end may be noticed up to one step late; the
        // tolerance is just above that.
        EXPECT_NEAR(engine::Time::RealtimeSinceStartup() - start, c.secondsToEnd, 0.51);
        EXPECT_EQ(log.Count("Check app version"), 1);
    }
}

TEST_F(StoreServicesTest, TheFirstTransitionWaitsForTheUpdateCheck) {
    game::support::RegisterGameScenePlaceholders();
    Korvi::KorviDebugExtensions::SetEnabled(Korvi::KorviDebug::SceneLoader, true);
    // The bridge announces 1000 bytes and then falls silent, which keeps the update check open
    // until the test sends more.
    auto bridge = std::make_shared<store::ScriptedUpdateBridge>(std::vector<Step>{{Step::Begin, 1000}});
    store::Bridges::InstallUpdate(std::string(store::kUpdateBridgeClass), bridge);
    ASSERT_TRUE(Korvi::Boot::Start());
    // Forty frames of 0.05 are two seconds, well short of the 15 after which a silent store is
    // given up.
    for (int i = 0; i < 40; ++i) Tick(0.05f);
    EXPECT_EQ(engine::SceneManager::GetActiveScene().Name(), "InitScene") << "waiting for the store";
    EXPECT_EQ(log.Count("Load resources for scene: Update application version"), 1);
    // The progress alone would not release the transition; the skip that follows it does.
    bridge->Send({{Step::Progress, 500}, {Step::Skip, 0}});
    bridge->Drain();
    // Stops as soon as the menu is active, and after at most 60 frames, three seconds, if it is
    // not.
    for (int i = 0; i < 60 && engine::SceneManager::GetActiveScene().Name() != "MainMenu"; ++i) Tick(0.05f);
    EXPECT_EQ(engine::SceneManager::GetActiveScene().Name(), "MainMenu");
}

}  // namespace
