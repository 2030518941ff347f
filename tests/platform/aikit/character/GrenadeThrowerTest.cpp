// The bot's grenade hand: the launch speed that lands a throw on its point, a real throw landing
// there, when a request is agreed (range, pace, a dead motor, nothing to throw), the request alone
// when the game throws on every copy itself, and the brain throwing at a threat in range.

#include <cmath>
#include <optional>

#include "platform/aikit/character/Grenade.h"
#include "platform/aikit/character/GrenadeThrower.h"
#include "platform/engine/physics/Rigidbody.h"
#include "platform/engine/physics/SphereCollider.h"
#include "tests/platform/aikit/character/CharacterScene.h"

namespace aikit_test {
namespace {

// Used both for the formula and for the simulated world, so the computed speed and the real flight
// agree.
const Vector3 kGravity{0.f, -9.81f, 0.f};

struct LaunchCase {
    const char* name;
    Vector3 from;
    Vector3 to;
    // Degrees above the horizontal.
    float angle;
    Vector3 gravity;
    bool reaches;
};

// The rows without a solution each break one condition. At 40 degrees the straight line of the
// throw is only about 8.4 m up after 10 m, so 3 m is reachable and 20 m is not. A target straight
// below has no horizontal distance to cover, and without gravity or with a level throw the path
// never comes back down to the target's height.
const LaunchCase kLaunches[] = {
    {"flat10at45", {0, 1.6f, 0}, {0, 1.6f, 10}, 45.f, kGravity, true},
    {"down20at40", {0, 1.6f, 0}, {14, 0, 14}, 40.f, kGravity, true},
    {"upThreeMetres", {0, 0, 0}, {10, 3, 0}, 40.f, kGravity, true},
    {"tooHighForTheAngle", {0, 0, 0}, {10, 20, 0}, 40.f, kGravity, false},
    {"straightDown", {0, 5, 0}, {0, 0, 0}, 40.f, kGravity, false},
    {"noGravity", {0, 0, 0}, {10, 0, 0}, 40.f, Vector3::Zero(), false},
    {"flatAngle", {0, 0, 0}, {10, 0, 0}, 0.f, kGravity, false},
};

TEST(GrenadeThrowerTest, LaunchVelocityLandsOnThePointInClosedForm) {
    for (const LaunchCase& c : kLaunches) {
        SCOPED_TRACE(c.name);
        const std::optional<Vector3> v = GrenadeThrower::LaunchVelocity(c.from, c.to, c.angle, c.gravity);
        ASSERT_EQ(v.has_value(), c.reaches);
        if (!v) continue;
        const Vector3 flat{v->x, 0, v->z};
        // The solver may choose only the speed; the launch angle must come back as given.
        EXPECT_NEAR(std::atan2(v->y, flat.Magnitude()) * 180.f / 3.14159265f, c.angle, 1e-2f);
        // Where the body is when it has covered the horizontal distance.
        const Vector3 d = c.to - c.from;
        // Horizontal speed is constant in flight, so distance over speed gives the time of
        // arrival. For the 10 m row at 45 degrees that is 10 / 7.0, about 1.43 s, when the 10 m of
        // rise and 10 m of fall cancel out.
        const float t = Vector3{d.x, 0, d.z}.Magnitude() / flat.Magnitude();
        const Vector3 at = c.from + *v * t + c.gravity * (0.5f * t * t);
        EXPECT_NEAR((at - c.to).Magnitude(), 0.f, 1e-3f);
    }
    // On flat ground at 45 degrees the speed is sqrt(g d).
    const auto v = GrenadeThrower::LaunchVelocity({0, 0, 0}, {10, 0, 0}, 45.f, kGravity);
    ASSERT_TRUE(v);
    // Here sqrt(9.81 * 10), about 9.9 m/s.
    EXPECT_NEAR(v->Magnitude(), std::sqrt(9.81f * 10.f), 1e-3f);
}

class ThrowerScene : public CharacterScene {
protected:
    // The base class has already built its world and made it current by now, so the gravity
    // applies to that world.
    ThrowerScene() { Physics::SetGravity(kGravity); }

    // A hand on a bot of its own, throwing 0.1 m balls that burst at their first contact.
    GrenadeThrower& Hand(Bot& bot) {
        GrenadeThrower& hand = bot.root->AddComponent<GrenadeThrower>();
        // The hand calls this for each ball it throws; without it, it has nothing to throw and
        // refuses.
        hand.makeGrenade = [this] {
            GameObject* g = GameObject::Create("grenade");
            g->AddComponent<Rigidbody>().SetMass(0.4f);
            g->AddComponent<SphereCollider>().SetRadius(0.1f);
            Grenade& grenade = g->AddComponent<Grenade>();
            grenade.settings.explodeOnImpact = true;
            // Far longer than a flight, so the ball bursts on contact and burstAt is where it
            // landed.
            grenade.settings.fuseTime = 10.f;
            grenade.Exploded.Add([this](const Vector3& at) { burstAt = at; });
            return g;
        };
        return hand;
    }

