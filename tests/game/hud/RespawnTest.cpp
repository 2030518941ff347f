// The respawn sequence and leaving, in a match: death opens the respawn panel, one press of the
// respawn button gives exactly one new character (no ad can be shown here, so the interstitial-
// closed event follows by itself), and leaving goes back to the lobby scene.

#include <gtest/gtest.h>

#include "game/match/GameManager.h"
#include "game/ui/GuiManager.h"
#include "platform/engine/core/GameObject.h"
#include "platform/engine/scene/SceneManager.h"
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
