#include "tests/platform/aikit/character/CharacterScene.h"

namespace aikit_test {
namespace {

struct SightCase {
    const char* name;
    Vector3 target;  // feet of the target; the watcher stands at the origin facing +Z
    bool wall;       // a wall across z = 5
    bool visor;      // a collider of the watcher's own right in front of its eyes
    bool seen;
};

class SightTable : public CharacterScene, public testing::WithParamInterface<SightCase> {};

TEST_P(SightTable, ConeRangeAndOcclusion) {
    const SightCase& c = GetParam();
    Bot watcher = MakeBot({0, 0, 0});
    if (c.visor) {
        GameObject* visor = Box("visor", {0, 1.6f, 0.6f}, {0.6f, 0.4f, 0.1f});
        visor->transform().SetParent(&watcher.root->transform(), true);
    }
    if (c.wall) Box("wall", {0, 1.5f, 5}, {6, 3, 0.3f});
    Actor& target = Target("target", c.target);
    Step();
    const Vector3 chest = c.target + Vector3{0, 1.2f, 0};
    EXPECT_EQ(watcher.sight->CanSee(chest, &target.gameObject()), c.seen);
}

INSTANTIATE_TEST_SUITE_P(
    Table, SightTable,
    testing::Values(SightCase{"Ahead", {0, 0, 10}, false, false, true},
                    SightCase{"Behind", {0, 0, -10}, false, false, false},
                    SightCase{"BeyondRange", {0, 0, 45}, false, false, false},
                    SightCase{"InsideTheCone", {7, 0, 7}, false, false, true},          // 45 degrees off
                    SightCase{"OutsideTheCone", {9.4f, 0, 3.4f}, false, false, false},  // 70 degrees off
                    SightCase{"BehindAWall", {0, 0, 10}, true, false, false},
                    SightCase{"OwnCollidersDoNotBlock", {0, 0, 10}, false, true, true}),
    [](const testing::TestParamInfo<SightCase>& info) { return std::string(info.param.name); });

struct HearingCase {
    const char* name;
    float radius;  // of the shot, 10 m behind the bot
    bool ownShot;  // the bot made the sound itself
    bool turns;
};

class HearingTable : public CharacterScene, public testing::WithParamInterface<HearingCase> {};

TEST_P(HearingTable, AHeardShotTurnsAnIdleBot) {
    const HearingCase& c = GetParam();
    Bot bot = MakeBot({0, 0, 0});
    GameObject* other = GameObject::Create("shooter");
    Step();
    // The bot's own gun reports its shots with the gun's object; the bot's root is what counts.
    Hearing::ReportShot({0, 1, -10}, c.radius, c.ownShot ? &bot.gun->gameObject() : other);
    StepSeconds(1);
    const float facing = Vector3::Dot(bot.root->transform().Forward(), Vector3::Back());
    EXPECT_EQ(facing > 0.99f, c.turns) << "forward . back = " << facing;
    EXPECT_EQ(bot.brain->State() == BrainState::Investigate, c.turns);
}

INSTANTIATE_TEST_SUITE_P(Table, HearingTable,
                         testing::Values(HearingCase{"WithinTheRadius", 30, false, true},
                                         HearingCase{"OutOfEarshot", 5, false, false},
                                         HearingCase{"ItsOwnShot", 30, true, false}),
                         [](const testing::TestParamInfo<HearingCase>& info) {
                             return std::string(info.param.name);
                         });

TEST_F(CharacterScene, ADisabledEarHearsNothing) {
    Bot bot = MakeBot({0, 0, 0});
    int heard = 0;
    bot.hearing->Heard.Add([&](const ShotNoise&) { ++heard; });
    Step();
    Hearing::ReportShot({0, 1, 3}, 10, nullptr);
    bot.hearing->SetEnabled(false);
    Hearing::ReportShot({0, 1, 3}, 10, nullptr);
    EXPECT_EQ(heard, 1);
}

}  // namespace
}  // namespace aikit_test