    std::optional<Vector3> burstAt;
};

TEST_F(ThrowerScene, AThrowLandsWhereItWasAimed) {
    Ground();
    Bot bot = MakeBot({0, 0, 0});
    // With the brain off, only the test's own calls move the bot or make it throw.
    bot.brain->SetEnabled(false);
    GrenadeThrower& hand = Hand(bot);
    Step();
    const Vector3 target{4, 0, 12};
    ASSERT_NE(hand.ThrowAt(target), nullptr);
    StepSeconds(3);
    ASSERT_TRUE(burstAt.has_value());
    // Much looser than the closed-form check: this ball flies in fixed steps and bursts when its
    // surface, not its centre, touches something.
    EXPECT_LT(FlatDistance(*burstAt, target), 1.f) << burstAt->x << ", " << burstAt->z;
}

TEST_F(ThrowerScene, ARequestIsAgreedInRangeAtTheThrowersPaceAndNeverWhenDead) {
    Ground();
    Bot bot = MakeBot({0, 0, 0});
    bot.brain->SetEnabled(false);
    GrenadeThrower& hand = Hand(bot);
    hand.settings.cooldown = 4.f;
    Step();
    struct Request {
        const char* name;
        Vector3 target;
        float waitBefore;  // seconds stepped before the request
        bool agreed;
    };
    // The rows run in order on one hand, so each wait counts from the rows before. The refusals at
    // 3 m and 30 m do not start the cooldown, since the next request is agreed at once. The one
    // refused after 2 s does not restart it either: 2.5 s later, 4.5 s after the throw, the hand
    // agrees again. The last row waits 5 s, so only its bad target can be the reason for refusal.
    const Request requests[] = {
        {"tooNear", {0, 0, 3}, 0.f, false},
        {"tooFar", {0, 0, 30}, 0.f, false},
        {"inRange", {0, 0, 12}, 0.f, true},
        {"tooSoon", {0, 0, 12}, 2.f, false},
        {"afterTheCooldown", {0, 0, 12}, 2.5f, true},
        {"notANumber", {std::nanf(""), 0, 12}, 5.f, false},
    };
    int thrown = 0;
    for (const Request& r : requests) {
        SCOPED_TRACE(r.name);
        StepSeconds(r.waitBefore);
        EXPECT_EQ(hand.RequestThrowAt(r.target), r.agreed);
        thrown += r.agreed ? 1 : 0;
        EXPECT_EQ(hand.Throws(), thrown);
    }
    // Outlasts the cooldown, so the refusal below comes from the dead motor.
    StepSeconds(5);
    bot.motor->Die();
    EXPECT_FALSE(hand.RequestThrowAt({0, 0, 12}));
}

TEST_F(ThrowerScene, WithoutLocalThrowsARequestIsOnlyAnnounced) {
    Ground();
    Bot bot = MakeBot({0, 0, 0});
    bot.brain->SetEnabled(false);
    GrenadeThrower& hand = Hand(bot);
    hand.settings.throwLocally = false;
    Step();
    int announced = 0;
    hand.ThrowRequested.Add([&](const Vector3& at) {
        ++announced;
        EXPECT_NEAR(at.z, 12.f, 1e-4f);
    });
    // The request is still agreed and announced with its target; only the throw itself is left to
    // the listener.
    EXPECT_TRUE(hand.RequestThrowAt({0, 0, 12}));
    EXPECT_EQ(announced, 1);
    EXPECT_EQ(hand.Throws(), 0);
    StepSeconds(1);
    EXPECT_FALSE(burstAt.has_value());

    // This hand has no makeGrenade. The target is 12 m ahead, a distance agreed elsewhere, so the
    // refusal is due to the missing grenade.
    GrenadeThrower& empty = MakeBot({20, 0, 0}).root->AddComponent<GrenadeThrower>();
    EXPECT_FALSE(empty.RequestThrowAt({20, 0, 12}));
    EXPECT_EQ(empty.ThrowAt({20, 0, 12}), nullptr);
}

TEST_F(ThrowerScene, TheBrainThrowsAtAThreatInRangeAndNotAtOneTooNear) {
    struct Case {
        const char* name;
        float distance;
        bool throws;
    };
    for (const Case& c : {Case{"inRange", 12.f, true}, Case{"tooNear", 3.f, false}}) {
        SCOPED_TRACE(c.name);
        // Each case gets a fresh world, made current over the fixture's by the scope below. It
        // must be ticked directly, because Step would advance the fixture's world instead, and its
        // gravity must be set anew.
        World local{{.name = "thrower", .persistentSettings = false}};
        WorldScope inLocal(local);
        Physics::SetGravity(kGravity);
        Ground();
        Bot bot = MakeBot({0, 0, 0});
        GrenadeThrower& hand = Hand(bot);
        Actor& threat = Target("threat", {0, 0, c.distance});
        for (int i = 0; i < 2; ++i)
            local.Tick(kDt);
        bot.brain->SetCurrentThreat(&threat, threat.transform().Position(), Time::TimeSinceLevelLoad());
        // Three seconds of fighting.
        for (int i = 0; i < 150; ++i)
            local.Tick(kDt);
        // Only whether it threw matters; how often is left open.
        EXPECT_EQ(hand.Throws() > 0, c.throws) << hand.Throws();
    }
}

}  // namespace
}  // namespace aikit_test
