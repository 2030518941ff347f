/*
 * Drives a bot's FighterBrain through a headless world and checks what it decides: closing in,
 * cover, firing, switching targets, flinching and dying. A test builds the bot and plain target
 * characters, runs a frame, then hands the brain a threat directly or through a hit on the bot's
 * health. It steps fixed frames and reads the outcome from the brain's state and threat list, the
 * motor, AiFire's request count and the gun's events. The targets have no brain and stay put, so
 * changes in distance come from the bot.
 */
#include <vector>

#include "platform/engine/physics/RaycastHit.h"
#include "tests/platform/aikit/character/CharacterScene.h"

namespace aikit_test {
namespace {

struct RangeCase {
    const char* name;
    float distance;  // of the threat, straight ahead
    bool closesIn;
};

class ThreatRange : public CharacterScene, public testing::WithParamInterface<RangeCase> {};

TEST_P(ThreatRange, ClosesInOnlyWhenOutOfRange) {
    const RangeCase& c = GetParam();
    Bot bot = MakeBot({0, 0, 0});
    Actor& threat = Target("threat", {0, 0, c.distance});
    Step();
    bot.brain->SetCurrentThreat(&threat, threat.transform().Position(), Time::TimeSinceLevelLoad());
    Step(2);
    // Two frames are enough for the choice. With closesIn false, any state other than Approach
    // passes.
    EXPECT_EQ(bot.brain->State() == BrainState::Approach, c.closesIn) << ToString(bot.brain->State());
    StepSeconds(2);
    // The threat stands still, so this is the ground the bot gained: from 24 m, a gain above 5 m
    // means it ended nearer than 19 m.
    const float gained =
        c.distance - FlatDistance(bot.root->transform().Position(), threat.transform().Position());
    if (c.closesIn) {
        EXPECT_GT(gained, 5.f);
    } else {
        EXPECT_LT(gained, 1.f);
    }
}

INSTANTIATE_TEST_SUITE_P(Table, ThreatRange,
                         testing::Values(RangeCase{"FarAway", 50, true},
                                         RangeCase{"JustOutOfRange", 24, true},
                                         RangeCase{"InRange", 12, false}),
                         [](const testing::TestParamInfo<RangeCase>& info) {
                             return std::string(info.param.name);
                         });

TEST_F(CharacterScene, TakesCoverBehindABoxAwayFromTheThreat) {
    Ground();
    Bot bot = MakeBot({0, 0, 0});
    bot.brain->settings.fireTime = 100;  // stay put once in cover
    // The crate spans z 5.25 to 6.75 and is 1.2 m high, so it hides a crouched bot but not a
    // standing one's upper body.
    GameObject* crate = Box("crate", {2, 0.6f, 6}, {1.5f, 1.2f, 1.5f});
    Actor& threat = Target("threat", {0, 0, 15});
    std::vector<BrainState> states;
    // Subscribed before the first frame, so the list holds the transitions from the start and can
    // be checked by index below.
    bot.brain->StateChanged.Add([&](BrainState s) { states.push_back(s); });
    Step();
    bot.brain->SetCurrentThreat(&threat, threat.transform().Position(), Time::TimeSinceLevelLoad());
    StepSeconds(5);

    ASSERT_TRUE(bot.brain->CoverSpot().has_value());
    const Vector3 spot = *bot.brain->CoverSpot();
    EXPECT_TRUE(bot.motor->IsInCover());
    EXPECT_LT(FlatDistance(bot.root->transform().Position(), spot), 0.3f);
    // Behind the crate: further from the threat than the crate, and close to it.
    EXPECT_GT(FlatDistance(spot, threat.transform().Position()),
              FlatDistance(crate->transform().Position(), threat.transform().Position()));
    // The crate reaches 0.75 m from its centre along each axis, so 2 m rules out a spot that
    // merely lies somewhere on the far side.
    EXPECT_LT(FlatDistance(spot, crate->transform().Position()), 2.f);
    // The threat's view of the bot's crouched chest runs into the crate.
    RaycastHit hit;
    // The line starts inside the threat's own capsule, so the result relies on a linecast passing
    // over a collider it begins in. For a bot at z 4.5 the line has dropped to about 0.79 m at the
    // crate's far face, well under its 1.2 m top.
    ASSERT_TRUE(
        Physics::Linecast({0, 1.5f, 15}, bot.root->transform().Position() + Vector3{0, 0.6f, 0}, hit));
    EXPECT_EQ(hit.collider->gameObject().Name(), "crate");
    // Guards the indexing below; later transitions are allowed, only the first three are fixed.
    ASSERT_GE(states.size(), 3u);
    EXPECT_EQ(states[0], BrainState::Approach);
    EXPECT_EQ(states[1], BrainState::TakeCover);
    EXPECT_EQ(states[2], BrainState::Aim);
}

TEST_F(CharacterScene, FiresOnlyWithLineOfSight) {
    Ground();
    Bot bot = MakeBot({0, 0, 0});
    CountShots(bot);
    bot.brain->settings.lostSightTime = 100;  // keep fighting from behind the wall
    GameObject* wall = Box("wall", {0, 1.5f, 5}, {10, 3, 0.3f});
    Actor& threat = Target("threat", {0, 0, 10});
    Step();
    bot.brain->SetCurrentThreat(&threat, threat.transform().Position(), Time::TimeSinceLevelLoad());
    StepSeconds(4);
    EXPECT_EQ(bot.shots, 0);
    // Zero requests as well as zero shots shows that the fire control held back, not that the gun
    // refused.
    EXPECT_EQ(bot.fire->ShotsRequested(), 0);

    // The threat is not handed over again: the brain must still remember it after four seconds
    // without sight, which the long lostSightTime allows.
    Destroy(wall);
    StepSeconds(4);
    EXPECT_GT(bot.shots, 0);
    // Each request became exactly one shot, so none was lost between AiFire and the gun.
    EXPECT_EQ(bot.shots, bot.fire->ShotsRequested());
}

// Where each shot of a bot's first three seconds of fighting ends, in a world of its own.
std::vector<Vector3> ShotEnds(std::uint64_t seed) {
    // A fixture built by hand inside a function: the using lines open its protected helpers, and
    // TestBody is defined only because testing::Test leaves it pure virtual. The scene dies on
    // return, so two calls never share a world.
    struct Scene : CharacterScene {
        using CharacterScene::MakeBot;
        using CharacterScene::Step;
        using CharacterScene::StepSeconds;
        using CharacterScene::Target;
        void TestBody() override {}
    } scene;
    Bot bot = scene.MakeBot({0, 0, 0});
    // Set before the first frame, so no decision is made with another seed.
    bot.brain->SetSeed(seed);
    Actor& threat = scene.Target("threat", {0, 0, 12});
    std::vector<Vector3> ends;
    bot.gun->TrailWanted.Add([&](const Vector3&, const Vector3& to) { ends.push_back(to); });
    scene.Step();
    bot.brain->SetCurrentThreat(&threat, threat.transform().Position(), 0.0);
    scene.StepSeconds(3);
    return ends;
}

TEST(FighterBrainSeed, SameSeedSameShots) {
    const std::vector<Vector3> a = ShotEnds(7);
    // Without this, two empty lists would pass as the same shots.
    ASSERT_GT(a.size(), 2u);
    EXPECT_EQ(a, ShotEnds(7));
    // Shows that the seed really reaches the shots; the equality above would also hold if it were
    // ignored.
    EXPECT_NE(a, ShotEnds(8));
}

struct LossCase {
    const char* name;
    bool destroy;  // destroy the threat's object, else mark its actor dead
};

class LosingTheThreat : public CharacterScene, public testing::WithParamInterface<LossCase> {};

TEST_P(LosingTheThreat, RetargetsTheNextThreat) {
    Bot bot = MakeBot({0, 0, 0});
    Actor& first = Target("first", {0, 0, 10});
    Actor& second = Target("second", {4, 0, 10});
    // Lets the test see whether the first actor still exists without touching the reference, which
    // dangles once the object is destroyed.
    Ref<Actor> firstHandle(first);
    Step();
    // The second threat is only known, not current; it is what the brain can fall back on when the
    // first is lost.
    bot.brain->AddThreat(&second, second.transform().Position(), 0.0);
    bot.brain->SetCurrentThreat(&first, first.transform().Position(), 0.5);
    ASSERT_EQ(bot.brain->CurrentThreat()->actor.Get(), &first);
    Step(10);

    if (GetParam().destroy)
        Destroy(&first.gameObject());
    else
        first.SetAlive(false);
    // One frame must be enough to notice either kind of loss and pick the next threat.
    Step();
    if (GetParam().destroy) {
        EXPECT_FALSE(firstHandle);
    }
    ASSERT_NE(bot.brain->CurrentThreat(), nullptr);
    EXPECT_EQ(bot.brain->CurrentThreat()->actor.Get(), &second);
    // The lost threat leaves the list too, rather than just ceasing to be the current one.
    EXPECT_EQ(bot.brain->Threats().size(), 1u);

    // With the last threat gone the brain has to fall back to Idle and release the trigger.
    Destroy(&second.gameObject());
    Step();
    EXPECT_EQ(bot.brain->CurrentThreat(), nullptr);
    EXPECT_EQ(bot.brain->State(), BrainState::Idle);
    EXPECT_FALSE(bot.fire->WantsToFire());
}

INSTANTIATE_TEST_SUITE_P(Table, LosingTheThreat,
                         testing::Values(LossCase{"Destroyed", true}, LossCase{"Died", false}),
                         [](const testing::TestParamInfo<LossCase>& info) {
                             return std::string(info.param.name);
                         });

TEST_F(CharacterScene, AHitMakesItFlinchThenSeekCoverFromTheShooter) {
    Ground();
    Bot bot = MakeBot({0, 0, 0});
    Box("crate", {0, 0.6f, -3}, {1.5f, 1.2f, 0.5f});
    // Behind the bot, which faces +Z, with the crate between them.
    Actor& shooter = Target("shooter", {0, 0, -12});
    Step();
    ASSERT_EQ(bot.brain->State(), BrainState::Idle);
    // The brain reacts inside this call: the checks below run before another frame. The last field
    // names the shooter, which is how the brain learns whom to fight.
    bot.health->OnHit(HitInfo{10.f, {0, 1, 0}, {0, 0, 1}, &shooter.gameObject()});
    EXPECT_EQ(bot.brain->State(), BrainState::Flinch);
    EXPECT_FLOAT_EQ(bot.health->Health(), 90.f);
    ASSERT_NE(bot.brain->CurrentThreat(), nullptr);
    EXPECT_EQ(bot.brain->CurrentThreat()->actor.Get(), &shooter);
    // StepSeconds rounds to whole frames, so the extra 0.05 s lands two or three frames past the
    // end of the flinch.
    StepSeconds(bot.brain->settings.flinchTime + 0.05f);
    EXPECT_EQ(bot.brain->State(), BrainState::TakeCover);
    ASSERT_TRUE(bot.brain->CoverSpot().has_value());
    // On the bot's side of the crate, away from the shooter.
    EXPECT_GT(bot.brain->CoverSpot()->z, -3.f);
    EXPECT_LT(bot.brain->CoverSpot()->z, -1.5f);
}

TEST_F(CharacterScene, ADeadBotStopsThinking) {
    Bot bot = MakeBot({0, 0, 0});
    Actor& threat = Target("threat", {0, 0, 10});
    Step();
    bot.brain->SetCurrentThreat(&threat, threat.transform().Position(), 0.0);
    StepSeconds(1);
    // The threat is still alive and 10 m ahead, so only the bot's own death can explain why it
    // stops.
    bot.health->TakeDamage(500);
    Step();
    EXPECT_EQ(bot.brain->State(), BrainState::Dead);
    EXPECT_FALSE(bot.fire->WantsToFire());
    EXPECT_FALSE(bot.motor->IsMoving());
}

}  // namespace
}  // namespace aikit_test
