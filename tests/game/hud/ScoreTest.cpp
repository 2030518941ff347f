// Kills, deaths and the scoreboard over the room service: several peers in one room, kill
// messages sent the way the victim's owner sends them, and the counts every peer then sees.

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "game/common/PlayerProperties.h"
#include "game/match/ScoreManager.h"
#include "game/ui/GuiManager.h"
#include "platform/engine/core/GameObject.h"
#include "platform/engine/core/Transform.h"
#include "platform/engine/input/Input.h"
#include "platform/engine/ui/Text.h"
#include "platform/net/view/NetworkView.h"
#include "tests/game/match/MatchHarness.h"

namespace game {
namespace {

using harness::Match;

// Kills of every peer's local player as the given world sees them, by nickname order of `peers`.
std::vector<int> KillsSeenBy(engine::World& w, const std::vector<engine::World*>& peers) {
    std::vector<int> kills;
    for (engine::World* p : peers) {
        const std::int32_t actor = harness::Actor(*p);
        kills.push_back(Match::In(w, [actor] { return PlayerProperties::GetKills(actor); }));
    }
    return kills;
}

// Sends "KillMessage" from `sender` as the victim's owner does.
void SendKill(engine::World& sender, const std::string& killer, const std::string& killed) {
    Match::In(sender, [&] {
        ScoreManager* scores = ScoreManager::Instance();
        ASSERT_NE(scores, nullptr);
        auto* view = scores->GetComponent<net::NetworkView>();
        ASSERT_NE(view, nullptr);
        view->Rpc("KillMessage", net::msg::RpcTarget::All, killer, killed);
    });
}

class ScoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        alice = &match.Join("Alice", true);
        bob = &match.Join("Bob", false);
        twin1 = &match.Join("Twin", false);
        twin2 = &match.Join("Twin", false);
        peers = {alice, bob, twin1, twin2};
        match.Settle();
        for (engine::World* w : peers) {
            Match::In(*w, [this, w] {
                ScoreManager::Instance()->OnNeedUpdateStatistic.Add([this, w] { ++statistics[w]; });
            });
        }
    }
    // Waits until every peer sees `expected` kills (in peers order).
    bool EveryPeerSees(const std::vector<int>& expected) {
        return match.RunUntil(
            [&] {
                for (engine::World* w : peers)
                    if (KillsSeenBy(*w, peers) != expected) return false;
                return true;
            },
            300);
    }

    Match match;
    engine::World* alice = nullptr;
    engine::World* bob = nullptr;
    engine::World* twin1 = nullptr;
    engine::World* twin2 = nullptr;
    std::vector<engine::World*> peers;
    std::map<engine::World*, int> statistics;
};

