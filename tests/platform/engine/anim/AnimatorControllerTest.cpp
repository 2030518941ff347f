// The animation controller: clips read from their resource form and sampled, the state machine
// driven by an Animator's parameters (which state a set of values leads to, exit times, cross-fade
// timing, triggers consumed once), and a rig posed through its layers.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/engine/anim/AnimatedRig.h"
#include "platform/engine/anim/AnimationClip.h"
#include "platform/engine/anim/Animator.h"
#include "platform/engine/anim/AnimatorController.h"
#include "platform/engine/core/GameObject.h"
#include "platform/engine/core/Transform.h"
#include "platform/engine/core/World.h"

namespace engine {
namespace {

// Checks animation from clip data up to the pose on a bone. Clips are parsed from JSON text by the
// helper here, which fails the running test and returns null if the text is refused. The state
// machine tests share a fixture with one animated object: a test sets parameters on the Animator,
// steps the rig, and then reads the current state's name or the angle of a bone. A parameter set
// before a step takes effect in that step. Most clips hold a constant angle, so an expected angle
// depends on the state and the fade and not on the playback time.
std::shared_ptr<const AnimationClip> Clip(const char* json, const char* name = "clip") {
    std::string error;
    auto clip = AnimationClip::FromJson(nlohmann::json::parse(json), name, &error);
    EXPECT_TRUE(clip) << error;
    return clip ? std::make_shared<const AnimationClip>(*clip) : nullptr;
}

// The X angle (degrees) a rotation about X turns by.
float Pitch(const Quaternion& q) {
    // A turn by angle a about X has x = sin(a/2) and w = cos(a/2), so twice the arctangent gives a
    // back. For 90 degrees both are about 0.707, atan2 gives 45 degrees, and doubling restores 90.
    // The result means nothing for a turn about another axis.
    return 2.f * std::atan2(q.x, q.w) * 180.f / 3.14159265f;
}

TEST(AnimationClipTest, KeysInterpolateWrapWhenLoopingAndHoldTheLastKeyOtherwise) {
    // A key is the time followed by three numbers, which are angles in degrees for a rotation. The
    // rotation keys are out of order on purpose, and loop is left out, so looping is the default.
    auto loop =
        Clip(R"({"length": 1, "bones": {"Arm": {"rotation": [[0.5, 90, 0, 0], [0, 0, 0, 0], [1, 0, 0, 0]],
                                                      "position": [[0, 0, 0, 0], [1, 0, 1, 0]]}}})");
    ASSERT_TRUE(loop);
    // The track belongs to the clip, so the clip must outlive this reference.
    const BoneTrack& arm = *loop->Track("Arm");
    EXPECT_FLOAT_EQ(arm.rotation.front().time, 0.f) << "keys are sorted on load";
    struct Case {
        float time, pitch, y;
    };
    // The time 1.25 wraps to 0.25 in a clip of length 1. That is halfway between the keys at 0 and
    // 0.5, hence 45 degrees, and a quarter of the way along the position track.
    const Case cases[] = {{0.f, 0.f, 0.f}, {0.25f, 45.f, 0.25f}, {0.5f, 90.f, 0.5f}, {1.25f, 45.f, 0.25f}};
    for (const Case& c : cases) {
        const BoneSample s = loop->Sample(arm, c.time);
        EXPECT_NEAR(Pitch(s.rotation), c.pitch, 0.1f) << c.time;
        EXPECT_NEAR(s.offset.y, c.y, 1e-4f) << c.time;
    }
    auto once = Clip(
        R"({"length": 1, "loop": false, "bones": {"Arm": {"rotation": [[0, 0, 0, 0], [1, 80, 0, 0]]}}})");
    // Five seconds is far past the end of this one-second clip. Without looping the last key's 80
    // degrees hold.
    EXPECT_NEAR(Pitch(once->Sample(*once->Track("Arm"), 5.f).rotation), 80.f, 0.1f);
    EXPECT_EQ(once->Track("Leg"), nullptr);
}

TEST(AnimationClipTest, MalformedClipsAreRefusedWithTheReason) {
    // Each text breaks one rule: the root is no object, the length is zero, the bones are missing,
    // a track has an unknown name, a key is too short, a time is negative, or a time is a string.
    const char* cases[] = {
        R"([])",
        R"({"length": 0, "bones": {}})",
        R"({"length": 1})",
        R"({"length": 1, "bones": {"Arm": {"spin": []}}})",
        R"({"length": 1, "bones": {"Arm": {"rotation": [[0, 1, 2]]}}})",
        R"({"length": 1, "bones": {"Arm": {"rotation": [[-1, 0, 0, 0]]}}})",
        R"({"length": 1, "bones": {"Arm": {"rotation": [["0", 0, 0, 0]]}}})",
    };
    for (const char* json : cases) {
        std::string error;
        EXPECT_FALSE(AnimationClip::FromJson(nlohmann::json::parse(json), "bad", &error)) << json;
        EXPECT_FALSE(error.empty()) << json;
    }
}

