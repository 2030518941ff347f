// The player list over the room service: one row per player in the room on every peer, however
// players come and go and whatever other peers claim, sorted by kills, the own row without a mute
// switch.

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "game/common/PlayerProperties.h"
#include "game/match/ScoreManager.h"
#include "game/social/MuteManager.h"
#include "game/social/MuteToggle.h"
#include "game/social/PlayerListPanel.h"
#include "game/social/PlayersPanelManager.h"
#include "game/social/StatisticPlayerPanel.h"
#include "game/ui/GuiManager.h"
#include "platform/engine/core/GameObject.h"
#include "platform/engine/core/Transform.h"
#include "platform/engine/ui/Text.h"
#include "platform/engine/ui/Toggle.h"
#include "platform/net/view/NetworkView.h"
#include "tests/game/match/MatchHarness.h"

namespace game {
namespace {

using harness::Match;

// A plain copy of what one row shows, so that the checks can run outside the world the values were
// read in. Only sibling comes from the transform rather than from the row's own data.
struct Row {
    std::int32_t actor;
    std::string name;
    int kills;
    bool muteShown;
    int sibling;
};

// The rows of `w`'s player list in display order.
std::vector<Row> Rows(engine::World& w) {
    return Match::In(w, [] {
        std::vector<Row> rows;
        GuiManager* gui = GuiManager::Instance();
        // Without a GUI or a player list the result is empty, so a comparison with the room's
        // players fails instead of crashing.
        if (!gui || !gui->StatisticPanel()) return rows;
        for (StatisticPlayerPanel* row : gui->StatisticPanel()->GetPanelList())
            rows.push_back({row->ID(), row->Nickname(), row->KillCount(),
                            row->_toggle->gameObject().ActiveSelf(), row->transform().GetSiblingIndex()});
        return rows;
    });
}

// A multiset, so that doubled rows count: rows for actors 1, 2, 2 differ from a room of 1 and 2,
// where a plain set would hide the extra row.
std::multiset<std::int32_t> Actors(engine::World& w) {
    std::multiset<std::int32_t> actors;
    for (const Row& r : Rows(w))
        actors.insert(r.actor);
    return actors;
}

// The players as this peer's own network client knows them, which is the reference its rows are
// held against.
std::multiset<std::int32_t> RoomActors(engine::World& w) {
    return Match::In(w, [] {
        std::multiset<std::int32_t> actors;
        for (const net::Player& p : net::NetworkClient::Current().Client().Players())
            actors.insert(p.actor);
        return actors;
    });
}

// Raises a panel call from `w` on the manager's own view, without the join or leave it reports
// having taken place. The arguments must match what the named call takes.
template <class... A>
void RawPanelCall(engine::World& w, const char* name, const A&... args) {
    Match::In(w, [&] {
        PlayersPanelManager::Instance()->GetComponent<net::NetworkView>()->Rpc(name, net::msg::RpcTarget::All,
                                                                               args...);
    });
}

TEST(PlayerListTest, RowsAreSortedByKillsAndTheOwnRowHasNoMuteSwitch) {
    Match match;
    engine::World& ann = match.Join("Ann", true);
    engine::World& bob = match.Join("Bob", false);
    engine::World& cid = match.Join("Cid", false);
    match.Settle(80);
    // Index for index with the peers below: Ann 4, Bob 7, Cid 0. The sorted order Bob, Ann, Cid
    // differs from the join order, so a list left unsorted fails.
    const int kills[] = {4, 7, 0};
    engine::World* peers[] = {&ann, &bob, &cid};
    // Each peer sets its own count inside its own world, since LocalActor depends on the world
    // that is current. The other peers see it only once it has travelled, hence the wait
    // afterwards.
    for (int i = 0; i < 3; ++i)
        Match::In(*peers[i],
                  [&] { PlayerProperties::SetKills(net::NetworkClient::Current().LocalActor(), kills[i]); });
    match.Settle(30);
    for (engine::World* w : peers) {
        const std::vector<Row> rows = Rows(*w);
        ASSERT_EQ(rows.size(), 3u);
        EXPECT_EQ(rows[0].name, "Bob");
        EXPECT_EQ(rows[1].name, "Ann");
        EXPECT_EQ(rows[2].name, "Cid");
        const std::int32_t own = harness::Actor(*w);
        for (std::size_t i = 0; i < rows.size(); ++i) {
            // The order of the panel list and the order of the transforms are separate things;
            // sorting one without the other would show the rows in the wrong places.
            EXPECT_EQ(rows[i].sibling, static_cast<int>(i)) << "shown in the list's order";
            EXPECT_EQ(rows[i].muteShown, rows[i].actor != own) << rows[i].name;
        }
    }
}

TEST(PlayerListTest, PlayersWhoJoinWhileAPeerLoadsGetOneRowEach) {
    Match match;
    engine::World& ann = match.Join("Ann", true);
    // Bob and Cid join at once: each is still loading the map when the other comes in.
    bool connected = false;
    engine::World& bob = match.AddPeer("Bob", false, {.room = "Desert room"}, connected);
    engine::World& cid = match.AddPeer("Cid", false, {.room = "Desert room"}, connected);
    ASSERT_TRUE(
        match.RunUntil([&] { return Match::HasLocalCharacter(bob) && Match::HasLocalCharacter(cid); }));
    match.Settle(100);
    for (engine::World* w : {&ann, &bob, &cid}) {
        EXPECT_EQ(Actors(*w), RoomActors(*w));
        // Equality alone would also hold if a player were absent from both the room and the rows,
        // so the number is pinned too.
        EXPECT_EQ(Actors(*w).size(), 3u);
    }
}

TEST(PlayerListTest, APlayerWhoLeavesWithinTheDelayGetsNoRow) {
    Match match;
    engine::World& ann = match.Join("Ann", true);
    engine::World& bob = match.Join("Bob", false);
    match.Settle(80);
    bool connected = false;
    engine::World& dan = match.AddPeer("Dan", false, {.room = "Desert room"}, connected);
    // Waits only until Ann's client knows of Dan, so that he leaves as soon as possible after
    // coming in.
    ASSERT_TRUE(match.RunUntil([&] { return RoomActors(ann).size() == 3; }));
    Match::In(dan, [] { net::NetworkClient::Current().LeaveRoom(); });
    // The short limit matters: a slower leave could come after the row was made, and the test
    // would then cover only an ordinary removal.
    ASSERT_TRUE(match.RunUntil([&] { return RoomActors(ann).size() == 2; }, 5))
        << "the leave takes under 0.1 s";
    // A row still pending from Dan's join would turn up during this wait; checking right after the
    // leave could miss it.
    match.Settle(60);
    for (engine::World* w : {&ann, &bob}) {
        EXPECT_EQ(Actors(*w), RoomActors(*w));
        EXPECT_EQ(Actors(*w).size(), 2u);
    }
}

TEST(PlayerListTest, LeavesRemoveTheRowAndContradictingCallsAreIgnored) {
    Match match;
    engine::World& ann = match.Join("Ann", true);
    engine::World& bob = match.Join("Bob", false);
    engine::World& cid = match.Join("Cid", false);
    match.Settle(80);
    // Read while Cid is in the room, because it is still needed after he has left.
    const std::int32_t cidActor = harness::Actor(cid);

    // Bob claims Cid left, and that a player who never was here came in; then the start rows are
    // built again (as a late call would).
    RawPanelCall(bob, names::kRemovePanel, net::PlayerRef{cidActor});
    RawPanelCall(bob, names::kCreatedNewPanel, net::PlayerRef{999});
    // Cid is a real player who should still have his row here, so adding one without looking for
    // an existing row would list him twice.
    RawPanelCall(bob, names::kCreatedNewPanel, net::PlayerRef{cidActor});
    // Runs with the rows already in place: appending blindly to 3 rows would give 6.
    Match::In(ann, [] { PlayersPanelManager::Instance()->CreatedStartPanels(); });
    match.Settle(30);
    EXPECT_EQ(Actors(ann), RoomActors(ann));
    EXPECT_EQ(Actors(ann).size(), 3u);

    // This time the room itself drops Cid, so unlike after Bob's claim his row has to go.
    Match::In(cid, [] { net::NetworkClient::Current().LeaveRoom(); });
    match.Settle(30);
    for (engine::World* w : {&ann, &bob}) {
        EXPECT_EQ(Actors(*w), RoomActors(*w));
        EXPECT_EQ(Actors(*w).count(cidActor), 0u);
    }
}

TEST(PlayerListTest, ARowsMuteSwitchMutesExactlyThatPlayer) {
    Match match;
    engine::World& ann = match.Join("Ann", true);
    engine::World& bob = match.Join("Bob", false);
    engine::World& cid = match.Join("Cid", false);
    match.Settle(80);
    const std::int32_t bobActor = harness::Actor(bob);
    const std::int32_t cidActor = harness::Actor(cid);
    const std::int32_t annActor = harness::Actor(ann);
    Match::In(ann, [&] {
        // The switches work while the list is open, where the player can reach them.
        GuiManager::Instance()->StatisticPanel()->ShowPanel();
        // The row is found by actor number, as its position depends on the kills. Setting the
        // switch itself, not the MuteManager, tests the link between the two.
        for (StatisticPlayerPanel* row : GuiManager::Instance()->StatisticPanel()->GetPanelList())
            if (row->ID() == bobActor) row->_toggle->_myToogle->SetIsOn(true);
        EXPECT_TRUE(MuteManager::IsActorMuted(bobActor));
        // A switch tied to the wrong row would mute one of these two instead.
        EXPECT_FALSE(MuteManager::IsActorMuted(cidActor));
        EXPECT_FALSE(MuteManager::IsActorMuted(annActor));
    });
    // Nobody else's list changes.
    Match::In(cid, [&] { EXPECT_FALSE(MuteManager::IsActorMuted(bobActor)); });
    // A row made again (the start rows, a rejoin of the list) shows the mute as it stands.
    Match::In(ann, [&] {
        PlayerListPanel* list = GuiManager::Instance()->StatisticPanel();
        // The new row gets a new switch, which has to take its state from the mute kept by actor
        // number. Bob is still in the room, so the lookup below finds him.
        list->RemovePanel(bobActor);
        list->AddPanel(*net::NetworkClient::Current().Client().FindPlayer(bobActor));
        for (StatisticPlayerPanel* row : list->GetPanelList())
            if (row->ID() == bobActor) {
                EXPECT_TRUE(row->_toggle->_myToogle->IsOn());
            }
    });
}

TEST(PlayerListTest, AKillRefreshesTheCountsAndTheOrder) {
    Match match;
    engine::World& ann = match.Join("Ann", true);
    engine::World& bob = match.Join("Bob", false);
    match.Settle(80);
    Match::In(bob, [] {
        // Only the death is set directly. No kill count is set, so the one kill expected below has
        // to come from handling the message, which names Bob as both players.
        PlayerProperties::AddDeaths(net::NetworkClient::Current().LocalActor(), 1);
        ScoreManager::Instance()->GetComponent<net::NetworkView>()->Rpc(
            "KillMessage", net::msg::RpcTarget::All, std::string("Bob"), std::string("Bob"));
    });
    match.Settle(30);
    for (engine::World* w : {&ann, &bob}) {
        // Reads the labels and not the stored counts, so a row whose text was not refreshed fails.
        // Bob has to be on top, as Ann has no kills; "Bob 1 1" is name, kills, deaths.
        const std::string shown = Match::In(*w, [] {
            StatisticPlayerPanel* top = GuiManager::Instance()->StatisticPanel()->GetPanelList().front();
            return top->Nickname() + " " + top->_killText->GetText() + " " + top->_deadText->GetText();
        });
        EXPECT_EQ(shown, "Bob 1 1");
    }
}

TEST(PlayerListTest, ThePanelOpensAndClosesWithTheOtherMenus) {
    Match match;
    engine::World& ann = match.Join("Ann", true);
    match.Settle(80);
    Match::In(ann, [] {
        GuiManager* gui = GuiManager::Instance();
        PlayerListPanel* list = gui->StatisticPanel();
        list->ShowPanel();
        EXPECT_TRUE(list->IsShown());
        gui->ActiveSpawnMenu();
        EXPECT_FALSE(list->IsShown()) << "one middle menu at a time";
        // Opened again because the spawn menu closed it; otherwise the check after the chat call
        // would pass whatever that call did.
        list->ShowPanel();
        gui->ShowHideChat();
        EXPECT_FALSE(list->IsShown());
    });
}

}  // namespace
}  // namespace game
