// The store bridges: found by class name, answering on a thread of their own; the desktop
// review opens the store page through the URL opener.

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <thread>

#include "platform/store/DesktopStore.h"
#include "platform/store/ScriptedStore.h"

namespace {

// Each test hands a bridge a listener that writes down its callbacks as text, waits for the
// bridge, then compares the record with the expected answer. Recorder implements both listener
// interfaces, so the same record serves review and update bridges. Callbacks come from the
// bridge's thread while the test reads calls without the lock, so Drain has to run between launch
// or check and the first read.
class Recorder final : public store::IReviewListener, public store::IUpdateListener {
public:
    void onComplete() override { Add("complete"); }
    void onFailed() override { Add("failed"); }
    void onSkippedAppUpdate() override { Add("skipped"); }
    void onBeginLoadAppUpdate(std::int64_t total) override { Add("begin " + std::to_string(total)); }
    void onLoadProgressAppUpdated(std::int64_t loaded) override { Add("progress " + std::to_string(loaded)); }
    std::vector<std::string> calls;
    std::atomic<bool> offCaller{false};
    // Taken at construction, so a Recorder must be built on the thread that calls launch or check.
    std::thread::id caller = std::this_thread::get_id();

private:
    void Add(std::string call) {
        std::lock_guard lock(mutex_);
        // This latches: one callback from another thread sets it, and later ones never reset it.
        if (std::this_thread::get_id() != caller) offCaller = true;
        calls.push_back(std::move(call));
    }
    std::mutex mutex_;
};

TEST(StoreBridges, AClassThatIsNotInstalledThrowsLikeTheStoresLoader) {
    store::Bridges::Clear();
    EXPECT_THROW(store::Bridges::OpenReview(store::kReviewBridgeClass), std::runtime_error);
    EXPECT_THROW(store::Bridges::OpenUpdate(store::kUpdateBridgeClass), std::runtime_error);
}

TEST(StoreBridges, TheDesktopReviewOpensTheStorePageOnItsOwnThread) {
    struct Case {
        const char* url;
        bool opens;
        const char* answer;
    };
    // In the last two cases the opener would return true, so "failed" there has to come from the
    // bridge's own check of the address.
    for (const Case c : {Case{"https://store.test/app", true, "complete"}, Case{"https://store.test/app", false, "failed"},
                         Case{"file:///etc/passwd", true, "failed"}, Case{"", true, "failed"}}) {
        SCOPED_TRACE(c.url);
        std::vector<std::string> opened;
        store::DesktopReviewBridge bridge(c.url, [&opened, &c](const std::string& url) {
            opened.push_back(url);
            return c.opens;
        });
        auto listener = std::make_shared<Recorder>();
        bridge.launch(listener);
        bridge.Drain();
        EXPECT_EQ(listener->calls, std::vector<std::string>{c.answer});
        EXPECT_TRUE(listener->offCaller);
        // An https address counts one opening even when the opener returns false; the file and
        // empty addresses must never reach it.
        EXPECT_EQ(opened.size(), std::string(c.url).rfind("https", 0) == 0 ? 1u : 0u) << "only store links open";
    }
}

TEST(StoreBridges, TheDesktopUpdateSaysNoUpdateWillBeInstalled) {
    store::DesktopUpdateBridge bridge;
    auto listener = std::make_shared<Recorder>();
    bridge.check(listener);
    bridge.Drain();
    EXPECT_EQ(listener->calls, std::vector<std::string>{"skipped"});
    EXPECT_TRUE(listener->offCaller);
}

TEST(StoreBridges, TheScriptedUpdatePlaysItsStepsInOrder) {
    using Step = store::ScriptedUpdateBridge::Step;
    store::ScriptedUpdateBridge bridge({{Step::Begin, 100}, {Step::Progress, 40}});
    auto listener = std::make_shared<Recorder>();
    bridge.check(listener);
    // Sent after check, yet it must be recorded behind the two steps given to the constructor.
    bridge.Send({{Step::Skip, 0}});
    bridge.Drain();
    EXPECT_EQ(listener->calls, (std::vector<std::string>{"begin 100", "progress 40", "skipped"}));
    store::ScriptedUpdateBridge throwing({}, true);
    EXPECT_THROW(throwing.check(listener), std::runtime_error);
}

}  // namespace
