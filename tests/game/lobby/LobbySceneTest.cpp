// The lobby scene against a room server: the room list, the player cap, the password panel,
// creation and the map load after a join, and three players going from the lobby into rooms.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "framework/core/AdsInterop.h"
#include "game/match/GameManager.h"
#include "game/match/MapRoom.h"
#include "game/menus/LobbyMessages.h"
#include "game/match/ScoreManager.h"
#include "game/menus/BotsInputFieldValidate.h"
#include "game/menus/FullServerController.h"
#include "game/menus/LevelButton.h"
#include "game/menus/PasswordPanelController.h"
#include "game/menus/ServerButton.h"
#include "game/menus/ServerList.h"
#include "platform/engine/core/GameObject.h"
#include "platform/engine/system/Platform.h"
#include "platform/engine/ui/Button.h"
#include "platform/engine/ui/InputField.h"
#include "platform/engine/ui/Text.h"
#include "platform/engine/ui/Toggle.h"
#include "platform/net/view/NetworkView.h"
#include "tests/game/lobby/LobbyHarness.h"

namespace game::lobby_test {
namespace {

ServerButton* RowOf(const std::string& room) {
    ServerList* list = Lobby::List();
    if (!list) return nullptr;
    for (const auto& ref : list->buttons_list)
        if (ServerButton* row = ref.Get(); row && row->room_info.name == room) return row;
    return nullptr;
}

bool JoinUsable() {
    PasswordPanelController* panel = Lobby::PasswordPanel();
    return panel && panel->_joinButton && panel->_joinButton->Interactable();
}

void TypePassword(const std::string& text) {
    Lobby::PasswordPanel()->_inputField->SetText(text);
}

TEST(LobbyScene, RowsFollowTheRoomListAndLeaveThePanelWhenDestroyed) {
    Lobby lobby;
    lobby.Fill("f1", "Alpha", true);
    lobby.Fill("f2", "Beta", true, "Dust");
    engine::World& w = lobby.Enter("Ann");
    Match::In(w, [&] {
        ServerList* list = Lobby::List();
        ASSERT_EQ(list->buttons_list.size(), 2u);
        ASSERT_NE(RowOf("Alpha"), nullptr);
        EXPECT_EQ(RowOf("Alpha")->players_text->GetText(), "1/10");
        EXPECT_EQ(RowOf("Alpha")->Button_text->GetText(), "Join");
        // Refreshes every second replace the rows; the panel keeps only the live ones.
        EXPECT_EQ(Lobby::PasswordPanel()->_serverButtons.size(), 2u);
    });
    lobby.Settle(200);
    Match::In(w, [&] {
        EXPECT_EQ(Lobby::PasswordPanel()->_serverButtons.size(), 2u);
        engine::Destroy(&RowOf("Beta")->gameObject());
    });
    lobby.Step();
    Match::In(w, [&] {
        EXPECT_EQ(Lobby::PasswordPanel()->_serverButtons.size(), 1u);
        EXPECT_EQ(Lobby::ActiveScene(), "ChoosedMap");
    });
}

TEST(LobbyScene, PlayerCapBlocksCreateQuickJoinAndJoinByNameButNotARow) {
    Lobby lobby;
    lobby.Fill("f1", "Open", true);
    lobby.Fill("f2", "Open", false);
    lobby.Fill("f3", "Other", true);
    engine::World& w = lobby.Enter("Ann");
    Match::In(w, [] {
        Lobby::Full()->_maxPlayers = 3;  // three are online
        EXPECT_TRUE(Lobby::Full()->IsFullServer());
    });

    const auto refused = [&](const char* what, const std::function<void()>& act) {
        Match::In(w, [&] {
            Lobby::Full()->HideWarningPanel();
            act();
            EXPECT_TRUE(Lobby::Full()->_warningPanel->ActiveSelf()) << what;
        });
        lobby.Settle(30);
        Match::In(w, [&] { EXPECT_TRUE(Lobby::Net().InLobby()) << what; });
    };
    refused("create", [] { Lobby::List()->IsCreatedRoom(); });
    refused("quick join", [] { Lobby::List()->JoinToRandomRoom(); });
    refused("join by name", [] { Lobby::List()->ConnectRoom("Open"); });
    EXPECT_EQ(lobby.server->Rooms().size(), 2u);

    // A row's own button is not held back by the cap.
    Match::In(w, [] { RowOf("Open")->JoinRoom(); });
    ASSERT_TRUE(
        lobby.RunUntil([&] { return Match::In(w, [] { return Lobby::ActiveScene() == "Desert"; }); }));
    Match::In(w, [] { EXPECT_EQ(Lobby::Net().Client().Room().name, "Open"); });
}

TEST(LobbyScene, MansionChoiceStoresLowerCaseAndLoadsTheMansion) {
    Lobby lobby;
    engine::World& creator = lobby.Enter("Ann");
    engine::World& viewer = lobby.Enter("Bea");
    Match::In(creator, [] {
        ServerList* list = Lobby::List();
        list->SetMap(*list->_levelButtons.at(4));
        EXPECT_EQ(list->map, "mansion");
        list->server_create_setup.server_name_input_field->SetText("Haunted");
        list->IsCreatedRoom();
        // The join itself proves the connection: losing reachability meanwhile keeps the load.
        engine::Platform::Facts().internetReachability = engine::NetworkReachability::NotReachable;
    });
    ASSERT_TRUE(
        lobby.RunUntil([&] { return Match::In(creator, [] { return Lobby::ActiveScene() == "Mansion"; }); }));
    Match::In(creator, [] {
        const net::Value* map = Lobby::Net().Client().Room().properties.Find("Map");
        ASSERT_NE(map, nullptr);
        EXPECT_EQ(*map, net::Value("mansion"));
    });
    // The other lobby lists it with the picture named exactly "mansion".
    lobby.Settle(80);
    Match::In(viewer, [] { ASSERT_NE(RowOf("Haunted"), nullptr); });
    EXPECT_EQ(
        std::count_if(lobby.logged.begin(), lobby.logged.end(),
                      [](const std::string& l) { return l.find("Имя не совпадает") != std::string::npos; }),
        0);
}

TEST(LobbyScene, PasswordPanelJoinButtonComesBack) {
    Lobby lobby;
    engine::World& w = lobby.Enter("Ann");
    Match::In(w, [] {
        PasswordPanelController* panel = Lobby::PasswordPanel();
        net::RoomInfo room;
        room.name = "Nowhere";
        room.maxPlayers = 4;
        room.listed.Set("pass", net::Value("*"));
        panel->ShowPasswordPanel(room);
        EXPECT_TRUE(JoinUsable());
        TypePassword("x");
        panel->CheackPassword();
        EXPECT_FALSE(JoinUsable());
        EXPECT_TRUE(panel->AwaitingAnswer());
    });
    // The room does not exist: the answer is no wrong password, and the button is usable at once.
    ASSERT_TRUE(lobby.RunUntil(
        [&] { return Match::In(w, [] { return !Lobby::PasswordPanel()->AwaitingAnswer(); }); }));
    Match::In(w, [] {
        EXPECT_TRUE(JoinUsable());
        // Every show starts usable and empty, whatever was left.
        Lobby::PasswordPanel()->_joinButton->SetInteractable(false);
        Lobby::PasswordPanel()->ShowPasswordPanel(Lobby::PasswordPanel()->_roomInfo);
        EXPECT_TRUE(JoinUsable());
        EXPECT_EQ(Lobby::PasswordPanel()->_inputField->GetText(), "");
    });
}

// A start straight into a map joins the map's room and creates it when the join is refused: that
// refusal is a step of the start, not a failure to report. When every attempt is refused, the
// lobby screen says why.
TEST(LobbyScene, StraightIntoAMapReportsOnlyWhenItGivesUp) {
    struct Case {
        const char* name;
        bool fullRoomExists;  // a one-seat room of the map's name, taken
        const char* finalMessage;
    };
    const Case cases[] = {
        {"firstPlayer", false, ""},
        {"roomFull", true, "This room is full: choose another one."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Lobby lobby;
        if (c.fullRoomExists) lobby.Fill("Filler", "Desert", true, "Desert", 1);
        engine::World& w = lobby.Enter("Ann");
        std::vector<std::string> shown;
        Match::In(w, [] { PlayMapInRoom("Desert"); });
        lobby.RunUntil(
            [&] {
                return Match::In(w, [&] {
                    const std::string text = LobbyMessages::Shown();
                    if (!text.empty() && (shown.empty() || shown.back() != text)) shown.push_back(text);
                    return Lobby::ActiveScene() == "Desert" || !PlayingMapInRoom();
                });
            },
            600);
        lobby.Settle(5);
        Match::In(w, [&] {
            const std::string text = LobbyMessages::Shown();
            if (!text.empty() && (shown.empty() || shown.back() != text)) shown.push_back(text);
        });
        if (*c.finalMessage == 0) {
            EXPECT_TRUE(shown.empty()) << shown.front();
            EXPECT_EQ(Match::In(w, [] { return Lobby::ActiveScene(); }), "Desert");
        } else {
            ASSERT_EQ(shown.size(), 1u) << shown.front();
            EXPECT_EQ(shown.front(), c.finalMessage);
        }
    }
}

// The Mansion choice is rewarded: a failed ad puts the default map back; a watched one takes the
// Mansion and asks for no further ad.
TEST(LobbyScene, RewardedMapChoice) {
    Lobby lobby;
    engine::World& w = lobby.Enter("Ann");
    const auto mansionToggle = [] {
        return Lobby::List()->_levelButtons.at(4)->GetComponent<engine::Toggle>();
    };
    // No ad can be shown here: the request fails.
    Match::In(w, [&] {
        LevelButton* mansion = Lobby::List()->_levelButtons.at(4).Get();
        ASSERT_TRUE(mansion->_isRewarded);
        EXPECT_TRUE(mansion->_rewardedIcon->ActiveSelf());
        mansionToggle()->SetIsOn(true);
        EXPECT_EQ(Lobby::List()->map, "Squid_Game");
    });
    lobby.Settle(5);
    Match::In(w, [&] {
        LevelButton* mansion = Lobby::List()->_levelButtons.at(4).Get();
        EXPECT_EQ(Lobby::List()->map, "Squid_Game");
        EXPECT_TRUE(Lobby::List()->_levelButtons.at(0)->GetComponent<engine::Toggle>()->IsOn());
        EXPECT_FALSE(mansionToggle()->IsOn());
        EXPECT_TRUE(mansion->_isRewarded);
        // With rewarded ads switched off the request succeeds without one.
        Korvi::ADS::Core::AdsInterop::set_enabledAds(Korvi::ADS::AdTypeFlags::Small |
                                                     Korvi::ADS::AdTypeFlags::Interstitial);
        mansionToggle()->SetIsOn(true);
    });
    lobby.Settle(5);
    Match::In(w, [&] {
        LevelButton* mansion = Lobby::List()->_levelButtons.at(4).Get();
        EXPECT_EQ(Lobby::List()->map, "mansion");
        EXPECT_FALSE(mansion->_isRewarded);
        EXPECT_FALSE(mansion->_rewardedIcon->ActiveSelf());
        // From now on it is chosen at once, whatever the ads do.
        Korvi::ADS::Core::AdsInterop::set_enabledAds(Korvi::ADS::AdTypeFlags::Everything);
        Lobby::List()->_levelButtons.at(1)->GetComponent<engine::Toggle>()->SetIsOn(true);
        EXPECT_EQ(Lobby::List()->map, "Desert");
        mansionToggle()->SetIsOn(true);
        EXPECT_EQ(Lobby::List()->map, "mansion");
    });
}

// One creates a password room on Land with two bots, one joins it with a wrong and then the
// right password, one quick-joins the other room; nobody ever learns or logs the password.
TEST(LobbyScenario, ThreePlayersFromTheLobbyIntoRooms) {
    const std::string secret = "s3cret-word";
    Lobby lobby;
    lobby.Fill("f1", "Open room", true, "Dust");
    engine::World& ann = lobby.Enter("Ann");
    engine::World& bea = lobby.Enter("Bea");
    engine::World& cid = lobby.Enter("<b>Cid</b>");

    Match::In(ann, [&] {
        ServerList* list = Lobby::List();
        list->SetMap(*list->_levelButtons.at(2));
        list->server_create_setup.server_name_input_field->SetText("Ann's");
        list->server_create_setup.password_input_field->SetText(secret);
        list->_botsInput->_inputField->SetText("2");
        list->_botsInput->CheackIsInputInt();
        list->IsCreatedRoom();
    });
    ASSERT_TRUE(
        lobby.RunUntil([&] { return Match::In(ann, [] { return Lobby::ActiveScene() == "Land"; }); }));

    // Bea finds it locked in her list and is asked for the password.
    ASSERT_TRUE(lobby.RunUntil([&] { return Match::In(bea, [] { return RowOf("Ann's") != nullptr; }); }));
    Match::In(bea, [&] {
        ServerButton* row = RowOf("Ann's");
        EXPECT_TRUE(row->password_icon->ActiveSelf());
        EXPECT_EQ(row->players_text->GetText(), "1/10");
        const net::Value* pass = row->room_info.listed.Find("pass");
        ASSERT_NE(pass, nullptr);
        EXPECT_NE(*pass, net::Value(secret));
        row->JoinRoom();
        EXPECT_EQ(Lobby::PasswordPanel()->_roomInfo.name, "Ann's");
        EXPECT_TRUE(Lobby::PasswordPanel()->_fadeScreenPassword->ActiveSelf());
        TypePassword("wrong");
        Lobby::PasswordPanel()->CheackPassword();
        EXPECT_FALSE(JoinUsable());
    });
    ASSERT_TRUE(lobby.RunUntil(
        [&] { return Match::In(bea, [] { return !Lobby::PasswordPanel()->AwaitingAnswer(); }); }));
    Match::In(bea, [] {
        EXPECT_TRUE(Lobby::Net().InLobby());
        EXPECT_EQ(Lobby::ActiveScene(), "ChoosedMap");
        EXPECT_FALSE(JoinUsable());  // while the panel shakes
    });
    ASSERT_TRUE(lobby.RunUntil([&] { return Match::In(bea, [] { return JoinUsable(); }); }, 100));
    Match::In(bea, [&] {
        TypePassword(secret);
        Lobby::PasswordPanel()->CheackPassword();
    });
    ASSERT_TRUE(
        lobby.RunUntil([&] { return Match::In(bea, [] { return Lobby::ActiveScene() == "Land"; }); }));
    Match::In(bea, [] {
        const net::CurrentRoom& room = Lobby::Net().Client().Room();
        EXPECT_EQ(room.name, "Ann's");
        EXPECT_EQ(*room.properties.Find("BOTS"), net::Value(std::int32_t{2}));
        EXPECT_EQ(*room.properties.Find("Map"), net::Value("Land"));
        EXPECT_EQ(Lobby::Net().Client().Players().size(), 2u);
    });

    // Cid's quick join passes the locked room by and takes the open one.
    Match::In(cid, [] { Lobby::List()->JoinToRandomRoom(); });
    ASSERT_TRUE(
        lobby.RunUntil([&] { return Match::In(cid, [] { return Lobby::ActiveScene() == "Dust"; }); }));
    Match::In(cid, [] {
        EXPECT_EQ(Lobby::Net().Client().Room().name, "Open room");
        const net::Player* me = Lobby::Net().Client().LocalPlayer();
        ASSERT_NE(me, nullptr);
        EXPECT_EQ(me->nickname, "Cid");  // markup never reaches the other players
        // The name the room knows is the one the client goes on reporting as its own.
        EXPECT_EQ(Lobby::Net().Client().Nickname(), "Cid");
    });

    // The matches start for everyone who joined.
    ASSERT_TRUE(lobby.RunUntil([&] {
        return Match::In(ann, [] { return GameManager::Instance() && GameManager::Instance()->player; }) &&
               Match::In(bea, [] { return GameManager::Instance() && GameManager::Instance()->player; });
    }));
    for (const std::string& line : lobby.logged)
        EXPECT_EQ(line.find(secret), std::string::npos) << line;

    // Ann shoots Bea down (a lethal "TakeDamage" on Bea's character, as a hit sends it): both
    // scoreboards of the Land room read the same, and the Dust room's knows nothing of it.
    const std::int32_t beaActor = Match::In(bea, [] { return Lobby::Net().LocalActor(); });
    auto beaSeenByAnn = [&]() -> net::NetworkView* {
        for (engine::GameObject* p : engine::GameObject::FindGameObjectsWithTag("Player")) {
            auto* view = p->GetComponent<net::NetworkView>();
            if (view && view->Owner() == beaActor) return view;
        }
        return nullptr;
    };
    ASSERT_TRUE(lobby.RunUntil([&] { return Match::In(ann, [&] { return beaSeenByAnn() != nullptr; }); }));
    Match::In(ann, [&] {
        EXPECT_TRUE(beaSeenByAnn()->Rpc("TakeDamage", net::msg::RpcTarget::All, 150.f, std::string("Ann")));
    });
    auto board = [](engine::World& w) {
        return Match::In(w, [] {
            std::vector<std::string> rows;
            for (const ScoreLine& line : ScoreManager::OrderedScores())
                rows.push_back(line.nickname + " " + std::to_string(line.kills) + "/" +
                               std::to_string(line.deaths));
            return rows;
        });
    };
    const std::vector<std::string> expected = {"Ann 1/0", "Bea 0/1"};
    ASSERT_TRUE(lobby.RunUntil([&] { return board(ann) == expected && board(bea) == expected; }, 300))
        << "Ann sees " << ::testing::PrintToString(board(ann)) << ", Bea sees "
        << ::testing::PrintToString(board(bea));
    for (const std::string& row : board(cid))
        EXPECT_NE(row.find(" 0/0"), std::string::npos) << row;  // the other room saw nothing
}

}  // namespace
}  // namespace game::lobby_test
