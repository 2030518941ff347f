#include "framework/audio/ButtonClickSound.h"
#include "framework/audio/Vibration.h"
#include "platform/engine/io/KeyValueStore.h"
#include "platform/engine/system/Platform.h"
#include "tests/framework/audio/AudioTestSupport.h"

namespace {

using Korvi::Vibration;

// Keeps each call as text, so order and arguments are compared in one go; a pattern is recorded by
// its length alone. With fail set, Vibrate throws before recording anything.
class RecordingBridge final : public Vibration::Bridge {
public:
    void Vibrate(std::int64_t ms) override {
        if (fail) throw std::runtime_error("no vibrator");
        calls.push_back("Vibrate " + std::to_string(ms));
    }
    void VibratePattern(std::span<const std::int64_t> pattern) override {
        calls.push_back("VibratePattern " + std::to_string(pattern.size()));
    }
    void Stop() override { calls.push_back("Stop"); }
    std::vector<std::string> calls;
    bool fail = false;
};

class VibrationTest : public audiotest::AudioWorld {
protected:
    // Sets the platform that Vibration acts on, so it has to run before the vibration call it is
    // meant for.
    void On(engine::RuntimePlatform platform) { engine::Platform::Facts().platform = platform; }
};

TEST_F(VibrationTest, WithNothingStoredItIsEnabledAndTheChoiceIsStored) {
    EXPECT_TRUE(Vibration::IsEnabled());
    std::vector<bool> events;
    Vibration::OnVibroEnabled() += [&](bool on) { events.push_back(on); };
    Vibration::SetEnabled(false, true);
    EXPECT_FALSE(Vibration::IsEnabled());
    // The fallback -1 stands for a missing key, so reading 0 proves that the choice was written.
    EXPECT_EQ(engine::Settings::Store().GetInt("vibroEnabled", -1), 0);
    EXPECT_EQ(events, std::vector<bool>{false});
}

TEST_F(VibrationTest, ThePhoneCallsTheNativeClassAndRefusesAnEmptyPatternFirst) {
    On(engine::RuntimePlatform::Android);
    auto bridge = std::make_shared<RecordingBridge>();
    Vibration::SetNativeBridge(bridge);
    Vibration::Vibrate(20);
    const std::int64_t pattern[] = {0, 50, 30, 50};
    Vibration::VibratePattern(pattern);
    // The empty pattern ends in a log error before the bridge is reached, so the recorded calls go
    // from the pattern of 4 straight to Stop.
    Vibration::VibratePattern({});
    Vibration::Cancel();
    EXPECT_EQ(bridge->calls, (std::vector<std::string>{"Vibrate 20", "VibratePattern 4", "Stop"}));
    EXPECT_EQ(log.Count("a vibration pattern can not be empty", engine::LogLevel::Error), 1);
    Vibration::SetEnabled(false, false);
    Vibration::Vibrate(20);
    EXPECT_EQ(bridge->calls.size(), 3u);
}

TEST_F(VibrationTest, AfterTheNativeClassFailsItStaysOffForTheRunWhileTheChoiceIsStored) {
    On(engine::RuntimePlatform::Android);
    auto bridge = std::make_shared<RecordingBridge>();
    bridge->fail = true;
    Vibration::SetNativeBridge(bridge);
    Vibration::Vibrate(20);
    // The exception does not leave Vibrate: it becomes the invalid state and one log line.
    EXPECT_EQ(Vibration::valid_state(), Vibration::code_invalid);
    EXPECT_EQ(log.Count("Vibration: com.rivazaridure.nativevibration.Vibration class not found!",
                        engine::LogLevel::Error),
              1);
    EXPECT_FALSE(Vibration::IsEnabled());
    Vibration::SetEnabled(true, true);
    // Choice and state part here: the store holds 1, while IsEnabled stays false because the
    // bridge has failed.
    EXPECT_EQ(engine::Settings::Store().GetInt("vibroEnabled", -1), 1);
    EXPECT_FALSE(Vibration::IsEnabled());
}

TEST_F(VibrationTest, APhoneWithoutTheNativeClassSaysItIsNotSupported) {
    On(engine::RuntimePlatform::Android);
    Vibration::Vibrate(20);
    // The second call adds no second error, since the first has already switched vibration off.
    Vibration::Vibrate(20);
    EXPECT_EQ(log.Count("Vibration is not supported on this device", engine::LogLevel::Error), 1);
    EXPECT_FALSE(Vibration::IsEnabled());
}

TEST_F(VibrationTest, TheDesktopStandInLogsAndCountsWhileOtherPlatformsStayQuiet) {
    On(engine::RuntimePlatform::Desktop);
    Korvi::ButtonClickSound::Play();
    EXPECT_EQ(Vibration::StandInCalls(), 1);
    EXPECT_EQ(log.Count("Vibration (desktop stand-in): vibrate 20 ms"), 1);
    Vibration::SetEnabled(false, false);
    Vibration::Vibrate(20);
    EXPECT_EQ(Vibration::StandInCalls(), 1);
    for (auto platform : {engine::RuntimePlatform::IPhone, engine::RuntimePlatform::Editor}) {
        On(platform);
        Vibration::SetEnabled(true, false);
        // Cleared after SetEnabled, so that only lines written by Vibrate are looked at.
        log.Clear();
        Vibration::Vibrate(20);
        EXPECT_TRUE(log.lines.empty());
    }
}

}  // namespace
