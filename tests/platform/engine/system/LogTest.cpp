/*
 * Checks the log from level names to delivery: the sink belongs to the current world, sends lines
 * to its subscribers and prints those at or above a console level. Lines logged on the main thread
 * arrive at once, while lines written on another thread wait until the main thread drains them.
 * Subscribers may add or remove entries, or log again, in the middle of a delivery. With no
 * current world, lines go straight to stderr.
 */
#include "platform/engine/system/Log.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "platform/engine/system/WorldLocal.h"

namespace engine {
namespace {

TEST(LogLevelTest, ParsesNamesInAnyCaseAndRefusesOthers) {
    struct Case {
        const char* text;
        bool ok;
        LogLevel level;
    };
    // A refused name leaves the output as it was, hence Info in those rows. Only full names count:
    // "warn" and "error " with a trailing space are both refused.
    const Case cases[] = {
        {"debug", true, LogLevel::Debug},     {"INFO", true, LogLevel::Info},
        {"Warning", true, LogLevel::Warning}, {"error", true, LogLevel::Error},
        {"none", true, LogLevel::None},       {"warn", false, LogLevel::Info},
        {"", false, LogLevel::Info},          {"error ", false, LogLevel::Info},
    };
    for (const Case& c : cases) {
        LogLevel level = LogLevel::Info;
        EXPECT_EQ(ParseLogLevel(c.text, level), c.ok) << c.text;
        EXPECT_EQ(level, c.level) << c.text;
    }
}

class LogSinkTest : public ::testing::Test {
protected:
    // The order of these three members matters: the scope makes the storage current, and only then
    // can the sink be looked up.
    WorldLocalStorage storage_;
    WorldLocalStorage::Scope scope_{&storage_};
    LogSink& sink_ = *CurrentLogSink();
};

TEST_F(LogSinkTest, SubscribersGetEveryLevelWhileTheConsoleShowsOnlyFromItsLevel) {
    std::vector<std::string> seen;
    sink_.Subscribe([&](const LogLine& line) {
        seen.push_back(std::string(LogLevelName(line.level)) + ":" + line.text);
    });
    // The console level is inclusive: warnings and errors are printed, while debug and info lines
    // reach only the subscriber.
    sink_.SetConsoleLevel(LogLevel::Warning);

    ::testing::internal::CaptureStderr();
    Log::Debug("d");
    Log::Info("i");
    Log::Warning("w");
    Log::Error("e");
    const std::string console = ::testing::internal::GetCapturedStderr();

    EXPECT_EQ(seen, (std::vector<std::string>{"debug:d", "info:i", "warning:w", "error:e"}));
    EXPECT_EQ(console, "[warning] w\n[error] e\n");
}

TEST_F(LogSinkTest, EachWorldHasItsOwnSink) {
    std::vector<std::string> mine;
    sink_.Subscribe([&](const LogLine& line) { mine.push_back(line.text); });
    sink_.SetConsoleLevel(LogLevel::None);
    {
        WorldLocalStorage other;
        WorldLocalStorage::Scope scope(&other);
        CurrentLogSink()->SetConsoleLevel(LogLevel::None);
        EXPECT_NE(CurrentLogSink(), &sink_);
        Log::Error("elsewhere");
    }
    // The inner scope has ended, so this goes to the fixture's sink again; "elsewhere" must not
    // have reached its subscriber.
    Log::Error("here");
    EXPECT_EQ(mine, std::vector<std::string>{"here"});
}

TEST_F(LogSinkTest, SubscribersMayChangeTheListDuringDelivery) {
    sink_.SetConsoleLevel(LogLevel::None);
    std::vector<std::string> calls;
    // The ids are declared ahead of the subscriptions because the first callback uses them by
    // reference, including one assigned only after that callback is registered.
    int second = 0;
    int late = 0;
    int first = 0;
    first = sink_.Subscribe([&](const LogLine& line) {
        calls.push_back("first:" + line.text);
        if (line.text == "one") {
            sink_.Unsubscribe(second);  // later in the walk: must not run for this line
            sink_.Unsubscribe(first);   // itself: must not run again
            late = sink_.Subscribe([&](const LogLine& l) { calls.push_back("late:" + l.text); });
            Log::Info("nested");  // delivered at once, to the list as it now stands
        }
    });
    second = sink_.Subscribe([&](const LogLine& line) { calls.push_back("second:" + line.text); });

    // For "one", the first subscriber runs, removes the second and itself, and adds the late one,
    // which gets "nested" immediately. The late one does not get "one", since it joined after that
    // walk began; "two" then finds it alone on the list.
    Log::Info("one");
    Log::Info("two");

    EXPECT_EQ(calls, (std::vector<std::string>{"first:one", "late:nested", "late:two"}));
    EXPECT_NE(late, 0);
}

TEST_F(LogSinkTest, LinesFromAnotherThreadWaitForDrainOnTheMainThreadInOrder) {
    sink_.SetConsoleLevel(LogLevel::None);
    std::vector<std::string> seen;
    std::vector<std::thread::id> threads;
    sink_.Subscribe([&](const LogLine& line) {
        seen.push_back(line.text);
        threads.push_back(std::this_thread::get_id());
    });

    // The worker writes to the sink directly, so it needs no world scope on its own thread.
    LogSink* sink = &sink_;
    std::thread worker([sink] {
        for (int i = 0; i < 100; ++i)
            sink->Write(LogLevel::Info, "worker " + std::to_string(i));
    });
    // Joined before looking, so an empty list means the lines are being held back and not that the
    // worker is still busy.
    worker.join();
    EXPECT_TRUE(seen.empty()) << "a worker's line reached subscribers before Drain";

    Log::Info("main");
    EXPECT_EQ(seen, std::vector<std::string>{"main"}) << "main-thread lines are delivered at once";

    sink_.Drain();
    // One main-thread line plus 100 from the worker. The main line came first, so worker line i
    // sits at index i + 1.
    ASSERT_EQ(seen.size(), 101u);
    for (int i = 0; i < 100; ++i)
        EXPECT_EQ(seen[static_cast<std::size_t>(i) + 1], "worker " + std::to_string(i));
    for (std::thread::id id : threads)
        EXPECT_EQ(id, std::this_thread::get_id());

    sink_.Drain();
    EXPECT_EQ(seen.size(), 101u) << "a drained line was delivered twice";
}

TEST(LogWithoutWorldTest, WritesToStderr) {
    // The stderr fallback is only reached with no current world, so a scope left open by another
    // test would make the rest meaningless.
    ASSERT_EQ(CurrentLogSink(), nullptr);
    ::testing::internal::CaptureStderr();
    Log::Warning("no world");
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "[warning] no world\n");
}

}  // namespace
}  // namespace engine
