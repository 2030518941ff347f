// The respawn sequence and leaving, in a match: death opens the respawn panel, one press of the
// respawn button gives exactly one new character (no ad can be shown here, so the interstitial-
// closed event follows by itself), and leaving goes back to the lobby scene.

#include <gtest/gtest.h>

#include "game/match/GameManager.h"
#include "game/ui/GuiManager.h"
#include "platform/engine/core/GameObject.h"
#include "platform/engine/scene/SceneManager.h"
#include "platform/engine/system/Log.h"
#include "platform/engine/ui/Button.h"
#include "platform/net/view/NetworkClient.h"
#include "tests/game/match/MatchHarness.h"

namespace game {
namespace {

using harness::Match;

TEST(RespawnTest, OnePressGivesOneNewCharacterWithinAFewFrames) {
    Match match;
    engine::World& w = match.Join("Alice", true);
    match.Settle(20);
    engine::GameObject* first = Match::In(w, [] { return GameManager::Instance()->player.Get(); });
    Match::In(w, [] { GuiManager::Instance()->RespawnPanelActive(); });
    for (int i = 0; i < 110; ++i)
        match.Step();  // past the 2 s lock

    int characters = 0;
    engine::GameObject* last = first;
    Match::In(w, [] {
        GuiManager* gui = GuiManager::Instance();
        for (int i = 0; i < 3; ++i)
            gui->respawn_button->Press();
    });
    for (int frame = 0; frame < 60; ++frame) {
        match.Step();
        if (frame < 5) Match::In(w, [] { GuiManager::Instance()->respawn_button->Press(); });
        engine::GameObject* now = Match::In(w, [] { return GameManager::Instance()->player.Get(); });
        if (now && now != last) {
            ++characters;
            last = now;
        }
        if (frame == 10) {
            EXPECT_EQ(characters, 1) << "the character returns within a few frames";
        }
    }
    EXPECT_EQ(characters, 1);
    Match::In(w, [] {
        GuiManager* gui = GuiManager::Instance();
        EXPECT_FALSE(gui->respawn_panel->ActiveSelf());
        EXPECT_TRUE(gui->mobile_panel->ActiveSelf());
    });
}

// The respawn press hands the master-client role on only from the master: another player's press
// asks the room for nothing it would refuse (each player then takes the role at its respawn).
TEST(RespawnTest, OnlyTheMastersPressHandsTheRoleOn) {
    Match match;
    engine::World& a = match.Join("Alice", true);
    match.Join("Bob", false);
    engine::World& c = match.Join("Cid", false);
    match.Settle(40);
    // Alice's first other player (Bob) is not the master: handing him the role is not hers to do.
    harness::ClaimMaster(match, c);
    match.Settle(20);
    // What the room refuses reaches the client's log as a warning.
    int refusals = 0;
    Match::In(a, [&] {
        engine::CurrentLogSink()->Subscribe([&refusals](const engine::LogLine& line) {
            if (line.text.find("refused a request") != std::string::npos) ++refusals;
        });
    });
    const auto press = [&](engine::World& w) {
        Match::In(w, [] { GuiManager::Instance()->RespawnPanelActive(); });
        for (int i = 0; i < 110; ++i)
            match.Step();  // past the 2 s lock
        Match::In(w, [] { GuiManager::Instance()->respawn_button->Press(); });
        match.Settle(10);
    };
    press(a);
    EXPECT_EQ(refusals, 0);
    EXPECT_TRUE(match.RunUntil([&] { return harness::IsMaster(a); })) << "a respawned player takes the role";
}

TEST(RespawnTest, ExitLobbyLeavesTheRoomForTheLobbyScene) {
    Match match;
    engine::World& w = match.Join("Alice", true);
    Match::In(w, [] { GuiManager::Instance()->ExitLobby(); });
    EXPECT_TRUE(match.RunUntil(
        [&] {
            return Match::In(w, [] {
                return !net::NetworkClient::Current().InRoom() &&
                       engine::SceneManager::GetActiveScene().Name() == "ChoosedMap";
            });
        },
        600));
}

}  // namespace
}  // namespace game
