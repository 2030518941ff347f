/*
 * Checks the easing functions and the keyed animation curve as plain functions of time, without a
 * world or fixture. Eases are first compared with worked numbers, then each is put through its end
 * points, input outside 0 to 1, NaN and a round trip through its name. Curves are sampled on,
 * between and beyond their keys.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/engine/anim/AnimationCurve.h"
#include "platform/engine/anim/Easing.h"

using engine::AnimationCurve;
using engine::Ease;
using engine::EaseValue;

namespace {

struct EaseCase {
    Ease ease;
    float t;
    float expected;
};

TEST(Easing, ValuesAtFixedTimes) {
    // The InOut forms join two half-size copies: InOutQuad is 2 * 0.25² = 0.125 at 0.25 and 1 - 2
    // * 0.25² = 0.875 at 0.75. An In form mirrors its Out form, so InBounce at 0.5 is 1 - 0.765625
    // = 0.234375.
    const EaseCase cases[] = {
        {Ease::Linear, 0.3f, 0.3f},
        {Ease::InQuad, 0.5f, 0.25f},
        {Ease::OutQuad, 0.5f, 0.75f},
        {Ease::InOutQuad, 0.25f, 0.125f},
        {Ease::InOutQuad, 0.75f, 0.875f},
        {Ease::InCubic, 0.5f, 0.125f},
        {Ease::OutCubic, 0.5f, 0.875f},
        {Ease::InOutCubic, 0.25f, 0.0625f},
        {Ease::InSine, 0.5f, 1.f - std::sqrt(0.5f)},
        {Ease::OutSine, 0.5f, std::sqrt(0.5f)},
        {Ease::InOutSine, 0.5f, 0.5f},
        {Ease::InBack, 0.5f, -0.0876975f},  // dips below the start
        {Ease::OutBack, 0.5f, 1.0876975f},  // passes the end
        {Ease::InOutBack, 0.5f, 0.5f},
        {Ease::InElastic, 0.5f, -0.015625f},
        {Ease::OutElastic, 0.5f, 1.015625f},
        {Ease::InOutElastic, 0.5f, 0.5f},
        {Ease::OutBounce, 0.5f, 0.765625f},
        {Ease::InBounce, 0.5f, 0.234375f},
        {Ease::InOutBounce, 0.5f, 0.5f},
    };
    for (const EaseCase& c : cases) {
        EXPECT_NEAR(EaseValue(c.ease, c.t), c.expected, 1e-4f) << engine::EaseName(c.ease) << " at " << c.t;
    }
}

TEST(Easing, EveryEaseStartsAtZeroAndEndsAtOneAndClampsItsInput) {
    // The cast relies on the enumerators running from 0 without gaps and InOutBounce being last;
    // an ease added after it would not be covered.
    for (int i = 0; i <= static_cast<int>(Ease::InOutBounce); ++i) {
        const Ease ease = static_cast<Ease>(i);
        // The ends are compared exactly, so that an eased value lands on its target with no
        // rounding error.
        EXPECT_EQ(EaseValue(ease, 0.f), 0.f) << engine::EaseName(ease);
        EXPECT_EQ(EaseValue(ease, 1.f), 1.f) << engine::EaseName(ease);
        EXPECT_EQ(EaseValue(ease, -3.f), 0.f) << engine::EaseName(ease);
        EXPECT_EQ(EaseValue(ease, 7.f), 1.f) << engine::EaseName(ease);
        // NaN fails every ordered comparison, so it needs a defined result of its own, which is 0.
        EXPECT_EQ(EaseValue(ease, std::nanf("")), 0.f) << engine::EaseName(ease);
        Ease parsed = Ease::Linear;
        ASSERT_TRUE(engine::ParseEase(engine::EaseName(ease), parsed));
        EXPECT_EQ(parsed, ease);
    }
    Ease out = Ease::InQuad;
    // Names match without regard to case but must match whole: OutBackwards begins with a valid
    // name and is still refused.
    EXPECT_TRUE(engine::ParseEase("outback", out));
    EXPECT_EQ(out, Ease::OutBack);
    EXPECT_FALSE(engine::ParseEase("OutBackwards", out));
}

TEST(AnimationCurve, HermiteSegmentsAndHeldEnds) {
    const AnimationCurve line = AnimationCurve::Linear(0.f, 0.f, 2.f, 10.f);
    EXPECT_NEAR(line.Evaluate(0.5f), 2.5f, 1e-5f);
    EXPECT_NEAR(line.Evaluate(1.f), 5.f, 1e-5f);

    const AnimationCurve s = AnimationCurve::EaseInOut(0.f, 0.f, 1.f, 1.f);
    EXPECT_NEAR(s.Evaluate(0.5f), 0.5f, 1e-5f);
    // With flat tangents the curve is 3t² - 2t³, so 0.1 gives 0.028 and 0.9 gives 0.972.
    EXPECT_LT(s.Evaluate(0.1f), 0.1f);  // flat start
    EXPECT_GT(s.Evaluate(0.9f), 0.9f);  // flat end

    // Keys given out of order are sorted; outside the keys the end values hold.
    const AnimationCurve hump({{1.f, 0.f}, {0.f, 0.f}, {0.5f, 1.f}});
    EXPECT_NEAR(hump.Evaluate(0.5f), 1.f, 1e-5f);
    EXPECT_EQ(hump.Evaluate(-1.f), 0.f);
    EXPECT_EQ(hump.Evaluate(5.f), 0.f);
    // A curve without keys has no end value to hold and evaluates to 0.
    EXPECT_EQ(AnimationCurve().Evaluate(0.3f), 0.f);

    AnimationCurve refused;
    // A NaN time has no place in the sorted order, so the key is refused with -1 and the curve is
    // left as it was.
    EXPECT_EQ(refused.AddKey({std::nanf(""), 1.f}), -1);
    EXPECT_TRUE(refused.Empty());
}

}  // namespace