TEST(AnimatorControllerTest, UnknownStatesAndOperatorsAreRefused) {
    // In order: no layers, no states, an unknown default, an unknown target, an unknown source, a
    // duplicate state name, an unknown operator, and an exception that names an unknown state.
    const char* cases[] = {
        R"({"layers": []})",
        R"({"layers": [{"states": []}]})",
        R"({"layers": [{"states": [{"name": "a"}], "default": "b"}]})",
        R"({"layers": [{"states": [{"name": "a"}], "transitions": [{"from": "*", "to": "b"}]}]})",
        R"({"layers": [{"states": [{"name": "a"}], "transitions": [{"from": "c", "to": "a"}]}]})",
        R"({"layers": [{"states": [{"name": "a"}, {"name": "a"}]}]})",
        R"({"layers": [{"states": [{"name": "a"}], "transitions": [{"to": "a", "when": [["x", "~"]]}]}]})",
        R"({"layers": [{"states": [{"name": "a"}], "transitions": [{"to": "a", "except": ["z"]}]}]})",
    };
    for (const char* json : cases) {
        std::string error;
        EXPECT_FALSE(AnimatorController::FromJson(nlohmann::json::parse(json), &error)) << json;
        EXPECT_FALSE(error.empty()) << json;
    }
}

// A locomotion machine like a character's: ground states chosen by speed and crouching, a death
// that plays once into lying, a hit trigger, and an upper-body layer for the arm.
class StateMachineTest : public ::testing::Test {
protected:
    StateMachineTest() : world_({.name = "anim", .persistentSettings = false}), scope_(world_) {
        GameObject* root = GameObject::Create("hero");
        animator = &root->AddComponent<Animator>();
        animator->AddParameter("speed", AnimatorParameterType::Float);
        animator->AddParameter("crouching", AnimatorParameterType::Bool);
        animator->AddParameter("death", AnimatorParameterType::Bool);
        animator->AddParameter("aiming", AnimatorParameterType::Bool);
        animator->AddParameter("weapon", AnimatorParameterType::Int);
        animator->AddParameter("hit", AnimatorParameterType::Trigger);
        arm = &GameObject::Create("Arm")->transform();
        arm->SetParent(&root->transform(), false);
        leg = &GameObject::Create("Leg")->transform();
        leg->SetParent(&root->transform(), false);

        // Idle, crouch, lying and flinch all share this clip, so the tests tell these states apart
        // by name and not by pose.
        auto still = Clip(
            R"({"length": 1, "bones": {"Arm": {"rotation": [[0, 0, 0, 0]]}, "Leg": {"rotation": [[0, 0, 0, 0]]}}})");
        // One key per bone gives a constant pose: 10 degrees for the arm and 40 for the leg. The
        // expected angles below are built from these two numbers.
        auto stride = Clip(
            R"({"length": 1, "bones": {"Arm": {"rotation": [[0, 10, 0, 0]]}, "Leg": {"rotation": [[0, 40, 0, 0]]}}})");
        // Half a second without looping, and no track for the arm.
        auto fallOver = Clip(
            R"({"length": 0.5, "loop": false, "bones": {"Leg": {"rotation": [[0, 0, 0, 0], [0.5, 90, 0, 0]]}}})");
        auto aim = Clip(R"({"length": 1, "bones": {"Arm": {"rotation": [[0, -80, 0, 0]]}}})");
        AnimatorController c;
        AnimatorLayerDef base;
        base.name = "Base";
        // The order matters because the transitions name states by index: idle 0, walk 1, crouch
        // 2, death 3, lying 4, flinch 5. Inserting a state in the middle means renumbering them.
        base.states = {{"idle", still},     {"walk", stride}, {"crouch", still},
                       {"death", fallOver}, {"lying", still}, {"flinch", still}};
        auto when = [](std::string p, AnimatorConditionMode m, float v = 0.f) {
            return AnimatorCondition{p, m, v};
        };
        using M = AnimatorConditionMode;
        // Death, lying and flinch. The hit, crouch, walk and idle transitions must not start from
        // these states.
        const std::vector<int> down = {3, 4, 5};
        // Each row holds the source (-1 for any state), the target, the excluded sources, the
        // conditions, the exit time (-1 for none) and the fade in seconds. Death stands first:
        // with speed 1 and death set, the walk row matches from idle too, and death has to win.
        // Lying is excluded from the death row because the flag stays true and would otherwise
        // start the fall again.
        base.transitions = {
            {-1, 3, {4}, {when("death", M::IsTrue)}, -1.f, 0.f},
            {3, 4, {}, {}, 1.f, 0.f},
            {-1, 5, down, {when("hit", M::TriggerSet)}, -1.f, 0.f},
            {5, 0, {}, {}, 1.f, 0.f},
            {-1, 2, down, {when("crouching", M::IsTrue)}, -1.f, 0.f},
            {-1, 1, down, {when("crouching", M::IsFalse), when("speed", M::Greater, 0.5f)}, -1.f, 0.2f},
            {-1, 0, down, {when("crouching", M::IsFalse), when("speed", M::Less, 0.5f)}, -1.f, 0.2f},
        };
        AnimatorLayerDef upper;
        upper.name = "Upper";
        upper.bones = {"Arm"};
        // The free state has no clip, so while it is active the arm keeps the pose of the base
        // layer.
        upper.states = {{"free", nullptr}, {"aim", aim}};
        // Entering aim takes both the aiming flag and weapon 1, but leaving it depends on the flag
        // alone. Switching weapons while aiming does not end the aim.
        upper.transitions = {
            {-1, 1, {}, {when("aiming", M::IsTrue), when("weapon", M::Equals, 1.f)}, -1.f, 0.1f},
            {-1, 0, {}, {when("aiming", M::IsFalse)}, -1.f, 0.1f}};
        // The tests address layers by this order, base as 0 and upper as 1. The upper layer's arm
        // pose wins over the base layer's.
        c.layers = {base, upper};
        rig = &root->AddComponent<AnimatedRig>();
        rig->SetController(std::make_shared<const AnimatorController>(std::move(c)));
    }

