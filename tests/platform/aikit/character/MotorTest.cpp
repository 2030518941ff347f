/*
 * Checks that the Motor carries out movement and fire orders and that dying cancels them for good.
 * Orders go in through its methods, frames are stepped, and the results are read from its flags,
 * its events, the actor and the gun's shot count.
 */
#include "tests/platform/aikit/character/CharacterScene.h"

namespace aikit_test {
namespace {

TEST_F(CharacterScene, MotorWalksToItsDestinationAndFiresOneShotPerInput) {
    Bot bot = MakeBot({0, 0, 0});
    CountShots(bot);
    bot.motor->MoveTo({0, 0, 7});
    Step();
    EXPECT_TRUE(bot.motor->IsMoving());
    StepSeconds(3);
    EXPECT_FALSE(bot.motor->IsMoving());
    EXPECT_NEAR(bot.root->transform().Position().z, 7.f, bot.motor->settings.stoppingDistance + 0.01f);

    bot.motor->SetFireInput(true);
    Step(3);
    // One input gives one shot: it is used up by firing, not held over the three frames.
    EXPECT_EQ(bot.shots, 1);
}

TEST_F(CharacterScene, DeathStopsMovementAndFire) {
    Bot bot = MakeBot({0, 0, 0});
    CountShots(bot);
    int dying = 0, requests = 0, actorDied = 0;
    bot.motor->Dying.Add([&] { ++dying; });
    bot.motor->FireRequested.Add([&] { ++requests; });
    bot.actor->Died.Add([&] { ++actorDied; });
    bot.motor->MoveTo({0, 0, 20});
    bot.motor->SetCrouched(true);
    Step(10);
    const Vector3 where = bot.root->transform().Position();
    ASSERT_GT(where.z, 0.f);

    // No frame runs between this and Die, so the pending shot must be cancelled.
    bot.motor->SetFireInput(true);
    bot.motor->Die();
    // Dying again must not raise the events a second time.
    bot.motor->Die();
    bot.motor->RequestFire();
    bot.motor->SetFireInput(true);
    bot.motor->MoveTo({0, 0, -20});
    Step(50);

    EXPECT_TRUE(bot.motor->IsDead());
    EXPECT_FALSE(bot.motor->IsMoving());
    EXPECT_FALSE(bot.motor->IsCrouched());
    EXPECT_FALSE(bot.motor->FireInput());
    // The bot neither coasts on nor obeys the order given after its death.
    EXPECT_EQ(bot.root->transform().Position(), where);
    EXPECT_EQ(bot.shots, 0);
    EXPECT_EQ(requests, 0);
    EXPECT_EQ(dying, 1);
    EXPECT_EQ(actorDied, 1);
    EXPECT_FALSE(bot.actor->IsAlive());
}

// A networked game clears fireLocally and sets the input from its own call.
TEST_F(CharacterScene, FireRequestsReachTheGunOnlyThroughTheInputWhenNotLocal) {
    Bot bot = MakeBot({0, 0, 0});
    CountShots(bot);
    bot.motor->fireLocally = false;
    int requests = 0;
    bot.motor->FireRequested.Add([&] { ++requests; });
    bot.motor->RequestFire();
    Step(3);
    // The request is still announced once, though no shot follows until the input is set.
    EXPECT_EQ(requests, 1);
    EXPECT_EQ(bot.shots, 0);
    bot.motor->SetFireInput(true);
    Step();
    EXPECT_EQ(bot.shots, 1);
}

}  // namespace
}  // namespace aikit_test
