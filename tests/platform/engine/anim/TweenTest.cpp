/*
 * Runs tweens in a world that is ticked by hand and checks their values, callbacks and lifetime.
 * Track starts a float tween on value_ and notes its start and completion in trace_, while Advance
 * passes time in frames. Starting a tween changes nothing by itself: the world's ticks run it,
 * which leaves room to chain settings onto the handle first. Tests then compare value_, trace_ and
 * the handle's state with worked numbers.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/engine/anim/TweenRunner.h"
#include "platform/engine/anim/Tweens.h"
#include "platform/engine/core/GameObject.h"
#include "platform/engine/core/Time.h"
#include "platform/engine/core/World.h"
#include "platform/engine/system/Log.h"

using engine::Ease;
using engine::GameObject;
using engine::LoopType;
using engine::TweenHandle;
using engine::Tweens;
using engine::Vector3;

namespace {

class TweenTest : public ::testing::Test {
protected:
    TweenTest() : world_({.name = "tweens", .persistentSettings = false}), scope_(world_) {}

    // A float from 0 to 10 over `duration`, recording its callbacks.
    TweenHandle Track(float duration) {
        // The null target ties the tween to no object, so it is not ended by one being destroyed.
        // The getter reads value_ when the tween begins to run and not in this call, so a test may
        // still change the start value afterwards.
        return Tweens::Float(
                   nullptr, [this] { return value_; }, [this](float v) { value_ = v; }, 10.f, duration)
            .OnStart([this] { trace_.push_back("start"); })
            .OnComplete([this] { trace_.push_back("complete"); });
    }

    // Frames of at most a quarter second (the world clamps longer frames).
    void Advance(float seconds) {
        // Advance(0.6) ticks 0.25, 0.25 and about 0.1. The small threshold keeps a rounding
        // remainder from adding one more tiny frame.
        while (seconds > 1e-6f) {
            const float step = std::min(seconds, 0.25f);
            world_.Tick(step);
            seconds -= step;
        }
    }

    engine::World world_;
    engine::WorldScope scope_;
    float value_ = 0.f;
    std::vector<std::string> trace_;
};

TEST_F(TweenTest, ValueFollowsTheEaseAtFixedTimes) {
    struct Case {
        Ease ease;
        float elapsed;
        float expected;
    };
    // Each expected value is the ease at the elapsed fraction times 10: OutQuad at 0.5 is 0.75, so
    // 7.5. OutBack may pass the target on the way, and a tween of 1 s that gets 3 s stays at 10.
    const Case cases[] = {
        {Ease::Linear, 0.25f, 2.5f},  {Ease::Linear, 1.f, 10.f},         {Ease::OutQuad, 0.5f, 7.5f},
        {Ease::InCubic, 0.5f, 1.25f}, {Ease::OutBack, 0.5f, 10.876975f}, {Ease::Linear, 3.f, 10.f},
    };
    for (const Case& c : cases) {
        // The tween takes its start value from value_, so it has to be back at 0 before the next
        // one runs.
        value_ = 0.f;
        TweenHandle h = Track(1.f).SetEase(c.ease);
        Advance(c.elapsed);
        EXPECT_NEAR(value_, c.expected, 1e-3f) << engine::EaseName(c.ease) << " after " << c.elapsed;
        // A case that stopped half way would otherwise keep writing value_ during the next case.
        h.Kill();
    }
}

TEST_F(TweenTest, CompletionNeverRunsInsideTheStartingCallEvenForZeroDuration) {
    // OnUpdate is attached after Track has returned, so finishing inside the starting call would
    // lose it. Even a zero duration therefore waits for a tick.
    TweenHandle h = Track(0.f).OnUpdate([this] { trace_.push_back("update"); });
    EXPECT_TRUE(trace_.empty());
    EXPECT_EQ(value_, 0.f);
    EXPECT_TRUE(h.IsActive());
    world_.Tick(0.f);  // even a frame without time passing finishes it
    // One frame carries the whole life of the tween, and the callbacks still come in this order.
    EXPECT_EQ(trace_, (std::vector<std::string>{"start", "update", "complete"}));
    EXPECT_EQ(value_, 10.f);
    EXPECT_FALSE(h.IsActive());
    EXPECT_TRUE(h.IsComplete());
}

TEST_F(TweenTest, LoopsRestartOrGoBackAndForth) {
    struct Sample {
        float elapsed;  // since the tween began
        float expected;
    };
    struct Case {
        const char* name;
        int loops;
        LoopType type;
        std::vector<Sample> samples;
        bool activeAtEnd;
    };
    // At 1.25 s the second loop is a quarter done: Restart gives 2.5, while Yoyo is on its way
    // back and gives 7.5. At 2.25 s the third Yoyo loop runs forward again, giving 2.5. An even
    // number of Yoyo loops therefore ends at 0 and an odd number at 10.
    const Case cases[] = {
        {"restart x3",
         3,
         LoopType::Restart,
         {{0.5f, 5.f}, {1.25f, 2.5f}, {2.75f, 7.5f}, {3.5f, 10.f}},
         false},
        {"yoyo x2 ends at the start", 2, LoopType::Yoyo, {{0.5f, 5.f}, {1.25f, 7.5f}, {2.5f, 0.f}}, false},
        {"yoyo x3 ends at the end", 3, LoopType::Yoyo, {{1.5f, 5.f}, {2.25f, 2.5f}, {4.f, 10.f}}, false},
        {"endless", -1, LoopType::Restart, {{10.25f, 2.5f}, {100.5f, 5.f}}, true},
    };
    for (const Case& c : cases) {
        value_ = 0.f;
        trace_.clear();
        TweenHandle h = Track(1.f).SetLoops(c.loops, c.type);
        float now = 0.f;
        for (const Sample& s : c.samples) {
            // Sample times count from the start of the tween, so only the difference is advanced;
            // the samples of a case must be in rising order.
            Advance(s.elapsed - now);
            now = s.elapsed;
            EXPECT_NEAR(value_, s.expected, 1e-3f) << c.name << " at " << s.elapsed;
        }
        EXPECT_EQ(h.IsActive(), c.activeAtEnd) << c.name;
        // The start callback has run by now in each case, so trace_ is not empty and back() is
        // valid.
        EXPECT_EQ(trace_.back() == "complete", !c.activeAtEnd) << c.name;
        h.Kill();
    }
}

TEST_F(TweenTest, DelayWaitsAndTheStartValueIsReadWhenItEnds) {
    TweenHandle h = Track(1.f).SetDelay(0.5f);
    world_.Tick(0.25f);
    EXPECT_TRUE(trace_.empty());
    value_ = 4.f;  // moved by someone else during the delay
    world_.Tick(0.25f);
    // The second frame uses up the 0.5 s delay exactly. The tween starts with no time elapsed, so
    // it takes 4 as its start value and leaves it there.
    EXPECT_EQ(trace_, (std::vector<std::string>{"start"}));
    EXPECT_NEAR(value_, 4.f, 1e-4f);
    Advance(0.5f);
    EXPECT_NEAR(value_, 7.f, 1e-4f);  // half way from 4 to 10
    // Elapsed leaves out the delay: 1 s has been ticked, but only 0.5 s counts.
    EXPECT_NEAR(h.Elapsed(), 0.5f, 1e-5f);
}

TEST_F(TweenTest, KillLeavesTheValueOrCompletes) {
    TweenHandle a = Track(1.f);
    Advance(0.5f);
    // A plain Kill freezes the value where it is, here 5, and runs no completion callback.
    a.Kill();
    Advance(0.5f);
    EXPECT_NEAR(value_, 5.f, 1e-4f);
    EXPECT_EQ(trace_, (std::vector<std::string>{"start"}));
    EXPECT_FALSE(a.IsActive());

    trace_.clear();
    value_ = 0.f;
    TweenHandle b = Track(1.f).SetLoops(2, LoopType::Yoyo);
    b.Kill(true);  // before it ever ran: the end of its last loop is the start value
    // The start callback is absent because no frame ever ran this tween; completing it by force
    // does not make up for that.
    EXPECT_EQ(trace_, (std::vector<std::string>{"complete"}));
    EXPECT_EQ(value_, 0.f);
    EXPECT_TRUE(b.IsComplete());
    b.Kill(true);  // a second kill changes nothing
    EXPECT_EQ(trace_.size(), 1u);
}

TEST_F(TweenTest, KillByTargetAndDyingWithTheTarget) {
    GameObject* box = GameObject::Create("box");
    int completions = 0;
    Tweens::LocalMove(box->transform(), {10.f, 0.f, 0.f}, 1.f).OnComplete([&] { ++completions; });
    Tweens::Scale(box->transform(), 2.f, 1.f).OnComplete([&] { ++completions; });
    Advance(0.5f);
    EXPECT_NEAR(box->transform().LocalPosition().x, 5.f, 1e-4f);
    EXPECT_TRUE(Tweens::IsTweening(box->transform()));
    // Kill by target returns how many tweens it ended. Passing true completes them, so both
    // callbacks run and the scale jumps from half way to 2.
    EXPECT_EQ(Tweens::Kill(box->transform(), true), 2);
    EXPECT_EQ(completions, 2);
    EXPECT_NEAR(box->transform().LocalScale().y, 2.f, 1e-5f);

    TweenHandle h =
        Tweens::LocalMove(box->transform(), {0.f, 0.f, 0.f}, 1.f).OnComplete([&] { ++completions; });
    world_.Tick(0.1f);
    engine::Destroy(box);
    EXPECT_FALSE(h.IsActive());  // dead at once, like the target
    // Two seconds outlast the 1 s tween, so an unchanged count shows that destroying the target
    // ended it without completing it.
    Advance(2.f);
    EXPECT_EQ(completions, 2);
    EXPECT_EQ(engine::TweenRunner::Current().ActiveCount(), 0u);
}

TEST_F(TweenTest, UnscaledTweensRunWhileTheGameIsPaused) {
    float scaled = 0.f;
    float unscaled = 0.f;
    // Both tweens run from 0 to 1 in 1 s, so each value equals the seconds its tween has received.
    Tweens::Float(
        nullptr, [&] { return scaled; }, [&](float v) { scaled = v; }, 1.f, 1.f);
    Tweens::Float(
        nullptr, [&] { return unscaled; }, [&](float v) { unscaled = v; }, 1.f, 1.f)
        .SetUnscaledTime();
    // The scale is set after both tweens were started, so it has to be applied frame by frame and
    // not captured at the start.
    engine::Time::SetTimeScale(0.f);
    Advance(0.5f);
    EXPECT_EQ(scaled, 0.f);
    EXPECT_NEAR(unscaled, 0.5f, 1e-5f);
}

TEST_F(TweenTest, CustomCurveShapesTheProgress) {
    // Out and back: the value reaches the end half way and returns to the start.
    Track(1.f).SetEase(
        engine::AnimationCurve({{0.f, 0.f, 0.f, 0.f}, {0.5f, 1.f, 0.f, 0.f}, {1.f, 0.f, 0.f, 0.f}}));
    // The handle returned above was dropped and the tween still runs: a handle does not own its
    // tween.
    Advance(0.5f);
    EXPECT_NEAR(value_, 10.f, 1e-4f);
    Advance(0.5f);
    // The finished tween rests where the curve ends and not at its target: a curve value of 0 maps
    // to 0, although the target is 10.
    EXPECT_NEAR(value_, 0.f, 1e-4f);
}

TEST_F(TweenTest, TweensStartedFromCallbacksWaitForTheNextFrame) {
    float second = 0.f;
    Track(0.f).OnComplete([&] {
        Tweens::Float(
            nullptr, [&] { return second; }, [&](float v) { second = v; }, 1.f, 0.f);
    });
    // The inner tween also has zero duration, so it would finish in this very frame if the runner
    // picked it up at once. Waiting keeps callbacks that start new tweens from chaining endlessly
    // within one frame.
    world_.Tick(0.1f);
    EXPECT_EQ(value_, 10.f);
    EXPECT_EQ(second, 0.f);
    world_.Tick(0.1f);
    EXPECT_EQ(second, 1.f);
}

TEST_F(TweenTest, ACallbackThatThrowsKillsOnlyItsTween) {
    std::vector<std::string> errors;
    const int token = engine::CurrentLogSink()->Subscribe([&](const engine::LogLine& line) {
        if (line.level == engine::LogLevel::Error) errors.push_back(line.text);
    });
    TweenHandle bad = Track(1.f).OnUpdate([] { throw std::runtime_error("boom"); });
    float other = 0.f;
    Tweens::Float(
        nullptr, [&] { return other; }, [&](float v) { other = v; }, 1.f, 1.f);
    // These are two frames of 0.25 s. A single error line shows that the throwing tween was not
    // updated again in the second, while the other tween received both.
    Advance(0.5f);
    // The sink's callback holds a reference to the local errors, so it must be removed before the
    // test returns.
    engine::CurrentLogSink()->Unsubscribe(token);
    EXPECT_FALSE(bad.IsActive());
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("boom"), std::string::npos);
    EXPECT_NEAR(other, 0.5f, 1e-5f);
}

TEST_F(TweenTest, ShakeSwingsWithinItsStrengthAndReturns) {
    auto run = [this](std::uint64_t seed) {
        // The generator is shared through the runner and moves on as shakes use it, so each run
        // seeds it again to repeat the same sequence.
        engine::TweenRunner::Current().ShakeRandom().Seed(seed);
        GameObject* o = GameObject::Create("panel");
        o->transform().SetLocalPosition({100.f, 50.f, 0.f});
        Tweens::ShakePosition(o->transform(), 0.6f, Vector3(2.f, 2.f, 0.f), 10, 90.f, true);
        std::vector<Vector3> path;
        // Six frames of 0.1 s cover the 0.6 s shake, so the last recorded position is the one
        // after it has ended.
        for (int i = 0; i < 6; ++i) {
            world_.Tick(0.1f);
            path.push_back(o->transform().LocalPosition());
        }
        return path;
    };
    const std::vector<Vector3> a = run(7);
    const std::vector<Vector3> b = run(7);
    float largest = 0.f;
    for (std::size_t i = 0; i < a.size(); ++i) {
        EXPECT_EQ(a[i], b[i]) << "same seed, same path";
        // The strength limits each axis separately, with a little slack for rounding around 100.
        // The z strength is 0, so z must not move at all.
        EXPECT_LE(std::fabs(a[i].x - 100.f), 2.f + 1e-4f);
        EXPECT_LE(std::fabs(a[i].y - 50.f), 2.f + 1e-4f);
        EXPECT_EQ(a[i].z, 0.f);
        largest = std::max(largest, std::fabs(a[i].x - 100.f) + std::fabs(a[i].y - 50.f));
    }
    // A shake that never moved would pass all the limits above, so some visible swing is required
    // too.
    EXPECT_GT(largest, 0.1f);
    // The comparison is exact: the object must come back to where it was, or repeated shakes would
    // let it drift.
    EXPECT_EQ(a.back(), Vector3(100.f, 50.f, 0.f));
}

}  // namespace