    std::string Base() const { return std::string(rig->StateMachine().CurrentState(0)); }
    std::string Upper() const { return std::string(rig->StateMachine().CurrentState(1)); }
    // At the default 0.05 s, a 0.2 s fade takes 4 frames, a 0.1 s fade 2 frames and the
    // half-second fall 10 frames.
    void Step(float dt = 0.05f, int frames = 1) {
        for (int i = 0; i < frames; ++i)
            rig->Evaluate(dt);
    }

    // The world must be declared before its scope, so that it is built first and destroyed last.
    // The pointers below are never deleted by the fixture.
    World world_;
    WorldScope scope_;
    Animator* animator = nullptr;
    AnimatedRig* rig = nullptr;
    Transform* arm = nullptr;
    Transform* leg = nullptr;
};

TEST_F(StateMachineTest, ParametersPickTheState) {
    struct Case {
        float speed;
        bool crouching, death;
        const char* state;
    };
    const Case cases[] = {
        {0.f, false, false, "idle"},  {1.f, false, false, "walk"},  {1.f, true, false, "crouch"},
        {0.f, true, false, "crouch"}, {0.2f, false, false, "idle"}, {1.f, false, true, "death"},
    };
    for (const Case& c : cases) {
        // Starting again from idle keeps the cases independent; otherwise the state reached by one
        // case would be the source of the next.
        rig->StateMachine().Play(0, "idle");
        animator->SetFloat("speed", c.speed);
        animator->SetBool("crouching", c.crouching);
        animator->SetBool("death", c.death);
        Step();
        // One step is enough even for walk with its 0.2 s fade, because the current state is the
        // target as soon as the transition fires.
        EXPECT_EQ(Base(), c.state) << c.speed << " " << c.crouching << " " << c.death;
    }
}

TEST_F(StateMachineTest, DeathPlaysOnceIntoLyingAndStaysDown) {
    animator->SetFloat("speed", 1.f);
    Step();
    animator->SetBool("death", true);
    // Two frames put the fall at about 0.1 s of its 0.5 s, well before the exit to lying.
    Step(0.05f, 2);
    EXPECT_EQ(Base(), "death");
    Step(0.05f, 10);  // the half-second fall, then its exit
    EXPECT_EQ(Base(), "lying");
    // Nothing gets a dead body up: moving, crouching, a hit.
    animator->SetBool("crouching", true);
    animator->SetTrigger("hit");
    Step(0.05f, 20);
    EXPECT_EQ(Base(), "lying");
    // The fall ended with the leg at 90 degrees, so a reading of 0 shows that the lying clip has
    // taken over the bone.
    EXPECT_NEAR(Pitch(leg->LocalRotation()), 0.f, 0.1f) << "the lying clip's pose";
}