TEST_F(ScoreTest, KillTable) {
    struct Case {
        const char* what;
        std::size_t sender;  // index in peers of the victim's peer
        const char* killer;
        const char* killed;
        std::vector<int> kills;  // Alice, Bob, Twin, Twin afterwards
        bool counted;            // the statistics event ran on every peer
    };
    const Case cases[] = {
        {"unique killer", 1, "Alice", "Bob", {1, 0, 0, 0}, true},
        {"duplicate nickname", 0, "Twin", "Alice", {1, 0, 1, 1}, true},
        {"absent killer", 1, "Ghost", "Bob", {1, 0, 1, 1}, true},
        {"killer is the killed", 1, "Bob", "Bob", {1, 1, 1, 1}, true},
        {"forged: sender is not the killed", 0, "Alice", "Bob", {1, 1, 1, 1}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::map<engine::World*, int> before = statistics;
        SendKill(*peers[c.sender], c.killer, c.killed);
        match.Settle(30);
        EXPECT_TRUE(EveryPeerSees(c.kills));
        for (engine::World* w : peers)
            EXPECT_EQ(statistics[w] - before[w], c.counted ? 1 : 0);
    }
}

// Deaths by explosions report the killer "Explosion": a peer that took that name anyway (a
// modified client) is never credited with them.
TEST(ScoreExplosionTest, TheExplosionKillerCreditsNobodyEvenAPlayerOfThatName) {
    Match match;
    engine::World& bob = match.Join("Bob", true);
    engine::World& impostor = match.Join("Explosion", false);
    match.Settle();
    SendKill(bob, "Explosion", "Bob");
    match.Settle(30);
    const std::vector<engine::World*> peers = {&bob, &impostor};
    for (engine::World* w : peers)
        EXPECT_EQ(KillsSeenBy(*w, peers), (std::vector<int>{0, 0}));
}

TEST_F(ScoreTest, ScoreboardOrdersByKillsThenDeathsAndRebuildsOneRowPerPlayer) {
    // Alice 4/0, Bob 5/3, Twin 5/2, Twin 5/2: the twins keep their room order.
    const int scores[][2] = {{4, 0}, {5, 3}, {5, 2}, {5, 2}};
    for (std::size_t i = 0; i < peers.size(); ++i) {
        Match::In(*peers[i], [&] {
            const std::int32_t me = net::NetworkClient::Current().LocalActor();
            PlayerProperties::SetKills(me, scores[i][0]);
            PlayerProperties::SetDeaths(me, scores[i][1]);
        });
    }
    ASSERT_TRUE(match.RunUntil(
        [&] {
            return KillsSeenBy(*alice, peers) == std::vector<int>{4, 5, 5, 5};
        },
        300));
    match.Settle(20);

    const std::int32_t twinA = harness::Actor(*twin1);
    const std::int32_t twinB = harness::Actor(*twin2);
    Match::In(*alice, [&] {
        const std::vector<ScoreLine> lines = ScoreManager::OrderedScores();
        ASSERT_EQ(lines.size(), 4u);
        EXPECT_EQ(lines[0].actor, twinA);
        EXPECT_EQ(lines[1].actor, twinB);
        EXPECT_EQ(lines[2].nickname, "Bob");
        EXPECT_EQ(lines[3].nickname, "Alice");
    });

    // The "Score" button opens the board; opening it twice more leaves one row per player.
    auto press = [&] {
        Match::In(*alice, [] { engine::Input::Button("Score").Pressed(); });
        match.Step();
        Match::In(*alice, [] { engine::Input::Button("Score").Released(); });
        match.Step();
    };
    press();
    Match::In(*alice, [] {
        GuiManager* gui = GuiManager::Instance();
        ASSERT_NE(gui, nullptr);
        EXPECT_TRUE(gui->players_list->ActiveSelf());
        ScoreManager::Instance()->GetScorePlayers();
    });
    press();
    Match::In(*alice, [] { EXPECT_FALSE(GuiManager::Instance()->players_list->ActiveSelf()); });
    press();
    match.Step();
    Match::In(*alice, [] {
        GuiManager* gui = GuiManager::Instance();
        ASSERT_TRUE(gui->players_list->ActiveSelf());
        std::vector<std::vector<std::string>> rows;
        engine::Transform& root = gui->players_list_root->transform();
        for (int i = 0; i < root.ChildCount(); ++i) {
            std::vector<engine::Text*> texts;
            root.GetChild(i)->gameObject().GetComponentsInChildren(texts, true);
            ASSERT_GE(texts.size(), 3u);
            rows.push_back({texts[0]->GetText(), texts[1]->GetText(), texts[2]->GetText()});
        }
        const std::vector<std::vector<std::string>> expected = {
            {"Twin", "5", "2"}, {"Twin", "5", "2"}, {"Bob", "5", "3"}, {"Alice", "4", "0"}};
        EXPECT_EQ(rows, expected);
    });
}

TEST_F(ScoreTest, PlayerWhoJoinsLateShowsNoKillsOrDeaths) {
    SendKill(*bob, "Alice", "Bob");
    ASSERT_TRUE(EveryPeerSees({1, 0, 0, 0}));
    engine::World& late = match.Join("Late", false);
    match.Settle(30);
    const std::int32_t actor = harness::Actor(late);
    for (engine::World* w : {alice, bob, &late}) {
        Match::In(*w, [actor] {
            EXPECT_EQ(PlayerProperties::GetKills(actor), 0);
            EXPECT_EQ(PlayerProperties::GetDeaths(actor), 0);
        });
    }
}

}  // namespace
}  // namespace game
