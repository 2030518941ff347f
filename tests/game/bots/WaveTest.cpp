// The wave banner and the countdown, on a plain world.

#include <gtest/gtest.h>

#include "game/bots/WaveCanvas.h"
#include "game/bots/WaveTimer.h"
#include "platform/engine/core/GameObject.h"
#include "platform/engine/core/Transform.h"
#include "platform/engine/core/World.h"
#include "platform/engine/ui/Text.h"

namespace game::bots_test {
namespace {

// Builds a banner canvas, its two text fields and its timer by hand in an otherwise empty world,
// and wires them together as the tests need them. The canvas writes to the texts and reads the
// timer, while the tests move time on with Seconds and look at the results. The counter is raised
// by the canvas's event, so it tells how often the banner has reported that it is done.
class WaveTest : public testing::Test {
protected:
    WaveTest() {
        engine::GameObject* root = engine::GameObject::Create("WaveCanvas");
        canvas = &root->AddComponent<bots::WaveCanvas>();
        wave = &engine::GameObject::Create("Wave")->AddComponent<engine::Text>();
        time = &engine::GameObject::Create("Time")->AddComponent<engine::Text>();
        timer = &root->AddComponent<bots::WaveTimer>();
        canvas->_waveText = wave;
        canvas->_timeText = time;
        canvas->InitTimer(timer);
        canvas->OnShowedWaveText.Add([this] { ++shown; });
    }
    void Seconds(double s) {
        // Adding a half rounds to the nearest whole step: 1.4 / 0.02 may come out just under 70,
        // and plain truncation would then lose a step.
        for (int i = 0; i < static_cast<int>(s / 0.02 + 0.5); ++i)
            world.Tick(0.02f);
    }
    engine::World world{{.name = "wave", .persistentSettings = false}};
    engine::WorldScope scope{world};
    bots::WaveCanvas* canvas = nullptr;
    engine::Text* wave = nullptr;
    engine::Text* time = nullptr;
    bots::WaveTimer* timer = nullptr;
    int shown = 0;
};

TEST_F(WaveTest, TheBannerShowsTheWaveForTwoAndAHalfSecondsThenSaysSo) {
    canvas->ShowWaveText(3);
    Seconds(0.5);
    EXPECT_EQ(wave->GetText(), "WAVE 3");
    EXPECT_TRUE(wave->gameObject().ActiveSelf());
    // Half a second in, the banner is at its largest; by one second it has shrunk back to normal
    // size.
    EXPECT_NEAR(wave->transform().LocalScale().x, 1.1f, 0.03f);
    Seconds(0.5);
    EXPECT_NEAR(wave->transform().LocalScale().x, 1.f, 0.03f);
    // This brings the total to 2.4 s, just before the end. The next 0.2 s crosses the 2.5 s mark,
    // where the event fires once and the banner is hidden.
    Seconds(1.4);
    EXPECT_EQ(shown, 0);
    EXPECT_TRUE(wave->gameObject().ActiveSelf());
    Seconds(0.2);
    EXPECT_EQ(shown, 1);
    EXPECT_FALSE(wave->gameObject().ActiveSelf());
    EXPECT_EQ(wave->transform().LocalScale().x, 0.f);
}

TEST_F(WaveTest, TheCountdownShowsWholeSecondsAndRunsPastZero) {
    timer->SetDefaultTime(2.6f);
    // Sets the running flag, despite a name that reads like a question.
    timer->IsStartTime(true);
    canvas->StartShowedTime();
    world.Tick(0.02f);
    // About 2.58 s remain after one step, and the text rounds up to 3.
    EXPECT_EQ(time->GetText(), "3");
    Seconds(3.0);
    // After 3.02 s in total about -0.42 s is left: the timer itself goes below zero while the text
    // stays at 0.
    EXPECT_LT(timer->CurrentTimeLeft, 0.f);
    EXPECT_EQ(time->GetText(), "0");
    timer->IsStartTime(false);
    const float stopped = timer->CurrentTimeLeft;
    Seconds(0.5);
    EXPECT_EQ(timer->CurrentTimeLeft, stopped);
    // A direct call still takes time off while the timer is stopped; the flag only holds back the
    // advance made by the world's steps.
    timer->UpdateTimer();
    EXPECT_LT(timer->CurrentTimeLeft, stopped);
    canvas->StopShowedTime();
    EXPECT_FALSE(time->gameObject().ActiveSelf());
}

}  // namespace
}  // namespace game::bots_test
