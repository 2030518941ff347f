/*
 * Checks how a debug helper turns slider values into a time scale, and how it counts frames,
 * full-screen ads and logged errors. The helper tests create it through the fixture's Helper(),
 * drive it through shared engine state such as the time scale, the log and the ad flag, and then
 * read its public counters. The collector that stores the errors is also tested alone, with its
 * line width and entry limit passed in directly. Settings and probes are put in place before the
 * call that depends on them, and Tick moves the frames on.
 */
#include "framework/diagnostics/TestHelper.h"

#include <string>
#include <thread>

#include "framework/core/AdsInterop.h"
#include "framework/core/ServiceContainer.h"
#include "framework/core/UtilityComponents.h"
#include "framework/diagnostics/HiddenMenuSettings.h"
#include "platform/engine/core/Time.h"
#include "tests/framework/diagnostics/DiagnosticsTestSupport.h"

namespace {

using Korvi::ErrorCollector;
using Korvi::TestHelper;

class TestHelperTest : public diagtest::DiagnosticsFixture {
protected:
    TestHelperTest() {
        // The probe reads inRoom at the moment it is asked, so a test can flip the flag between
        // two calls on the same helper.
        TestHelper::SetRoomProbe([this] { return inRoom; });
    }
    TestHelper& Helper() { return Korvi::ServiceContainer::AddComponent<TestHelper>(); }
    bool inRoom = false;
};

struct SliderCase {
    float value;
    float timeScale;
};

class SliderTable : public TestHelperTest, public ::testing::WithParamInterface<SliderCase> {};

// The value is clamped to 0 to 6, cut down to a whole number and halved: 4.7 becomes 4 and gives
// 2, 0.9 becomes 0, and 9 is held at 6 and gives 3.
TEST_P(SliderTable, SetsTheTimeScaleInHalfStepsCutDown) {
    TestHelper& helper = Helper();
    EXPECT_TRUE(helper.ChangeSpeed(GetParam().value));
    EXPECT_FLOAT_EQ(engine::Time::TimeScale(), GetParam().timeScale);
}

INSTANTIATE_TEST_SUITE_P(Speeds, SliderTable,
                         ::testing::Values(SliderCase{5.f, 2.5f}, SliderCase{4.7f, 2.f}, SliderCase{2.f, 1.f},
                                           SliderCase{0.9f, 0.f}, SliderCase{0.f, 0.f}, SliderCase{6.f, 3.f},
                                           SliderCase{9.f, 3.f}, SliderCase{-1.f, 0.f}),
                         [](const ::testing::TestParamInfo<SliderCase>& info) {
                             // Named by index because GoogleTest allows no dot or minus sign in a
                             // parameter name, which rules out 4.7 and -1.
                             return "Value" + std::to_string(info.index);
                         });

TEST_F(TestHelperTest, TheSliderIsRefusedInARoom) {
    TestHelper& helper = Helper();
    // A known starting scale, so that a refused call which still wrote 2.5 would show up.
    engine::Time::SetTimeScale(1.f);
    inRoom = true;
    EXPECT_FALSE(helper.ChangeSpeed(5.f));
    EXPECT_FLOAT_EQ(engine::Time::TimeScale(), 1.f);
    inRoom = false;
    EXPECT_TRUE(helper.ChangeSpeed(5.f));
    EXPECT_FLOAT_EQ(engine::Time::TimeScale(), 2.5f);
}

TEST_F(TestHelperTest, OnlyTheFirstChangeLetsTheAudioFollowTheTimeScale) {
    int calls = 0;
    // Adding the bool counts just the calls that pass true; a call with false leaves the sum
    // alone.
    Korvi::AudioCoreBridge::SetHandler([&calls](bool handle) { calls += handle; });
    TestHelper& helper = Helper();
    helper.ChangeSpeed(2.f);
    helper.ChangeSpeed(4.f);
    EXPECT_EQ(calls, 1);
    // The handler holds a reference to the local calls, so it must be removed before the test
    // returns.
    Korvi::AudioCoreBridge::SetHandler(nullptr);
}

// The second argument is the value to keep when the frame time is zero or negative; otherwise the
// rate is the inverse, 1 / 0.02 = 50.
TEST_F(TestHelperTest, TheFrameRateKeepsItsValueForAZeroFrameTime) {
    EXPECT_EQ(TestHelper::FramesPerSecond(0.02, 7), 50);
    EXPECT_EQ(TestHelper::FramesPerSecond(0.0, 42), 42);
    EXPECT_EQ(TestHelper::FramesPerSecond(-1.0, 42), 42);
    TestHelper& helper = Helper();
    Tick(0.f, 3);
    EXPECT_EQ(helper.lastFPS, 0);
    // Eight frames of 0.25 s make two seconds at four frames per second. The three zero-length
    // frames before them left the rate at 0.
    Tick(0.25f, 8);
    EXPECT_EQ(helper.lastFPS, 4);
}

TEST_F(TestHelperTest, TheCountersNameTheSceneAndColourALowFrameRate) {
    TestHelper& helper = Helper();
    // The counters are written by hand and no frame runs afterwards, so the text is composed from
    // exactly these values.
    helper.lastFPS = 30;
    helper.interShownCount = 2;
    const std::string info = helper.ComposeSystemInfo();
    // Searching backwards from position 0 can match just at the start, which makes this a "starts
    // with" check.
    EXPECT_EQ(info.rfind("Scene: <b>MainMenu</b> : ", 0), 0u) << info;
    EXPECT_NE(info.find("\nInter count 2\nTime: 00:"), std::string::npos) << info;
    EXPECT_NE(info.find("<color=orange> FPS: 30</color>"), std::string::npos) << info;
    helper.lastFPS = 60;
    EXPECT_NE(helper.ComposeSystemInfo().find(" FPS: 60"), std::string::npos);
    EXPECT_EQ(helper.ComposeSystemInfo().find("<color"), std::string::npos);
}

// Hiding an ad adds nothing: the sequence true, false, true counts 2.
TEST_F(TestHelperTest, CountsFullScreenAdsThatBecomeVisible) {
    TestHelper& helper = Helper();
    Korvi::ADS::Core::AdsInterop::set_isFullscreenAdVisible(true);
    Korvi::ADS::Core::AdsInterop::set_isFullscreenAdVisible(false);
    Korvi::ADS::Core::AdsInterop::set_isFullscreenAdVisible(true);
    EXPECT_EQ(helper.interShownCount, 2);
}

TEST(ErrorCollectorTest, KeepsTheMessageAndThreeLinesOfItsStackTrace) {
    ErrorCollector errors(55, 100);
    // The blank line is skipped and does not use up one of the three places, so a, b and c are
    // kept while d and e are dropped.
    errors.Add(engine::LogLevel::Error, "boom\nat a()\n\nat b()\nat c()\nat d()\nat e()");
    EXPECT_EQ(errors.Text(), "-- boom\n > at a()\n > at b()\n > at c()\n\n");
    EXPECT_EQ(errors.errorsCount(), 1);
}

TEST(ErrorCollectorTest, IgnoresWarningsAndInformation) {
    ErrorCollector errors(55, 100);
    errors.Add(engine::LogLevel::Warning, "careful");
    errors.Add(engine::LogLevel::Info, "fine");
    errors.Add(engine::LogLevel::Debug, "chatter");
    EXPECT_EQ(errors.errorsCount(), 0);
    EXPECT_EQ(errors.Text(), "");
}

TEST(ErrorCollectorTest, CountsTheExtraLinesOfLongLines) {
    ErrorCollector errors(10, 100);
    // With a width of 10, the 25 characters add 25 / 10 = 2 extra lines and the 9 characters add
    // none. The " > " prefix is not measured, or the second line would be 12 long and add one.
    errors.Add(engine::LogLevel::Error, std::string(25, 'm') + "\n" + std::string(9, 's'));
    EXPECT_EQ(errors.additionalLine(), 2);
}

TEST(ErrorCollectorTest, KeepsOnlyTheLastEntries) {
    ErrorCollector errors(10, 3);
    for (int i = 0; i < 5; ++i)
        errors.Add(engine::LogLevel::Error, "e" + std::to_string(i) + "\n" + std::string(20, 'x'));
    // The total counts all five errors, while the text holds the last three, e2 to e4.
    EXPECT_EQ(errors.errorsCount(), 5);
    EXPECT_EQ(errors.KeptCount(), 3u);
    EXPECT_EQ(errors.Text().find("-- e2\n"), 0u);
    // Each entry's 20 characters add 20 / 10 = 2 extra lines, so three kept entries give 6, where
    // all five would give 10.
    EXPECT_EQ(errors.additionalLine(), 6) << "the dropped entries' lines go with them";
}

TEST_F(TestHelperTest, CollectsTheErrorsOfTheLogUpToItsSetting) {
    // Written before the helper is created, so the limit is in place however early the helper
    // reads it.
    Korvi::HiddenMenuSettings::Current().errorEntriesKept = 2;
    TestHelper& helper = Helper();
    for (int i = 0; i < 4; ++i)
        engine::Log::Error("failure " + std::to_string(i));
    engine::Log::Warning("not an error");
    EXPECT_EQ(helper.errorsCount(), 4);
    EXPECT_EQ(helper.errors().KeptCount(), 2u);
    EXPECT_EQ(helper.maxLogLineCount, 110) << "landscape";
}

TEST_F(TestHelperTest, LinesFromAnotherThreadArriveOnTheMainThreadAtTheNextFrame) {
    TestHelper& helper = Helper();
    const std::thread::id main = std::this_thread::get_id();
    std::thread::id seen;
    engine::CurrentLogSink()->Subscribe(
        [&seen](const engine::LogLine&) { seen = std::this_thread::get_id(); });
    engine::LogSink* sink = engine::CurrentLogSink();
    std::thread worker([sink] { sink->Write(engine::LogLevel::Error, "from a worker"); });
    // After the join the line has certainly been written, so the 0 below shows that delivery waits
    // for the frame and not that the worker was slow.
    worker.join();
    EXPECT_EQ(helper.errorsCount(), 0);
    Tick();
    EXPECT_EQ(helper.errorsCount(), 1);
    // A default-constructed id matches no running thread, so equality also proves that the
    // listener was called.
    EXPECT_EQ(seen, main);
}

TEST_F(TestHelperTest, SwitchedOffItStopsListening) {
    TestHelper& helper = Helper();
    helper.SetEnabled(false);
    // An error logged on the main thread is counted without a Tick, as the test of the kept
    // entries shows, so the 0 below cannot come from a line still waiting.
    engine::Log::Error("after");
    Korvi::ADS::Core::AdsInterop::set_isFullscreenAdVisible(true);
    EXPECT_EQ(helper.errorsCount(), 0);
    EXPECT_EQ(helper.interShownCount, 0);
}

}  // namespace
