// Scenarios of several protocol clients and a room server in one process, over a clean link and
// over 150 ms latency with 5 % loss and duplicates.

#include <gtest/gtest.h>

#include <algorithm>

#include "tests/platform/net/room/RoomTestSupport.h"

namespace net {
namespace {

using msg::OwnershipPolicy;
using msg::RpcTarget;
using testing::LinkCase;
using testing::Peer;
using testing::RoomScenario;

// Runs each scenario twice, once per link given at the end. A fresh fixture builds a server and a
// virtual clock; tests add peers that wait in the lobby, and most then call Gather to put them in
// one room. A client call only starts an exchange: nothing arrives until Run, RunUntil or Join
// steps the world. So tests act, step until a condition holds, then read each client's own copy of
// the room, the server's summary or the recorded events. Those events pile up for a peer's whole
// life, so counts are running totals unless a test clears them.
class RoomScenarioTest : public ::testing::TestWithParam<LinkCase> {
protected:
    RoomScenarioTest() : world(GetParam().link) {}

    // Creates "Arena" with `creator` and lets the others join; everybody sees everybody.
    void Gather(Peer& creator, std::initializer_list<Peer*> others, const std::string& password = "") {
        CreateRoomOptions options;
        options.name = "Arena";
        options.maxPlayers = 8;
        // BOTS is left out of the lobby keys below, so it is room data only; the late joiner test
        // reads it after joining.
        options.properties = Table{{"Map", "Dust"}, {"BOTS", std::int32_t{3}}};
        options.lobbyKeys = {"Map", "pass"};
        options.password = password;
        ASSERT_TRUE(world.Create(creator, options));
        // Join steps the world until the attempt ends, so peers enter one after another in list
        // order. The test of master succession relies on that order.
        for (Peer* peer : others)
            ASSERT_TRUE(world.Join(*peer, "Arena", password));
        std::vector<Peer*> all{&creator};
        all.insert(all.end(), others.begin(), others.end());
        // A finished join only says that the joiner is in; the earlier members hear of it later.
        // With a creator and two others, each of the three lists must reach size 3, the peer
        // itself included.
        ASSERT_TRUE(world.RunUntil([&] {
            return std::all_of(all.begin(), all.end(),
                               [&](Peer* p) { return p->client.Players().size() == all.size(); });
        }));
    }

