// The lobby's connection as the player meets it: the connecting state, a server that is
// unreachable, drops or refuses, reconnecting with back-off, and the words said each time.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "game/common/FindObject.h"
#include "game/menus/ChoosedLevedSceneController.h"
#include "framework/ui/WarningPanel.h"
#include "game/menus/LobbyMessages.h"
#include "game/menus/LobbyStatus.h"
#include "game/menus/PasswordPanelController.h"
#include "game/menus/ServerButton.h"
#include "game/menus/ServerList.h"
#include "platform/engine/core/GameObject.h"
#include "platform/engine/core/Transform.h"
#include "platform/engine/ui/Button.h"
#include "platform/engine/ui/InputField.h"
#include "platform/engine/ui/RectTransform.h"
#include "platform/engine/ui/Text.h"
#include "platform/engine/ui/Toggle.h"
#include "tests/game/lobby/LobbyHarness.h"

namespace game::lobby_test {
namespace {

// Nothing listens there.
constexpr std::uint16_t kNobodyPort = 7911;

// Null while there is no lobby manager, as during a match. The test that comes back from a match
// waits for a non-null result before it reads the lobby.
LobbyStatus* Status() {
    engine::GameObject* m = Lobby::Manager();
    return m ? m->GetComponent<LobbyStatus>() : nullptr;
}

// Has to find inactive objects too: the tests call ActiveSelf() on a hidden EmptyList through it.
// Most callers use the result unchecked, so the lobby scene must be built first.
engine::GameObject* Named(const char* name) {
    return FindObject::Find(engine::GameObject::Find("LobbyCanvas"), name);
}

// The text the status line shows, empty while it is hidden.
std::string StatusLine() {
    // ActiveInHierarchy rather than ActiveSelf, so a line under a hidden parent also reads as
    // empty, the same as a line that does not exist.
    engine::GameObject* line = Named("Status");
    if (!line || !line->ActiveInHierarchy()) return {};
    return line->GetComponent<engine::Text>()->GetText();
}

// Create (of the creation panel), quick join and join by name, as the player can press them.
std::vector<bool> ActionsUsable() {
    // Needs the built scene, since no lookup here is checked for null. The expected vectors in the
    // tests rely on this order of results.
    engine::GameObject* server = Named("ServerPanel");
    engine::GameObject* lobby = Named("LobbyPanel");
    return {FindObject::Find(server, "Create")->GetComponent<engine::Button>()->Interactable(),
            Named("QuickJoin")->GetComponent<engine::Button>()->Interactable(),
            FindObject::Find(lobby, "JoinByName")->GetComponent<engine::Button>()->Interactable()};
}

bool Contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

// Takes one lobby through three states: still connecting, joined with no rooms, and joined with
// one room listed.
TEST(LobbyConnection, ControlsWaitForTheLobbyAndAnEmptyListSaysHowToStart) {
    Lobby lobby;
    engine::World& w = lobby.Open("Ann");
    lobby.Step();
    lobby.Step();  // the scene is built at the end of the first frame
    Match::In(w, [] {
        // An assertion, because the checks after it describe the connecting state and would mean
        // nothing if the lobby had been joined within the first two steps.
        ASSERT_FALSE(Lobby::Net().InLobby());
        EXPECT_EQ(StatusLine(), "Connecting...");
        EXPECT_EQ(ActionsUsable(), (std::vector<bool>{false, false, false}));
        EXPECT_FALSE(Named("EmptyList")->ActiveSelf());
    });
    // The step after this wait gives the scene a frame to react to the joined lobby before its
    // texts and buttons are read.
    ASSERT_TRUE(lobby.RunUntil([&] { return Match::In(w, [] { return Lobby::Net().InLobby(); }); }));
    lobby.Step();
    Match::In(w, [] {
        EXPECT_EQ(StatusLine(), "");
        EXPECT_EQ(ActionsUsable(), (std::vector<bool>{true, true, true}));
        EXPECT_TRUE(Named("EmptyList")->ActiveSelf());
        EXPECT_EQ(Named("EmptyList")->GetComponent<engine::Text>()->GetText(), "No rooms yet: create one");
        EXPECT_EQ(LobbyMessages::Shown(), "");
    });
    // The hint has to go once a room exists; the settling leaves time for the room to reach Ann's
    // list.
    lobby.Fill("f1", "Alpha", true);
    lobby.Settle(70);
    Match::In(w, [] { EXPECT_FALSE(Named("EmptyList")->ActiveSelf()); });
}

TEST(LobbyConnection, UnreachableServerIsSaidAndRetried) {
    Lobby lobby;
    engine::World& w = lobby.Open("Ann", kNobodyPort);
    // Allows 400 steps of 0.05 s, so 20 s of game time, for the failed connection to be reported.
    ASSERT_TRUE(lobby.RunUntil([&] { return Match::In(w, [] { return !LobbyMessages::Shown().empty(); }); },
                               400, 0.05f));
    Match::In(w, [] {
        EXPECT_TRUE(Contains(LobbyMessages::Shown(), "Cannot reach the room server"))
            << LobbyMessages::Shown();
        // Read with no further step after the message appears, so the countdown stands at the
        // first wait of 1 s.
        EXPECT_EQ(StatusLine(), "Server unreachable: retrying in 1 s...");
        EXPECT_EQ(ActionsUsable(), (std::vector<bool>{false, false, false}));
        // A press that gets through anyway is answered in words, not silence.
        LobbyMessages::Hide();
        // The buttons are disabled here, so the handler is called directly. The old message was
        // hidden first, so the text checked next can only come from this call.
        Lobby::List()->IsCreatedRoom();
        EXPECT_TRUE(Contains(LobbyMessages::Shown(), "Not connected")) << LobbyMessages::Shown();
    });
}

// The server is gone for 75 s: the lobby says so, counts down, tries again after 1, 2, 4, 8 and
// then every 15 s, and lists the rooms of the server that comes back on the same address.
TEST(LobbyConnection, ReconnectsWithBackOffAndListsTheRoomsAgain) {
    Lobby lobby;
    engine::World& w = lobby.Enter("Ann");
    lobby.StopServer();
    // A coarse step keeps the long outage cheap: 75 s take about 1500 steps. It is still fine
    // enough to measure the shortest wait, 1 s, over about 20 steps.
    constexpr float kDt = 0.05f;
    ASSERT_TRUE(lobby.RunUntil(
        [&] {
            return Match::In(w,
                             [] { return Lobby::Net().Client().State() == net::ClientState::Disconnected; });
        },
        400, kDt));
    // The state has just turned to Disconnected; one more step lets the lobby put that into its
    // message and status line.
    lobby.Step(kDt);
    Match::In(w, [] {
        EXPECT_TRUE(Contains(LobbyMessages::Shown(), "Connection lost")) << LobbyMessages::Shown();
        EXPECT_TRUE(Contains(StatusLine(), "Connection lost: reconnecting in ")) << StatusLine();
        EXPECT_EQ(ActionsUsable(), (std::vector<bool>{false, false, false}));
    });

    // Each wait between a failure and the next attempt, and a countdown seen on the way.
    std::vector<int> waits;
    // Shows that the status line really counts down in whole seconds. The text may come from the 4
    // s wait itself or from a longer wait passing through 4.
    bool sawFour = false;
    double waitingSince = 0.0, now = 0.0;
    // The client is already disconnected when the loop starts, so the first wait is measured from
    // time 0. The step taken just before is missing from it, which the rounding absorbs.
    bool waiting = true;
    for (; now < 75.0; now += kDt) {
        lobby.Step(kDt);
        const net::ClientState state = Match::In(w, [] { return Lobby::Net().Client().State(); });
        sawFour =
            sawFour || Match::In(w, [] { return StatusLine() == "Connection lost: reconnecting in 4 s..."; });
        // Leaving Disconnected means an attempt has begun and ends the wait; coming back to it
        // means the attempt failed and starts the next one. The time an attempt itself takes is
        // therefore not counted.
        if (waiting && state != net::ClientState::Disconnected) {
            // State is sampled once a step, so a wait can come out a step short or long: 1.95 and
            // 2.05 both round to 2.
            waits.push_back(static_cast<int>(std::lround(now - waitingSince)));
            waiting = false;
        } else if (!waiting && state == net::ClientState::Disconnected) {
            waitingSince = now;
            waiting = true;
        }
    }
    // Must stop the test when it fails: the next line takes the first five elements and would run
    // past the end of a shorter vector.
    ASSERT_GE(waits.size(), 5u) << ::testing::PrintToString(waits);
    // The wait doubles up to 8 and is then capped at 15 instead of reaching 16. These five add up
    // to 30 s, which leaves 45 s of the outage for the attempts between them.
    EXPECT_EQ(std::vector<int>(waits.begin(), waits.begin() + 5), (std::vector<int>{1, 2, 4, 8, 15}));
    EXPECT_TRUE(sawFour);

    lobby.StartServer();
    lobby.Fill("f1", "Back again", true);
    // When the server returns, the next attempt may still be up to 15 s away, so the limit is 800
    // steps of 0.05 s, or 40 s.
    ASSERT_TRUE(lobby.RunUntil(
        [&] { return Match::In(w, [] { return Lobby::List()->buttons_list.size() == 1u; }); }, 800, kDt));
    Match::In(w, [] {
        EXPECT_TRUE(Lobby::Net().InLobby());
        EXPECT_EQ(StatusLine(), "");
        EXPECT_EQ(LobbyMessages::Shown(), "");  // the loss it told of is over
        // Success resets the back-off: a later loss starts again at the first wait, not at the 15
        // s reached during this outage.
        EXPECT_EQ(Status()->NextRetrySeconds(), LobbyStatus::kFirstRetrySeconds);
        EXPECT_EQ(ActionsUsable(), (std::vector<bool>{true, true, true}));
    });
}

// Loses the server inside a match, so the message has to be shown by a lobby scene that did not
// exist when the connection dropped.
TEST(LobbyConnection, ConnectionLostInAMatchIsSaidInTheLobby) {
    Lobby lobby;
    engine::World& w = lobby.Enter("Ann");
    // IsCreatedRoom() reads like a question but is the call that creates the room under the name
    // typed into the field.
    Match::In(w, [] {
        Lobby::List()->server_create_setup.server_name_input_field->SetText("Short lived");
        Lobby::List()->IsCreatedRoom();
    });
    // No map is chosen in this test, so the match opens on Squid_Game, the map whose toggle is on
    // from the start.
    ASSERT_TRUE(
        lobby.RunUntil([&] { return Match::In(w, [] { return Lobby::ActiveScene() == "Squid_Game"; }); }));
    lobby.Settle(20);
    lobby.StopServer();
    ASSERT_TRUE(lobby.RunUntil(
        [&] {
            // The scene name alone is not enough: the lobby's objects are built at the end of its
            // first frame, and the checks below need them.
            return Match::In(w, [] { return Lobby::ActiveScene() == "ChoosedMap" && Status() != nullptr; });
        },
        800, 0.05f));
    lobby.Step();
    Match::In(w, [] {
        // This beginning is shared by the texts for a timeout and for a connection closed by the
        // server, so the test holds whichever way the loss is noticed.
        EXPECT_TRUE(Contains(LobbyMessages::Shown(), "Connection lost: the room server"))
            << LobbyMessages::Shown();
    });
    // The lobby's own connect fails too; from then on it counts down to the next try.
    EXPECT_TRUE(lobby.RunUntil(
        [&] {
            return Match::In(w, [] { return Contains(StatusLine(), "Connection lost: reconnecting in"); });
        },
        300, 0.05f));
}

// Every refusal of the server is said in words, and a wrong password shakes the panel as well.
TEST(LobbyConnection, RefusalsAreSaid) {
    Lobby lobby;
    // A room with a single place, already taken, so joining it by name is refused as full. Its
    // name also serves the "name taken" case.
    lobby.Fill("f1", "Tiny", true, "Desert", 1);
    engine::World& w = lobby.Enter("Ann");
    struct Case {
        const char* what;
        std::function<void()> act;
        const char* said;
    };
    // Each action runs inside Ann's world, and the last column is a part of the expected message,
    // not the whole of it.
    const Case cases[] = {
        {"full room by name", [] { Lobby::List()->ConnectRoom("Tiny"); }, "This room is full"},
        {"missing room by name", [] { Lobby::List()->ConnectRoom("Nowhere"); }, "This room is gone"},
        {"name taken",
         [] {
             Lobby::List()->server_create_setup.server_name_input_field->SetText("Tiny");
             Lobby::List()->IsCreatedRoom();
         },
         "A room with this name exists already"},
    };
    for (const Case& c : cases) {
        // Hiding the previous message first matters: otherwise the wait below would end at once on
        // the text of the case before.
        Match::In(w, [&] {
            LobbyMessages::Hide();
            c.act();
        });
        ASSERT_TRUE(
            lobby.RunUntil([&] { return Match::In(w, [] { return !LobbyMessages::Shown().empty(); }); }, 200))
            << c.what;
        Match::In(w, [&] {
            EXPECT_TRUE(Contains(LobbyMessages::Shown(), c.said)) << c.what << ": " << LobbyMessages::Shown();
            // A refusal must leave the client in the lobby; the next case also starts from there.
            EXPECT_TRUE(Lobby::Net().InLobby()) << c.what;
        });
    }
}

// Needs two players: Ann creates the room with a password, and Bea finds it in her list and tries
// to enter.
TEST(LobbyConnection, WrongPasswordIsSaidAndShakes) {
    Lobby lobby;
    engine::World& ann = lobby.Enter("Ann");
    engine::World& bea = lobby.Enter("Bea");
    Match::In(ann, [] {
        Lobby::List()->server_create_setup.server_name_input_field->SetText("Secret");
        Lobby::List()->server_create_setup.password_input_field->SetText("right");
        Lobby::List()->IsCreatedRoom();
    });
    ASSERT_TRUE(lobby.RunUntil([&] {
        return Match::In(bea, [] {
            for (const auto& row : Lobby::List()->buttons_list)
                if (row && row->room_info.name == "Secret") return true;
            return false;
        });
    }));
    // The panel's position is taken in the same call that submits the password, before any step
    // can bring the refusal, so it is the position at rest that the shake is compared with.
    const engine::Vector3 rest = Match::In(bea, [] {
        for (const auto& row : Lobby::List()->buttons_list)
            if (row->room_info.name == "Secret") row->JoinRoom();
        Lobby::PasswordPanel()->_inputField->SetText("wrong");
        Lobby::PasswordPanel()->CheackPassword();
        return Lobby::PasswordPanel()->_panel->LocalPosition();
    });
    ASSERT_TRUE(
        lobby.RunUntil([&] { return Match::In(bea, [] { return !LobbyMessages::Shown().empty(); }); }));
    // A few frames into the shake, so the panel has had time to move away from its rest position.
    lobby.Settle(3);
    Match::In(bea, [&] {
        EXPECT_EQ(LobbyMessages::Shown(), "Wrong password: check it and try again.");
        EXPECT_NE(Lobby::PasswordPanel()->_panel->LocalPosition(), rest);  // shaking
        // The message sits clear of the password panel: the shake stays in sight.
        const Korvi::WarningPanel* shown = LobbyMessages::Panel();
        ASSERT_NE(shown, nullptr);
        const engine::Rect message = shown->panel.Get()->GetComponent<engine::RectTransform>()->WorldRect();
        const engine::Rect panel = Named("PasswordPanel")->GetComponent<engine::RectTransform>()->WorldRect();
        EXPECT_FALSE(message.Overlaps(panel));
    });
}

// World rectangles, so that objects under different parents can be compared with each other.
engine::Rect RectOf(engine::Component& c) {
    return c.GetComponent<engine::RectTransform>()->WorldRect();
}

// The creation panel reads cleanly: captions clear of their marks and on one line, the map
// highlight on the chosen map only, a player count chosen from the start, the ad map labelled,
// typed text clear of the fields' edges.
TEST(LobbyLayout, CreationPanel) {
    Lobby lobby;
    engine::World& w = lobby.Enter("Ann");
    Match::In(
        w, [&] { Lobby::List()->gameObject().GetComponent<ChoosedLevedSceneController>()->ShowMapList(); });
    // Gives the panel time to settle before its rectangles are measured.
    lobby.Settle(40);
    Match::In(w, [] {
        std::vector<engine::Toggle*> toggles;
        Named("ServerPanel")->GetComponentsInChildren(toggles, true);
        // Five maps, two modes and five player counts. A new choice in the creation panel changes
        // this sum.
        ASSERT_EQ(toggles.size(), 5u + 2u + 5u);
        for (engine::Toggle* toggle : toggles) {
            const std::string name = toggle->gameObject().Name();
            engine::Text* caption =
                FindObject::Find(&toggle->gameObject(), "Text")->GetComponent<engine::Text>();
            const engine::Rect mark = RectOf(*toggle->graphic.Get());
            // The caption has to start at or to the right of the mark's right edge; touching is
            // allowed.
            EXPECT_GE(RectOf(*caption).xMin(), mark.xMax()) << name;
            EXPECT_EQ(caption->CurrentLayout().lineCount, 1) << name;
            // Being on one line does not prove that the text fits, so its preferred width is
            // compared with the width of its rectangle too.
            EXPECT_LE(caption->PreferredWidth(), RectOf(*caption).width) << name;
        }

        // One player count is on from the start: the maximum a room gets without a choice.
        std::vector<std::string> on;
        for (engine::Toggle* toggle : toggles)
            if (toggle->IsOn()) on.push_back(toggle->gameObject().Name());
        // Comparing the whole list also catches a second toggle left on in a group. The names come
        // in the order the toggles are found under the panel.
        EXPECT_EQ(on, (std::vector<std::string>{"Map_Squid_Game", "Mode_Classic", "Players_10"}));
        ServerList* list = Lobby::List();
        EXPECT_EQ(list->max_players, 10);
        struct Choice {
            const char* toggle;
            int players;
        };
        // Players_10 comes last because it is on from the start: setting it first would change
        // nothing, while here it has to bring the list back from 12 to 10.
        for (const Choice& c : {Choice{"Players_4", 4}, Choice{"Players_12", 12}, Choice{"Players_10", 10}}) {
            // Sets the toggle and not the list, so the link from the toggle to max_players is what
            // gets tested.
            Named(c.toggle)->GetComponent<engine::Toggle>()->SetIsOn(true);
            EXPECT_EQ(list->max_players, c.players) << c.toggle;
        }

        // The map highlight sits on the chosen map, nowhere else.
        engine::GameObject* pulse = list->_pulsObject.Get();
        ASSERT_NE(pulse, nullptr);
        // The highlight is one object that moves by changing its parent, so checking the parent
        // shows both that the chosen map has it and that the former one has lost it.
        EXPECT_EQ(pulse->transform().Parent(), &Named("Map_Squid_Game")->transform());
        Named("Map_Desert")->GetComponent<engine::Toggle>()->SetIsOn(true);
        EXPECT_EQ(pulse->transform().Parent(), &Named("Map_Desert")->transform());

        engine::GameObject* badge = FindObject::Find(Named("Map_Mansion"), "RewardedIcon");
        ASSERT_NE(badge, nullptr);
        EXPECT_EQ(badge->GetComponentInChildren<engine::Text>()->GetText(), "AD");

        std::vector<engine::InputField*> fields;
        engine::GameObject::Find("LobbyCanvas")->GetComponentsInChildren(fields, true);
        // Keeps the loop below from passing with few or no fields found.
        ASSERT_GE(fields.size(), 5u);
        for (engine::InputField* field : fields) {
            // The gap between the field's left edge and its text: a field starting at 100 with
            // text at 108 gives 8 and just passes.
            const float left = RectOf(*field->textComponent.Get()).xMin() - RectOf(*field).xMin();
            EXPECT_GE(left, 8.f) << field->gameObject().Name();
        }
    });
}

// Checks the wording functions directly, without a lobby or server, which also covers failures
// that the tests above do not provoke.
TEST(LobbyMessagesText, FailuresInPlainWords) {
    struct Case {
        net::msg::ErrorCode code;
        bool creating;
        const char* text;
        const char* said;
    };
    using net::msg::ErrorCode;
    // The creating flag changes the words for one code, as the two ServerFull rows show. The
    // server's own text appears in brackets in the Internal row; with an empty text, the
    // NotAllowed row has no brackets.
    const Case cases[] = {
        {ErrorCode::WrongPassword, false, "", "Wrong password: check it and try again."},
        {ErrorCode::RoomFull, false, "", "This room is full: choose another one."},
        {ErrorCode::ServerFull, true, "", "The server has no space for another room: try again later."},
        {ErrorCode::ServerFull, false, "", "The server is full: try again later."},
        {ErrorCode::NameTaken, true, "", "A room with this name exists already: choose another name."},
        {ErrorCode::Internal, true, "disk full", "The room could not be created (disk full)."},
        {ErrorCode::NotAllowed, false, "", "The room could not be joined."},
    };
    for (const Case& c : cases)
        EXPECT_EQ(JoinFailedText({c.code, c.text}, c.creating), c.said) << static_cast<int>(c.code);

    // The first two reasons mean that no connection was made, the last two that an existing one
    // ended; just the latter are expected to say "Connection lost".
    const std::pair<net::DisconnectReason, const char*> reasons[] = {
        {net::DisconnectReason::ConnectFailed, "Cannot reach the room server"},
        {net::DisconnectReason::Refused, "refused the connection"},
        {net::DisconnectReason::Timeout, "Connection lost: the room server stopped answering"},
        {net::DisconnectReason::Remote, "Connection lost: the room server closed the connection"},
    };
    for (const auto& [reason, said] : reasons)
        EXPECT_TRUE(Contains(DisconnectText(reason), said)) << DisconnectText(reason);
}

}  // namespace
}  // namespace game::lobby_test
