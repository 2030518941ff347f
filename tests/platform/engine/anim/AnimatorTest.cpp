/*
 * Checks how an Animator keeps its named parameters and works out its frame delta. The fixture
 * opens a world, gives one object an Animator with a float, a bool, an int and a trigger
 * parameter, and gathers the warnings logged from then on. Tests call the animator directly and
 * tick the world only where a passing frame matters. Misuse shows up as a warning in the gathered
 * list and not as an exception.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/engine/anim/Animator.h"
#include "platform/engine/core/GameObject.h"
#include "platform/engine/core/Time.h"
#include "platform/engine/core/World.h"
#include "platform/engine/system/Log.h"

using engine::Animator;
using engine::AnimatorParameterType;

namespace {

class AnimatorTest : public ::testing::Test {
protected:
    // GameObject::Create and CurrentLogSink take no world argument, so the scope has to be open
    // before the body runs. Members are initialised in declaration order, which is why world_
    // stands before scope_.
    AnimatorTest() : world_({.name = "animator", .persistentSettings = false}), scope_(world_) {
        animator_ = &engine::GameObject::Create("hero")->AddComponent<Animator>();
        animator_->AddParameter("Speed", AnimatorParameterType::Float);
        animator_->AddParameter("Grounded", AnimatorParameterType::Bool, 1.f);
        animator_->AddParameter("Weapon", AnimatorParameterType::Int, 2.f);
        animator_->AddParameter("Show", AnimatorParameterType::Trigger);
        token_ = engine::CurrentLogSink()->Subscribe([this](const engine::LogLine& line) {
            if (line.level == engine::LogLevel::Warning) warnings_.push_back(line.text);
        });
    }
    // The subscribed lambda captures this and writes to warnings_, so it is removed here, while
    // the members still exist.
    ~AnimatorTest() override { engine::CurrentLogSink()->Unsubscribe(token_); }

    engine::World world_;
    engine::WorldScope scope_;
    Animator* animator_ = nullptr;
    std::vector<std::string> warnings_;
    int token_ = 0;
};

TEST_F(AnimatorTest, DampedFloatApproachesTheTargetWithoutPassingIt) {
    // A critically damped spring with smoothing time T covers 1 - (1 + wt)e^(-wt) of the way in t
    // seconds, w = 2 / T.
    auto spring = [](float damp, float seconds) {
        // With damp 0.1 and 0.05 s, wt is 2 / 0.1 * 0.05 = 1, so the spring has covered 1 - 2/e,
        // about 0.264.
        const float wt = 2.f / damp * seconds;
        return 1.f - (1.f + wt) * std::exp(-wt);
    };
    struct Case {
        float damp;
        int frames;  // of 1/60 s toward 1
        float atLeast;
        float atMost;
    };
    // The 0.03 on either side allows for stepping in frames. Only the ratio of time to damp
    // counts: 0.1 s at damp 0.1 and 0.5 s at damp 0.5 both give wt = 2, about 0.594.
    const Case cases[] = {
        {0.f, 1, 1.f, 1.f},  // no damping: set at once
        {0.1f, 3, spring(0.1f, 0.05f) - 0.03f, spring(0.1f, 0.05f) + 0.03f},
        {0.1f, 6, spring(0.1f, 0.1f) - 0.03f, spring(0.1f, 0.1f) + 0.03f},
        {0.5f, 30, spring(0.5f, 0.5f) - 0.03f, spring(0.5f, 0.5f) + 0.03f},
        {0.1f, 120, 0.999f, 1.f},  // twenty smoothing times: there
    };
    for (const Case& c : cases) {
        // The undamped write puts the value back to 0, since the animator is shared by the cases.
        animator_->SetFloat("Speed", 0.f);
        float previous = 0.f;
        for (int i = 0; i < c.frames; ++i) {
            animator_->SetFloat("Speed", 1.f, c.damp, 1.f / 60.f);
            const float now = animator_->GetFloat("Speed");
            EXPECT_GE(now, previous) << "damp " << c.damp << " frame " << i;
            EXPECT_LE(now, 1.f);
            previous = now;
        }
        EXPECT_GE(previous, c.atLeast) << "damp " << c.damp;
        EXPECT_LE(previous, c.atMost) << "damp " << c.damp;
    }
    EXPECT_TRUE(warnings_.empty());
}

TEST_F(AnimatorTest, ParametersReadBackAndTriggersStayUntilConsumed) {
    EXPECT_TRUE(animator_->GetBool("Grounded"));
    EXPECT_EQ(animator_->GetInteger("Weapon"), 2);
    animator_->SetBool("Grounded", false);
    animator_->SetInteger("Weapon", 5);
    EXPECT_FALSE(animator_->GetBool("Grounded"));
    EXPECT_EQ(animator_->GetInteger("Weapon"), 5);

    animator_->SetTrigger("Show");
    // A frame passes with nobody consuming the trigger, so it must still be set. ConsumeTrigger
    // then returns true once and clears it.
    world_.Tick(0.02f);
    EXPECT_TRUE(animator_->IsTriggerSet("Show"));
    EXPECT_TRUE(animator_->ConsumeTrigger("Show"));
    EXPECT_FALSE(animator_->ConsumeTrigger("Show"));
    animator_->SetTrigger("Show");
    animator_->ResetTrigger("Show");
    EXPECT_FALSE(animator_->IsTriggerSet("Show"));

    // Parameters are listed in the order they were added, so index 1 is the second one.
    ASSERT_EQ(animator_->Parameters().size(), 4u);
    EXPECT_EQ(animator_->Parameters()[1].name, "Grounded");
    EXPECT_TRUE(warnings_.empty());
}

TEST_F(AnimatorTest, UnknownNamesAndWrongTypesWarnAndChangeNothing) {
    // One warning each: an unknown name, a bool written to a float, and an unknown trigger. Speed
    // stays 0, so true is not converted to 1.
    animator_->SetFloat("Sped", 3.f);
    animator_->SetBool("Speed", true);
    animator_->SetTrigger("Hide");
    EXPECT_EQ(animator_->GetFloat("Speed"), 0.f);
    ASSERT_EQ(warnings_.size(), 3u);
    EXPECT_NE(warnings_[0].find("no such parameter"), std::string::npos);
    EXPECT_NE(warnings_[1].find("is a float parameter"), std::string::npos);
}

TEST_F(AnimatorTest, FrameDeltaFollowsTheUpdateMode) {
    engine::Time::SetTimeScale(0.f);
    world_.Tick(0.1f);
    // The default mode follows the time scale, so a scale of 0 gives no delta.
    EXPECT_EQ(animator_->FrameDelta(), 0.f);
    animator_->updateMode = engine::AnimatorUpdateMode::UnscaledTime;
    animator_->speed = 2.f;
    // No second tick is needed, because mode and speed are read at the call: 0.1 s unscaled times
    // speed 2 is 0.2.
    EXPECT_NEAR(animator_->FrameDelta(), 0.2f, 1e-6f);
}

}  // namespace