    // Peers are held by pointer inside, so the references that AddPeer returns stay valid when
    // more peers are added.
    RoomScenario world;
};

// Whatever name a peer sends, every peer (itself included) sees it cleaned by the one rule.
TEST_P(RoomScenarioTest, TheServerCleansEveryNickname) {
    Peer& owner = world.AddPeer("owner");
    // The tags go, the line break becomes a space and the rest is cut to 16 characters: "Big name
    // and then some more" ends as "Big name and the".
    Peer& rogue = world.AddPeer("<color=red>Big</color>\nname and then some more");
    Gather(owner, {&rogue});
    for (Peer* p : {&owner, &rogue}) {
        std::vector<std::string> names;
        for (const Player& player : p->client.Players())
            names.push_back(player.nickname);
        // Sorting takes the list order out of the comparison; the capital B comes before the small
        // o.
        std::sort(names.begin(), names.end());
        EXPECT_EQ(names, (std::vector<std::string>{"Big name and the", "owner"}));
    }
}

TEST_P(RoomScenarioTest, PasswordIsCheckedByTheServerAndNeverListed) {
    Peer& owner = world.AddPeer("owner");
    Peer& guest = world.AddPeer("guest");
    // The guest is not gathered: it must stay in the lobby to see the room listed and to try the
    // passwords.
    Gather(owner, {}, "s3cret");

    // The listing reaches the guest some steps later, and front() needs a list that is not empty.
    ASSERT_TRUE(world.RunUntil([&] { return !guest.client.Rooms().empty(); }));
    const RoomInfo& listed = guest.client.Rooms().front();
    EXPECT_TRUE(listed.HasPassword());
    // The listed entry shows that a password exists, with a fixed placeholder in its place, while
    // Map shows its real value.
    EXPECT_EQ(*listed.listed.Find("pass"), Value(tunables::kPasswordPlaceholder));
    EXPECT_EQ(*listed.listed.Find("Map"), Value("Dust"));

    struct Case {
        const char* name;
        std::string password;
        bool joins;
    };
    // The right password comes last because it takes the guest out of the lobby; the failing
    // attempts must each leave it there, ready for the next.
    const Case cases[] = {{"none", "", false}, {"wrong", "guess", false}, {"right", "s3cret", true}};
    for (const Case& c : cases) {
        // Makes the count below one per attempt. Without it the second refusal would bring the
        // total to 2.
        guest.events.clear();
        EXPECT_EQ(world.Join(guest, "Arena", c.password), c.joins) << c.name;
        if (!c.joins) {
            // Fatal on a mismatch, because the next line indexes the first element.
            ASSERT_EQ(guest.Count<event::JoinFailed>(), 1u) << c.name;
            EXPECT_EQ(guest.All<event::JoinFailed>()[0].code, msg::ErrorCode::WrongPassword) << c.name;
            EXPECT_EQ(guest.client.State(), ClientState::InLobby) << c.name;
        }
    }
    // Even a member who gave the right password reads only the placeholder from the room's
    // properties.
    EXPECT_EQ(*guest.client.Room().properties.Find("pass"), Value(tunables::kPasswordPlaceholder));
    // The log holds every line since the server was created, so it covers the room's creation as
    // well as the refused and accepted joins.
    for (const std::string& line : world.serverLog)
        EXPECT_EQ(line.find("s3cret"), std::string::npos) << line;
}

TEST_P(RoomScenarioTest, TheFirstPlayerInTheListBecomesMasterWhenTheMasterLeaves) {
    Peer& a = world.AddPeer("a");
    Peer& b = world.AddPeer("b");
    Peer& c = world.AddPeer("c");
    Gather(a, {&b, &c});
    EXPECT_TRUE(a.client.IsMasterClient());
    // Taken before a leaves, to compare with the previous master that b and c report.
    const std::int32_t actorA = a.Actor();

    ASSERT_TRUE(a.client.LeaveRoom());
    // Waits for both sides of the leave: a is back in the lobby, and the lists of b and c have
    // shrunk from 3 to 2.
    ASSERT_TRUE(world.RunUntil([&] {
        return a.client.InLobby() && b.client.Players().size() == 2 && c.client.Players().size() == 2;
    }));
    for (Peer* p : {&b, &c}) {
        // b joined before c, so it heads the remaining list, and both peers must name it.
        EXPECT_EQ(p->client.MasterActor(), b.Actor());
        ASSERT_EQ(p->Count<event::MasterSwitched>(), 1u);
        EXPECT_EQ(p->All<event::MasterSwitched>()[0].previous, actorA);
        ASSERT_EQ(p->Count<event::PlayerLeft>(), 1u);
        EXPECT_EQ(p->All<event::PlayerLeft>()[0].player.nickname, "a");  // still resolvable
    }
    EXPECT_TRUE(b.client.IsMasterClient());
    EXPECT_EQ(a.Count<event::LeftRoom>(), 1u);
    EXPECT_EQ(a.Count<event::Disconnected>(), 0u);  // a deliberate leave is no disconnection

    // Any peer may ask for the role for another player.
    ASSERT_TRUE(c.client.SetMasterClient(c.Actor()));
    // The new master has to be known to the old one as well as to c itself.
    ASSERT_TRUE(
        world.RunUntil([&] { return b.client.MasterActor() == c.Actor() && c.client.IsMasterClient(); }));
}

TEST_P(RoomScenarioTest, ASilentMasterTimesOutAndIsReplaced) {
    Peer& a = world.AddPeer("a");
    Peer& b = world.AddPeer("b");
    Gather(a, {&b});
    // The third value is the share of packets lost, so 1.0 drops everything.
    const LinkConfig dead{0, 0, 1.0, 0.0, 0};
    // A link is set per direction, so both are cut. Peer a keeps running and never says goodbye;
    // the link of b is untouched.
    world.Network().SetLink(a.client.Host()->Port(), testing::kServerPort, dead);
    world.Network().SetLink(testing::kServerPort, a.client.Host()->Port(), dead);
    // Twice the usual limit, in virtual milliseconds, to leave room for the transport to give up
    // on a.
    ASSERT_TRUE(world.RunUntil([&] { return b.client.Players().size() == 1; }, 120000));
    EXPECT_TRUE(b.client.IsMasterClient());
    ASSERT_EQ(b.Count<event::PlayerLeft>(), 1u);
    // The reason tells this loss apart from a deliberate leave.
    EXPECT_EQ(b.All<event::PlayerLeft>()[0].reason, msg::LeaveReason::Disconnected);
}

TEST_P(RoomScenarioTest, BackToBackIncrementsFromTwoPeersEndAtTwoEverywhere) {
    Peer& a = world.AddPeer("a");
    Peer& b = world.AddPeer("b");
    Gather(a, {&b});
    const std::int32_t target = a.Actor();
    ASSERT_TRUE(a.client.SetPlayerProperties(target, Table{{"Kills", std::int32_t{0}}}));
    // Both increments must start from a known 0, so b has to hold the key before it adds to it.
    ASSERT_TRUE(world.RunUntil([&] {
        const Player* seen = b.client.FindPlayer(target);
        return seen && seen->properties.Find("Kills");
    }));

    // No step runs between the two calls, so neither peer has heard of the other's increment. If
    // each sent its resulting value instead of the difference, both would send 1 and the total
    // would stop at 1.
    ASSERT_TRUE(a.client.AddPlayerProperty(target, "Kills", 1));
    ASSERT_TRUE(b.client.AddPlayerProperty(target, "Kills", 1));
    // A local write is visible at once.
    EXPECT_EQ(*a.client.FindPlayer(target)->properties.Find("Kills"), Value(std::int32_t{1}));
    ASSERT_TRUE(world.RunUntil([&] {
        return *a.client.FindPlayer(target)->properties.Find("Kills") == Value(std::int32_t{2}) &&
               *b.client.FindPlayer(target)->properties.Find("Kills") == Value(std::int32_t{2});
    }));
    // Another 100 steps, so that a late echo or a duplicate counted twice would show up as a value
    // other than 2.
    world.Run(1000);
    EXPECT_EQ(*a.client.FindPlayer(target)->properties.Find("Kills"), Value(std::int32_t{2}));
    EXPECT_EQ(*b.client.FindPlayer(target)->properties.Find("Kills"), Value(std::int32_t{2}));

    // Plain writes of one key from two peers end at the value the server ordered last, for both.
    ASSERT_TRUE(a.client.SetPlayerProperties(target, Table{{"curVehicleViewId", std::int32_t{7}}}));
    ASSERT_TRUE(b.client.SetPlayerProperties(target, Table{{"curVehicleViewId", std::int32_t{-1}}}));
    // A fixed run, because the winner is not known in advance: it depends on which write reaches
    // the server last. Only agreement is checked.
    world.Run(3000);
    const Value* seenByA = a.client.FindPlayer(target)->properties.Find("curVehicleViewId");
    const Value* seenByB = b.client.FindPlayer(target)->properties.Find("curVehicleViewId");
    ASSERT_TRUE(seenByA && seenByB);
    EXPECT_EQ(*seenByA, *seenByB);
}

TEST_P(RoomScenarioTest, LateJoinerGetsCreationsOwnersDestroyedSceneViewsAndLiveBufferedCalls) {
    Peer& a = world.AddPeer("a");
    Peer& b = world.AddPeer("b");
    Gather(a, {&b});
    ASSERT_TRUE(a.client.SetPlayerProperties(a.Actor(), Table{{"Kills", std::int32_t{4}}}));
    const std::int32_t character = a.client.Instantiate("MyPlayer", false, OwnershipPolicy::Fixed, {1, 2, 3},
                                                        engine::Quaternion::Identity(), Value());
    // Room-owned and open to takeover, so b can take it below and the replay has to carry an owner
    // other than its creator.
    const std::int32_t bonus =
        a.client.Instantiate("Bonus", true, OwnershipPolicy::Takeover, {4, 0, 0},
                             engine::Quaternion::Identity(), Value(Array{std::int32_t{2}, std::int32_t{5}}));
    const std::int32_t doomed = a.client.Instantiate("Bot", true, OwnershipPolicy::Takeover, {}, {}, Value());
    ASSERT_NE(character, 0);
    ASSERT_TRUE(a.client.RegisterSceneViews({{5, OwnershipPolicy::Takeover}}));
    ASSERT_TRUE(a.client.SendRpc(character, RpcTarget::AllBuffered, "SetAlive", Value(Array{})));
    ASSERT_TRUE(a.client.SendRpc(doomed, RpcTarget::AllBuffered, "DestroyEnemy", Value(Array{})));
    // Sent to All without buffering, so the late joiner must not receive it.
    ASSERT_TRUE(a.client.SendRpc(character, RpcTarget::All, "UpdatePlayer", Value(Array{})));
    // b can only act on views it knows, so all three creations must have arrived.
    ASSERT_TRUE(world.RunUntil([&] { return b.Count<event::ViewCreated>() == 3; }));
    ASSERT_TRUE(b.client.TransferOwnership(bonus, b.Actor()));
    b.client.DeclareSceneView(5, OwnershipPolicy::Takeover);  // as b's copy of the map declares it
    ASSERT_TRUE(b.client.TransferOwnership(5, b.Actor()));
    // Nobody registered or created 7, so the server has to remember the destruction itself for
    // later joiners.
    ASSERT_TRUE(a.client.Destroy(7));       // a scene view, destroyed by the master
    ASSERT_TRUE(a.client.Destroy(doomed));  // its buffered call goes with it
    // Seeing b's transfers come back to a proves that the server has handled them before the late
    // peer joins.
    ASSERT_TRUE(world.RunUntil(
        [&] { return a.client.Controller(bonus) == b.Actor() && a.client.Controller(5) == b.Actor(); }));

    Peer& late = world.AddPeer("late");
    ASSERT_TRUE(world.Join(late, "Arena"));
    // Live traffic sent right after the join comes after the replay.
    ASSERT_TRUE(a.client.SendRpc(character, RpcTarget::Others, "Live", Value(Array{})));
    ASSERT_TRUE(world.RunUntil([&] { return late.Calls().size() == 2; }));
    // Extra time in which an unwanted call or creation would still arrive and spoil the exact
    // counts below.
    world.Run(500);

    const auto created = late.All<event::ViewCreated>();
    // Three views were created, but the destroyed Bot is not replayed, neither as a creation nor
    // as a destruction.
    ASSERT_EQ(created.size(), 2u);
    EXPECT_EQ(created[0].creation.viewId, character);
    EXPECT_EQ(created[0].creation.owner, a.Actor());
    EXPECT_EQ(created[0].creation.position, (engine::Vector3{1, 2, 3}));
    EXPECT_EQ(created[1].creation.viewId, bonus);
    EXPECT_EQ(created[1].creation.owner, b.Actor());
    EXPECT_EQ(created[1].creation.data, Value(Array{std::int32_t{2}, std::int32_t{5}}));
    ASSERT_EQ(late.Count<event::ViewDestroyed>(), 1u);
    EXPECT_EQ(late.All<event::ViewDestroyed>()[0].viewId, 7);
    EXPECT_EQ(late.client.Controller(5), b.Actor());
    EXPECT_EQ(late.Calls(), (std::vector<std::string>{"SetAlive", "Live"}));
    // A replayed call keeps its original sender.
    EXPECT_EQ(late.All<event::RpcReceived>()[0].sender, a.Actor());
    EXPECT_EQ(*late.client.FindPlayer(a.Actor())->properties.Find("Kills"), Value(std::int32_t{4}));
    EXPECT_EQ(*late.client.Room().properties.Find("BOTS"), Value(std::int32_t{3}));

    // The replay precedes every live message in the joiner's order.
    std::size_t lastReplay = 0, firstLive = late.events.size();
    // Finds the last creation or destruction and the first "Live" call. Were the creations at 3
    // and 4, the destruction at 5 and "Live" at 7, then 5 < 7 holds; "Live" at 4 would fail.
    for (std::size_t i = 0; i < late.events.size(); ++i) {
        if (std::holds_alternative<event::ViewCreated>(late.events[i]) ||
            std::holds_alternative<event::ViewDestroyed>(late.events[i]))
            lastReplay = i;
        if (const auto* call = std::get_if<event::RpcReceived>(&late.events[i]);
            call && call->handler == "Live")
            firstLive = std::min(firstLive, i);
    }
    EXPECT_LT(lastReplay, firstLive);
}

TEST_P(RoomScenarioTest, PlayerOwnedCreationsLeaveWithTheirCreatorRoomOwnedOnesStay) {
    Peer& a = world.AddPeer("a");
    Peer& b = world.AddPeer("b");
    Gather(a, {&b});
    const std::int32_t mine =
        b.client.Instantiate("MyPlayer", false, OwnershipPolicy::Fixed, {}, {}, Value());
    const std::int32_t prop = a.client.Instantiate("Barrel", true, OwnershipPolicy::Request, {}, {}, Value());
    ASSERT_TRUE(world.RunUntil([&] { return a.client.FindView(mine) && b.client.FindView(prop); }));
    // Hands the room's view to b, so that b's leaving has to give back control without removing
    // the view.
    ASSERT_TRUE(a.client.TransferOwnership(prop, b.Actor()));
    ASSERT_TRUE(world.RunUntil([&] { return b.client.IsMine(prop); }));

    ASSERT_TRUE(b.client.LeaveRoom());
    ASSERT_TRUE(world.RunUntil([&] { return a.client.Players().size() == 1; }));
    EXPECT_EQ(a.client.FindView(mine), nullptr);
    ASSERT_NE(a.client.FindView(prop), nullptr);
    // With b gone, control of a room-owned view falls back to the master, a.
    EXPECT_TRUE(a.client.IsMine(prop));
    // The server agrees: of the two views only the barrel is left.
    EXPECT_EQ(world.server->FindRoom(testing::kVersion, "Arena")->views, 1u);
}

TEST_P(RoomScenarioTest, OwnershipFollowsEachPolicy) {
    Peer& a = world.AddPeer("a");
    Peer& b = world.AddPeer("b");
    Gather(a, {&b});
    const std::int32_t fixed =
        a.client.Instantiate("MyPlayer", false, OwnershipPolicy::Fixed, {}, {}, Value());
    const std::int32_t takeover =
        a.client.Instantiate("Car", true, OwnershipPolicy::Takeover, {}, {}, Value());
    const std::int32_t request =
        a.client.Instantiate("Barrel", true, OwnershipPolicy::Request, {}, {}, Value());
    ASSERT_TRUE(world.RunUntil([&] { return b.Count<event::ViewCreated>() == 3; }));

    // Fixed: refused locally, and by the server when asked.
    EXPECT_FALSE(b.client.TransferOwnership(fixed, b.Actor()));
    // The call succeeds because it only sends the question; the refusal comes back later as an
    // event.
    ASSERT_TRUE(b.client.RequestOwnership(fixed));
    ASSERT_TRUE(world.RunUntil([&] { return b.Count<event::OwnershipRefused>() == 1; }));
    EXPECT_EQ(a.client.Controller(fixed), a.Actor());

    // Takeover: any player takes it, or hands it to a third party.
    ASSERT_TRUE(b.client.TransferOwnership(takeover, b.Actor()));
    EXPECT_TRUE(b.client.IsMine(takeover));  // at once, locally
    ASSERT_TRUE(world.RunUntil([&] { return a.client.Controller(takeover) == b.Actor(); }));

    // Request: the controller (the master, for a room view) grants or refuses; the requester is told.
    ASSERT_TRUE(b.client.RequestOwnership(request));
    ASSERT_TRUE(world.RunUntil([&] { return a.Count<event::OwnershipRequested>() == 1; }));
    const auto asked = a.All<event::OwnershipRequested>()[0];
    EXPECT_EQ(asked.requester, b.Actor());
    ASSERT_TRUE(a.client.AnswerOwnership(request, asked.requester, false));
    // A running total: one refusal for the fixed view and one for this request.
    ASSERT_TRUE(world.RunUntil([&] { return b.Count<event::OwnershipRefused>() == 2; }));
    EXPECT_FALSE(b.client.IsMine(request));

    ASSERT_TRUE(b.client.RequestOwnership(request));
    ASSERT_TRUE(world.RunUntil([&] { return a.Count<event::OwnershipRequested>() == 2; }));
    ASSERT_TRUE(a.client.AnswerOwnership(request, b.Actor(), true));
    ASSERT_TRUE(world.RunUntil(
        [&] { return b.client.IsMine(request) && a.client.Controller(request) == b.Actor(); }));

    // An unanswered request is refused after the server's time-out.
    ASSERT_TRUE(a.client.RequestOwnership(request));
    // b controls the view now, so the request goes to b, which never answers. The default limit of
    // 60 virtual seconds has to outlast the server's time-out.
    ASSERT_TRUE(world.RunUntil([&] { return a.Count<event::OwnershipRefused>() == 1; }))
        << a.Count<event::OwnershipRefused>() << " " << a.Count<event::ServerError>() << " "
        << b.Count<event::OwnershipRequested>();
    EXPECT_TRUE(b.client.IsMine(request));
}

TEST_P(RoomScenarioTest, StreamsReachTheOthersAndBufferedCallsGoWithTheirViews) {
    Peer& a = world.AddPeer("a");
    Peer& b = world.AddPeer("b");
    Gather(a, {&b});
    // The rounds run without a step between them, so creations, calls and destructions of all 20
    // bots are queued together and must be handled in order.
    for (int round = 0; round < 20; ++round) {
        const std::int32_t bot =
            a.client.Instantiate("Bot", true, OwnershipPolicy::Takeover, {}, {}, Value());
        ASSERT_NE(bot, 0) << round;
        ASSERT_TRUE(a.client.SendRpc(bot, RpcTarget::AllBuffered, "SetAlive", Value(Array{})));
        ASSERT_TRUE(a.client.SendRpc(bot, RpcTarget::AllBuffered, "DestroyEnemy", Value(Array{})));
        ASSERT_TRUE(a.client.SendStreams({{bot, {std::uint8_t(round)}}}));
        ASSERT_TRUE(a.client.Destroy(bot));
    }
    ASSERT_TRUE(world.RunUntil([&] { return b.Count<event::ViewDestroyed>() == 20; }));
    const auto summary = world.server->FindRoom(testing::kVersion, "Arena");
    // All 40 calls were buffered, two per bot; each pair must vanish with its view, or later
    // joiners would get calls for views that are gone.
    EXPECT_EQ(summary->bufferedCalls, 0u);
    EXPECT_EQ(summary->views, 0u);
    // 20 rounds of two calls, each delivered exactly once and before the destruction of its view,
    // since nothing is stepped after the 20th destruction.
    EXPECT_EQ(b.Count<event::RpcReceived>(), 40u);

    // A stream write of the controller reaches the others.
    const std::int32_t car = a.client.Instantiate("Car", true, OwnershipPolicy::Takeover, {}, {}, Value());
    ASSERT_TRUE(world.RunUntil([&] { return b.client.FindView(car) != nullptr; }));
    // The condition sends the stream again before every step, as a single write may be lost on the
    // lossy link. The view check skips streams left over from the bots.
    ASSERT_TRUE(world.RunUntil([&] {
        a.client.SendStreams({{car, {1, 2, 3}}});
        return b.Count<event::StreamReceived>() > 0 && b.All<event::StreamReceived>().back().viewId == car;
    }));
    EXPECT_EQ(b.All<event::StreamReceived>().back().data, (std::vector<std::uint8_t>{1, 2, 3}));
}

INSTANTIATE_TEST_SUITE_P(Links, RoomScenarioTest, ::testing::Values(testing::kClean, testing::kLossy),
                         [](const ::testing::TestParamInfo<LinkCase>& info) {
                             // Becomes the suffix of the test's name, so it must be unique and
                             // made of letters, digits or underscores.
                             return std::string(info.param.name);
                         });

}  // namespace
}  // namespace net