TEST_F(StateMachineTest, CrossFadeBlendsOverItsDurationThenEnds) {
    // With speed at 0 this step settles the machine in idle, so the fade measured below starts
    // from a leg at 0 degrees.
    Step();
    ASSERT_EQ(Base(), "idle");
    animator->SetFloat("speed", 1.f);
    Step();  // fires with a 0.2 s fade and advances 0.05 s of it
    // A reference to the live playback, so the later check of previous sees the state after the
    // further steps.
    const AnimatorLayerPlayback& base = rig->StateMachine().Layers()[0];
    EXPECT_EQ(Base(), "walk");
    EXPECT_NEAR(base.Blend(), 0.25f, 1e-5f);
    EXPECT_NEAR(Pitch(leg->LocalRotation()), 10.f, 0.2f) << "a quarter of the way from 0 to 40 degrees";
    Step(0.05f, 2);
    // Three of the four fade frames are done: 0.15 / 0.2 is 0.75, and 0.75 of 40 degrees is 30.
    EXPECT_NEAR(Pitch(leg->LocalRotation()), 30.f, 0.2f);
    Step();
    EXPECT_EQ(base.previous, -1) << "the fade is over";
    EXPECT_NEAR(Pitch(leg->LocalRotation()), 40.f, 0.1f);
}

TEST_F(StateMachineTest, TriggerIsConsumedByTheTransitionItFiresAndOnlyOnce) {
    Step();
    animator->SetTrigger("hit");
    Step();
    EXPECT_EQ(Base(), "flinch");
    EXPECT_FALSE(animator->IsTriggerSet("hit"));
    // The flinch clip lasts 1 s and 22 frames cover 1.1 s, enough to play it out and return to
    // idle. A trigger still set would start a second flinch from there.
    Step(0.05f, 22);
    EXPECT_EQ(Base(), "idle") << "one trigger, one flinch";
    // A trigger no transition can take stays set until one can.
    animator->SetBool("death", true);
    // 14 frames make 0.7 s, which covers the half-second fall and leaves the machine in lying
    // before the hit arrives.
    Step(0.05f, 14);
    animator->SetTrigger("hit");
    Step(0.05f, 3);
    EXPECT_EQ(Base(), "lying");
    EXPECT_TRUE(animator->IsTriggerSet("hit"));
}

TEST_F(StateMachineTest, UpperBodyLayerPosesOnlyItsBonesAndLeavesThemWhenItHasNoClip) {
    animator->SetFloat("speed", 1.f);
    // Half a second, so the 0.2 s fade into walk is over and the arm shows the walk clip alone.
    Step(0.05f, 10);
    EXPECT_NEAR(Pitch(arm->LocalRotation()), 10.f, 0.1f) << "the walk's arm";
    animator->SetBool("aiming", true);
    animator->SetInteger("weapon", 2);
    Step(0.05f, 4);
    EXPECT_EQ(Upper(), "free") << "the aim state wants weapon 1";
    animator->SetInteger("weapon", 1);
    // 0.2 s is twice the upper layer's fade, so the arm has fully reached the aim pose.
    Step(0.05f, 4);
    EXPECT_EQ(Upper(), "aim");
    EXPECT_NEAR(Pitch(arm->LocalRotation()), -80.f, 0.1f);
    EXPECT_NEAR(Pitch(leg->LocalRotation()), 40.f, 0.1f) << "the legs keep walking";
    animator->SetBool("aiming", false);
    Step(0.05f);  // half of the 0.1 s fade back to the walk's arm
    // Halfway between the aim's -80 degrees and the walk's 10 is -35. The layer fades towards the
    // pose below it, not towards zero.
    EXPECT_NEAR(Pitch(arm->LocalRotation()), -35.f, 0.5f);
    Step(0.05f, 2);
    EXPECT_NEAR(Pitch(arm->LocalRotation()), 10.f, 0.1f);
}

TEST_F(StateMachineTest, RestPoseAndBoneOffsetsComposeWithTheClips) {
    arm->SetLocalPosition({0.3f, 1.4f, 0.f});
    // The arm was moved after the rig was set up, so the rig has to take up the new rest position.
    // No clip here has a position track, and the height of 1.4 must survive the steps.
    rig->Rebind();
    rig->SetBoneOffset("Arm", Quaternion::Euler(5.f, 0.f, 0.f));
    animator->SetFloat("speed", 1.f);
    Step(0.05f, 10);
    // The offset of 5 degrees is added to the walk clip's 10 instead of replacing it.
    EXPECT_NEAR(Pitch(arm->LocalRotation()), 15.f, 0.1f);
    EXPECT_NEAR(arm->LocalPosition().y, 1.4f, 1e-5f);
    EXPECT_EQ(rig->BoundBones(), (std::vector<std::string>{"Arm", "Leg"}));
}

}  // namespace
}  // namespace engine
