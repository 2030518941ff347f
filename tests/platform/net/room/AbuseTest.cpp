// Abuse that decodes fine: password guessing, one address taking the server's slots, grabbing the
// master client role, filling a room, amplifying traffic, stuck readers, forged log lines.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "tests/platform/net/room/RoomTestSupport.h"

namespace net {
namespace {

using msg::ErrorCode;
using msg::OwnershipPolicy;
using testing::Peer;
using testing::RoomScenario;

// Drives clients against a server inside a RoomScenario and judges a limit by its effects: the
// server's counters and room records, its log, and the events the clients received. Time moves
// when a test runs the world, so a request is sent first, the world is run, and then the result is
// read. Many cases shrink one limit through ServerConfig so that a handful of peers can cross it,
// while others take the limit from tunables. Honest peers act beside the abusive ones, to show
// that a limit falls on the abuser and leaves the room usable.
CreateRoomOptions Named(const std::string& name, const std::string& password = "") {
    CreateRoomOptions options;
    options.name = name;
    options.password = password;
    return options;
}

// The code of the join's refusal, or None when the join went through.
enum class Outcome { Joined, WrongPassword, RateLimited, Other };

// Sends one join and runs the world until the client leaves the Joining state. A join the client
// itself declines to send gives Other at once, without waiting.
Outcome TryJoin(RoomScenario& world, Peer& peer, const std::string& room, const std::string& password) {
    // Counted before the attempt, because failures pile up in the peer's event list and an earlier
    // refusal must not be taken for this one's.
    const std::size_t failures = peer.Count<event::JoinFailed>();
    if (!peer.client.JoinRoom(room, password)) return Outcome::Other;
    world.RunUntil([&] { return peer.client.State() != ClientState::Joining; });
    if (peer.client.InRoom()) return Outcome::Joined;
    // Leaving Joining without a new failure event, as a dropped connection may do, gives Other. It
    // also keeps back() below from reading an old event or an empty list.
    if (peer.Count<event::JoinFailed>() == failures) return Outcome::Other;
    const ErrorCode code = peer.All<event::JoinFailed>().back().code;
    return code == ErrorCode::WrongPassword ? Outcome::WrongPassword
           : code == ErrorCode::RateLimited ? Outcome::RateLimited
                                            : Outcome::Other;
}

// Counts lines, not occurrences: a line holding the text twice adds one.
std::size_t LinesWith(const std::vector<std::string>& log, const std::string& text) {
    return static_cast<std::size_t>(std::count_if(
        log.begin(), log.end(), [&](const std::string& line) { return line.find(text) != line.npos; }));
}

TEST(PasswordGuessingTest, OneConnectionIsSlowedDownThenDisconnectedAndTheLogSummarises) {
    RoomScenario world;
    Peer& owner = world.AddPeer("owner");
    ASSERT_TRUE(world.Create(owner, Named("Vault", "secret")));
    Peer& guesser = world.AddPeer("guesser");

    // The first tries are free; then one try a second, and a try within the wait is not compared.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(TryJoin(world, guesser, "Vault", "guess" + std::to_string(i)), Outcome::WrongPassword) << i;
    // The password is right on purpose: a throttled answer here shows that the attempt was turned
    // away before any comparison, so a guesser learns nothing from it.
    EXPECT_EQ(TryJoin(world, guesser, "Vault", "secret"), Outcome::RateLimited);
    EXPECT_EQ(world.server->Counters().throttledJoins, 1u);

    // Starts at the three wrong guesses made above; the throttled try with the right password is
    // not a wrong guess and is left out.
    int wrong = 3;
    // The cap of 40 ends the loop even if the server never disconnects the guesser. Waiting a
    // second per turn earns one compared try, and a turn that is not answered with WrongPassword
    // leaves the count alone.
    while (guesser.Count<event::Disconnected>() == 0 && wrong < 40) {
        world.Run(1000);
        if (TryJoin(world, guesser, "Vault", "guess" + std::to_string(wrong)) == Outcome::WrongPassword)
            ++wrong;
    }
    // Returns at once if the loop saw the disconnect; if the loop stopped at its cap, this allows
    // two more seconds for it.
    world.RunUntil([&] { return guesser.Count<event::Disconnected>() == 1; }, 2000);
    ASSERT_EQ(guesser.Count<event::Disconnected>(), 1u) << "a persistent guesser stays connected";
    EXPECT_EQ(wrong, static_cast<int>(tunables::kMaxFailedJoinsPerSession));
    EXPECT_EQ(world.server->Counters().wrongPasswords, tunables::kMaxFailedJoinsPerSession);
    EXPECT_EQ(world.server->Counters().kicked, 1u);
    // About 20 s of guessing: a line per 10 s window, not one per guess.
    EXPECT_LE(LinesWith(world.serverLog, "wrong password"), 4u);

    // An honest player with the password gets in.
    Peer& friendly = world.AddPeer("friend");
    // Same room and same loopback address as the guesser, so getting in shows that the failures
    // locked neither of them.
    EXPECT_EQ(TryJoin(world, friendly, "Vault", "secret"), Outcome::Joined);
}

TEST(PasswordGuessingTest, ManyConnectionsGuessingOneRoomAreHeldToTheRoomsRate) {
    RoomScenario world;
    Peer& owner = world.AddPeer("owner");
    ASSERT_TRUE(world.Create(owner, Named("Vault", "secret")));
    std::vector<Peer*> guessers;
    // Sixteen connections make one guess each, which stays within the free tries of a single
    // connection. What holds them back must therefore be the limit on the room.
    for (int i = 0; i < 16; ++i)
        guessers.push_back(&world.AddPeer("g" + std::to_string(i)));
    world.Run(3000);  // the buckets refill after the connections

    // All the requests are issued before the world runs again, so they reach the server as one
    // burst.
    for (Peer* g : guessers)
        ASSERT_TRUE(g->client.JoinRoom("Vault", "wrong"));
    world.RunUntil([&] {
        return std::all_of(guessers.begin(), guessers.end(),
                           [](Peer* g) { return g->client.State() != ClientState::Joining; });
    });
    const ServerCounters counters = world.server->Counters();
    EXPECT_LE(counters.wrongPasswords, 2u * tunables::kFailedJoinsPerSecondPerRoom);
    // Each guess must be accounted for once, as compared or as throttled: the two counters add up
    // to 16.
    EXPECT_EQ(counters.wrongPasswords + counters.throttledJoins, guessers.size());
}

// Every loopback peer shares one address, so the scenario is one address opening connections.
TEST(AddressLimitTest, ConnectionsHandshakesAndRoomsPerAddress) {
    {
        RoomScenario world({}, [](ServerConfig& c) { c.maxConnectionsPerAddress = 3; });
        for (int i = 0; i < 3; ++i)
            world.AddPeer("p" + std::to_string(i));
        Peer& extra = world.StartPeer("extra");
        ASSERT_TRUE(world.RunUntil([&] { return extra.Count<event::Disconnected>() == 1; }));
        // The fourth connection is one over the limit of 3. It must be told the reason as a server
        // error, not merely be dropped.
        EXPECT_TRUE(extra.All<event::Disconnected>()[0].hasServerError);
        EXPECT_EQ(extra.All<event::Disconnected>()[0].serverError, ErrorCode::ServerFull);
        EXPECT_EQ(world.server->Counters().refusedConnections, 1u);
    }
    {
        // The limit of 3 stays in force here, so five successful connections can come only from
        // the address being listed as unlimited.
        RoomScenario world({}, [](ServerConfig& c) {
            c.maxConnectionsPerAddress = 3;
            c.unlimitedAddresses = {"loopback"};
        });
        for (int i = 0; i < 5; ++i)
            world.AddPeer("p" + std::to_string(i));
        EXPECT_EQ(world.server->Counters().refusedConnections, 0u);
    }
    {
        RoomScenario world({}, [](ServerConfig& c) {
            c.handshakesPerSecondPerAddress = 1;
            c.handshakeBurstPerAddress = 2;
        });
        Peer& a = world.StartPeer("a");
        Peer& b = world.StartPeer("b");
        Peer& c = world.StartPeer("c");
        // The burst of 2 goes to the first two handshakes, and half a second at one per second
        // earns back only half of a third.
        world.Run(500);
        EXPECT_TRUE(a.client.InLobby());
        EXPECT_TRUE(b.client.InLobby());
        EXPECT_EQ(c.Count<event::Disconnected>(), 1u);
        // Leaving and coming back at once does not refill the bucket.
        world.RemovePeer(a);
        world.RemovePeer(b);
        // With the 500 ms above, about 0.7 of a handshake has been earned by now, so the next peer
        // is still refused. It would get in if the allowance were forgotten when an address has no
        // connections left.
        world.Run(200);
        Peer& d = world.StartPeer("d");
        ASSERT_TRUE(world.RunUntil([&] { return d.Count<event::Disconnected>() == 1; }, 1000));
        world.Run(1000);
        world.AddPeer("later");  // the bucket refilled
    }
    {
        RoomScenario world({}, [](ServerConfig& c) { c.maxRoomsPerAddress = 2; });
        Peer& a = world.AddPeer("a");
        Peer& b = world.AddPeer("b");
        Peer& c = world.AddPeer("c");
        ASSERT_TRUE(world.Create(a, Named("One")));
        ASSERT_TRUE(world.Create(b, Named("Two")));
        // Three connections create one room each, so the refusal of the third shows that rooms are
        // counted over the address and not per connection.
        EXPECT_FALSE(world.Create(c, Named("Three")));
        EXPECT_EQ(c.All<event::JoinFailed>().back().code, ErrorCode::ServerFull);
        ASSERT_TRUE(a.client.LeaveRoom());  // its room closes and is no longer counted
        // Gives the leave time to reach the server and close the room; the count drops from 2 to 1
        // and the next creation fits.
        world.Run(200);
        EXPECT_TRUE(world.Create(c, Named("Three")));
    }
}

TEST(MasterClientTest, OnlyTheMasterHandsTheRoleOnAndOthersTakeItForThemselvesRarely) {
    RoomScenario world;
    Peer& a = world.AddPeer("a");
    Peer& b = world.AddPeer("b");
    Peer& c = world.AddPeer("c");
    ASSERT_TRUE(world.Create(a, Named("Arena")));
    ASSERT_TRUE(world.Join(b, "Arena"));
    ASSERT_TRUE(world.Join(c, "Arena"));
    // Looks the room up afresh on each call and reads the server's record, not what some client
    // believes.
    auto master = [&] { return world.server->FindRoom(testing::kVersion, "Arena")->master; };
    // Returns true when the request added no NotAllowed refusal within 100 ms. That alone does not
    // prove that the role moved, which is why the tests of master() stand beside it.
    auto ask = [&](Peer& from, Peer& target) {
        const std::uint64_t refused = world.server->Counters().Refused(Refusal::NotAllowed);
        EXPECT_TRUE(from.client.SendRaw(msg::SetMasterClient{target.Actor()}));
        world.Run(100);
        return world.server->Counters().Refused(Refusal::NotAllowed) == refused;
    };

    EXPECT_FALSE(ask(b, c)) << "a player that is not master handed the role on";
    EXPECT_EQ(master(), a.Actor());
    EXPECT_TRUE(ask(b, b));  // taking it for itself, as the game does on spawn
    EXPECT_EQ(master(), b.Actor());
    EXPECT_TRUE(ask(c, c));
    EXPECT_TRUE(ask(b, b));  // and on a quick respawn
    EXPECT_TRUE(ask(c, c));
    // b has claimed twice and so has c, in turns. The claims are counted per player, so b's third
    // is refused although c claimed in between, and c keeps the role.
    EXPECT_FALSE(ask(b, b)) << "a third claim in a row";
    EXPECT_EQ(master(), c.Actor());
    world.Run(tunables::kMasterClaimIntervalMs);  // one claim comes back per interval
    EXPECT_TRUE(ask(b, b));
    EXPECT_TRUE(ask(c, c));
    // The interval gave b and c one claim each, and both have just been spent.
    EXPECT_FALSE(ask(b, b)) << "claims faster than once per interval";
    // Handing on is not a claim: c and then b pass the role along although neither has a claim
    // left.
    EXPECT_TRUE(ask(c, b));  // the master hands it on at any time
    EXPECT_TRUE(ask(b, a));
    EXPECT_EQ(master(), a.Actor());
    // c took no part in the last hand-over, so this shows that a bystander's client hears of it
    // too.
    ASSERT_TRUE(world.RunUntil([&] { return c.client.MasterActor() == a.Actor(); }));
}

TEST(MasterClientTest, ASilentMasterIsReplacedWithinSecondsNotAtTheTransportTimeout) {
    RoomScenario world;
    Peer& a = world.AddPeer("a");
    Peer& b = world.AddPeer("b");
    ASSERT_TRUE(world.Create(a, Named("Arena")));
    ASSERT_TRUE(world.Join(b, "Arena"));
    a.paused = true;
    // The extra 500 ms leave the server time to notice the silence and act on it.
    world.Run(tunables::kMasterSilenceMs + 500);
    EXPECT_EQ(world.server->FindRoom(testing::kVersion, "Arena")->master, b.Actor());
    EXPECT_EQ(world.server->Counters().masterMoves, 1u);
    EXPECT_EQ(world.server->FindRoom(testing::kVersion, "Arena")->players, 2u);  // a keeps its seat
    EXPECT_TRUE(b.client.IsMasterClient());
}

TEST(PerPlayerCapTest, OnePlayerCannotFillTheRoomsObjectsCreationDataOrBuffer) {
    RoomScenario world({}, [](ServerConfig& c) {
        c.maxViewsPerActor = 2;
        c.maxCreationBytesPerActor = 3000;
        c.maxBufferedCallsPerActor = 2;
    });
    Peer& honest = world.AddPeer("honest");
    Peer& evil = world.AddPeer("evil");
    ASSERT_TRUE(world.Create(honest, Named("Arena")));
    ASSERT_TRUE(world.Join(evil, "Arena"));
    // Returns how many refusals of one kind the action added, not the total. The action is passed
    // as a function so that the counter is read before anything is sent.
    auto refusedAfter = [&](Refusal refusal, const std::function<void()>& send) {
        const std::uint64_t before = world.server->Counters().Refused(refusal);
        send();
        world.Run(100);
        return world.server->Counters().Refused(refusal) - before;
    };
    auto create = [&](Peer& p, std::size_t dataBytes) {
        return p.client.Instantiate("Block", false, OwnershipPolicy::Fixed, {}, {},
                                    Value(std::string(dataBytes, 'x')));
    };

    std::int32_t first = 0, own = 0, mine = 0;
    EXPECT_EQ(refusedAfter(Refusal::TooLarge, [&] { first = create(evil, 1400); }), 0u);
    // 1400 and 1700 bytes each fit under 3000 but make 3100 together, so it is the player's sum
    // that is refused. The refused creation must not take up a view either, or the next one would
    // fail.
    EXPECT_EQ(refusedAfter(Refusal::TooLarge, [&] { create(evil, 1700); }), 1u) << "creation bytes";
    EXPECT_EQ(refusedAfter(Refusal::TooManyViews, [&] { own = create(evil, 10); }), 0u);
    // The data would fit, at about 1420 bytes in total; it is the third view against a cap of 2
    // that is refused.
    EXPECT_EQ(refusedAfter(Refusal::TooManyViews, [&] { create(evil, 10); }), 1u) << "views";
    // The other player's 1410 bytes and two views do not count here: 2000 more would break a cap
    // shared by the room, but fits this player's own.
    EXPECT_EQ(refusedAfter(Refusal::TooManyViews, [&] { mine = create(honest, 2000); }), 0u);
    // A destroyed creation no longer counts.
    ASSERT_TRUE(evil.client.Destroy(first));
    // Destroying the first creation leaves one view and about 10 bytes, so this becomes the second
    // view. Were the destroyed one still counted, it would be the third and be refused.
    EXPECT_EQ(refusedAfter(Refusal::TooManyViews, [&] { create(evil, 1300); }), 0u);
    // The three are the two that the capped player still holds and the honest player's one.
    EXPECT_EQ(world.server->FindRoom(testing::kVersion, "Arena")->views, 3u);

    auto buffered = [&](Peer& p, std::int32_t view) {
        p.client.SendRpc(view, msg::RpcTarget::AllBuffered, "Paint", Value(Array{}));
    };
    EXPECT_EQ(refusedAfter(Refusal::BufferFull,
                           [&] {
                               buffered(evil, own);
                               buffered(evil, own);
                               buffered(evil, own);
                           }),
              1u);
    // The first player has used up its two buffered calls, yet this call is kept, because the cap
    // is per player and not for the room.
    EXPECT_EQ(refusedAfter(Refusal::BufferFull, [&] { buffered(honest, mine); }), 0u);
}

TEST(FanOutTest, ABroadcastsCostIsChargedToItsSenderOncePerReceiver) {
    RoomScenario world({}, [](ServerConfig& c) {
        // The budget is spent in receptions, not calls: one call to the 10 others costs 10, so a
        // burst of 100 covers 10 calls.
        c.fanOutMessagesPerSecond = 50;
        c.fanOutMessageBurst = 100;
    });
    Peer& sender = world.AddPeer("sender");
    ASSERT_TRUE(world.Create(sender, Named("Crowd")));
    std::vector<Peer*> crowd;
    for (int i = 0; i < 10; ++i) {
        crowd.push_back(&world.AddPeer("c" + std::to_string(i)));
        ASSERT_TRUE(world.Join(*crowd.back(), "Crowd"));
    }
    const std::int32_t view =
        sender.client.Instantiate("Gun", false, OwnershipPolicy::Fixed, {}, {}, Value());
    world.Run(2000);  // the creation's cost is paid back
    for (int i = 0; i < 20; ++i)
        sender.client.SendRpc(view, msg::RpcTarget::Others, "Fire", Value(Array{}));
    world.Run(200);
    // 100 receptions in the burst: 10 calls reach the 10 receivers, the rest are refused.
    EXPECT_GE(world.server->Counters().Refused(Refusal::RateLimited), 9u);
    EXPECT_LE(crowd[0]->Count<event::RpcReceived>(), 12u);
    EXPECT_GE(crowd[0]->Count<event::RpcReceived>(), 10u);
}

TEST(SendQueueTest, APeerThatDoesNotReadIsDisconnectedAndTheRoomGoesOn) {
    RoomScenario world({}, [](ServerConfig& c) { c.maxQueuedBytesPerClient = 32 * 1024; });
    const testing::ThreeInArena three = testing::MakeThreeInArena(world, "stuck");
    Peer& a = *three.a;
    Peer& stuck = *three.b;
    Peer& c = *three.c;
    const std::int32_t view = three.view;
    // Paused only after all three are in the room, so that joining is not what gets stuck.
    stuck.paused = true;
    // About 100 KB in all, some three times the 32 KB that may be queued for one client.
    for (int i = 0; i < 100; ++i)
        a.client.SendRpc(view, msg::RpcTarget::Others, "Say", Value(Array{std::string(1000, 'x')}));
    // A queue over its limit is tolerated for the grace time before the client is cut off, so the
    // run has to outlast it.
    world.Run(tunables::kQueueGraceMs + 200);
    EXPECT_EQ(world.server->FindRoom(testing::kVersion, "Arena")->players, 2u);
    EXPECT_EQ(world.server->Counters().kicked, 1u);
    EXPECT_EQ(c.Count<event::RpcReceived>(), 100u);
    EXPECT_EQ(c.All<event::PlayerLeft>().back().reason, msg::LeaveReason::Disconnected);
}

TEST(LogInjectionTest, NamesAreCleanedOrRefusedAndEverythingLoggedIsEscaped) {
    RoomScenario world;
    Peer& a = world.AddPeer("a");
    ASSERT_TRUE(world.Create(a, Named("Arena")));
    // The literal is split because a hex escape takes in every hex digit that follows: the "d" of
    // the next piece would otherwise become part of the escape.
    const std::string forged =
        "Bo\nroom server: join: 'admin' is actor 1\xE2\x80\xAE"
        "dlrow";
    Peer& evil = world.AddPeer(forged, "1.0");
    // No room has this name; the request is there to carry line breaks to the server. The run
    // after it lets the answer arrive before the real join.
    ASSERT_TRUE(evil.client.JoinRoom("Arena\r\nroom server: forged", ""));
    world.Run(200);
    ASSERT_TRUE(world.Join(evil, "Arena"));
    ASSERT_TRUE(world.RunUntil([&] { return a.client.Players().size() == 2; }));
    // The newcomer is read from the other player's list, so this is the nickname as the server
    // passed it on: cleaned, while its owner was still let in.
    const std::string shown = a.client.Players().back().nickname;
    EXPECT_EQ(shown.find('\n'), std::string::npos);
    EXPECT_EQ(shown.find("\xE2\x80\xAE"), std::string::npos);

    // A room name with a control or formatting character or markup is refused.
    Peer& b = world.AddPeer("b");
    // The last name has nothing but a leading space wrong with it, and is refused as well.
    for (const char* name : {"Ro\x1bom", "Room\xE2\x80\xAE", "<b>Room</b>", " Room"}) {
        EXPECT_FALSE(world.Create(b, Named(name))) << name;
        EXPECT_EQ(b.All<event::JoinFailed>().back().code, ErrorCode::Malformed) << name;
    }

    // A version of another application is logged too.
    Peer& other = world.AddPeer("c", "9\nroom server: forged\x1b[2J");
    (void)other;
    for (const std::string& line : world.serverLog) {
        EXPECT_EQ(line.find_first_of("\n\r\x1b"), std::string::npos) << line;
        EXPECT_EQ(line.find("\xE2\x80\xAE"), std::string::npos) << line;
        // rfind with position 0 matches only at the start of a line. The forged words may appear
        // inside an escaped line, but must not begin one of their own.
        EXPECT_EQ(line.rfind("room server: forged", 0), std::string::npos) << line;
    }
    // Shows that line breaks did reach the log in escaped form; without this, the loop above would
    // also pass on a log that never mentioned the hostile names.
    EXPECT_GT(LinesWith(world.serverLog, "\\x0a"), 0u);
}

TEST(SmallerFaultsTest, WideIncrementsUnaskedAnswersAndTransportTimeouts) {
    RoomScenario world;
    Peer& a = world.AddPeer("a");
    Peer& b = world.AddPeer("b");
    ASSERT_TRUE(world.Create(a, Named("Arena")));
    ASSERT_TRUE(world.Join(b, "Arena"));

    // A 64-bit delta is kept whole on the server and on every peer.
    const std::int64_t wide = std::int64_t{1} << 40;
    // The low 32 bits of 2^40 are all zero, so a delta cut to 32 bits would add nothing and the
    // score would end at 1 instead of 2^40 + 1.
    ASSERT_TRUE(a.client.AddPlayerProperty(a.Actor(), "score", wide));
    ASSERT_TRUE(a.client.AddPlayerProperty(a.Actor(), "score", 1));
    world.Run(200);
    for (Peer* p : {&a, &b}) {
        const Value* score = p->client.FindPlayer(a.Actor())->properties.Find("score");
        ASSERT_NE(score, nullptr);
        // TryGet gives null for another type, so this also pins the stored sum to a 64-bit
        // integer.
        ASSERT_NE(score->TryGet<std::int64_t>(), nullptr);
        EXPECT_EQ(*score->TryGet<std::int64_t>(), wide + 1);
    }

    // An answer to an ownership request nobody made is not allowed.
    const std::int32_t view = a.client.Instantiate("Box", false, OwnershipPolicy::Request, {}, {}, Value());
    // Lets the view reach the server first, so that the refusal counted below is about the missing
    // request and not about an unknown view.
    world.Run(100);
    const std::uint64_t before = world.server->Counters().Refused(Refusal::NotAllowed);
    // The sender is the view's creator, and even so may not grant it to b, since b never asked.
    ASSERT_TRUE(a.client.SendRaw(msg::AnswerOwnership{view, b.Actor(), true}));
    world.Run(100);
    EXPECT_EQ(world.server->Counters().Refused(Refusal::NotAllowed), before + 1);

    // A peer the transport times out is counted as timed out.
    b.paused = true;
    world.Run(tunables::kPeerTimeoutMs + 1000);
    EXPECT_EQ(world.server->Counters().timedOut, 1u);
}

}  // namespace
}  // namespace net
