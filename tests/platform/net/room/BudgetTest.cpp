// What one room may cost the server: its players' relays together are held to the room's budget
// (and another room is not touched), and a late joiner's replay goes at the pace the joiner takes
// it, with what happens meanwhile waiting behind it, bounded.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/platform/net/room/RoomTestSupport.h"

namespace net {
namespace {

using msg::OwnershipPolicy;
using testing::Peer;
using testing::RoomScenario;

CreateRoomOptions Named(const std::string& name) {
    CreateRoomOptions options;
    options.name = name;
    return options;
}

TEST(RoomFanOutTest, ARoomsPlayersTogetherAreHeldToItsBudgetWithoutBeingCutOffAndAnotherRoomGoesOn) {
    RoomScenario world({}, [](ServerConfig& c) {
        c.roomFanOutMessagesPerSecond = 100;
        c.roomFanOutMessageBurst = 200;
    });
    std::vector<Peer*> flood;
    for (int i = 0; i < 5; ++i) {
        flood.push_back(&world.AddPeer("f" + std::to_string(i)));
        if (i == 0)
            ASSERT_TRUE(world.Create(*flood[0], Named("Flood")));
        else
            ASSERT_TRUE(world.Join(*flood[i], "Flood"));
    }
    Peer& q1 = world.AddPeer("q1");
    Peer& q2 = world.AddPeer("q2");
    ASSERT_TRUE(world.Create(q1, Named("Quiet")));
    ASSERT_TRUE(world.Join(q2, "Quiet"));
    std::vector<std::int32_t> views;
    for (Peer* p : flood)
        views.push_back(p->client.Instantiate("Gun", false, OwnershipPolicy::Fixed, {}, {}, Value()));
    const std::int32_t quietView = q1.client.Instantiate("Gun", false, OwnershipPolicy::Fixed, {}, {}, Value());
    world.Run(3000);  // the creations' cost is paid back

    // Each flooder alone stays within its own budget (150 calls to 4 receivers), and is refused
    // more often than a client may be before it is cut off; together they want 3000 receptions.
    for (int k = 0; k < 150; ++k) {
        for (std::size_t i = 0; i < flood.size(); ++i)
            flood[i]->client.SendRpc(views[i], msg::RpcTarget::Others, "Fire", Value(Array{}));
        if (k < 20) q1.client.SendRpc(quietView, msg::RpcTarget::Others, "Say", Value(Array{}));
    }
    world.Run(300);
    std::size_t relayed = 0;
    for (Peer* p : flood)
        relayed += p->Count<event::RpcReceived>();
    // The room's burst of 200 and what refilled in the few steps it took.
    EXPECT_GE(relayed, 200u);
    EXPECT_LE(relayed, 280u);
    const ServerCounters counters = world.server->Counters();
    EXPECT_GE(counters.roomFanOutRefusals, 500u);
    EXPECT_EQ(counters.kicked, 0u);
    EXPECT_EQ(world.server->FindRoom(testing::kVersion, "Flood")->players, 5u);
    EXPECT_EQ(q2.Count<event::RpcReceived>(), 20u);
}

// A creator whose room holds `count` creations of `bytes` bytes of data each.
std::vector<std::int32_t> Fill(RoomScenario& world, Peer& creator, int count, std::size_t bytes) {
    std::vector<std::int32_t> views;
    for (int i = 0; i < count; ++i)
        views.push_back(creator.client.Instantiate("Crate", false, OwnershipPolicy::Fixed, {}, {},
                                                   Value(std::string(bytes, 'c'))));
    world.Run(500);
    return views;
}

TEST(ReplayPacingTest, ALateJoinersReplayGoesAtItsPaceAndWhatHappensMeanwhileFollowsIt) {
    constexpr std::uint32_t kWindow = 16 * 1024;
    RoomScenario world({}, [](ServerConfig& c) { c.sendWindowBytes = kWindow; });
    Peer& a = world.AddPeer("a");
    ASSERT_TRUE(world.Create(a, Named("Arena")));
    const std::vector<std::int32_t> views = Fill(world, a, 40, 2000);  // about 80 KB of replay
    Peer& late = world.AddPeer("late");
    ASSERT_TRUE(late.client.JoinRoom("Arena"));
    world.Step();  // the join leaves; from now on the joiner takes nothing
    late.paused = true;
    const std::uint64_t before = world.server->Counters().bytesOut;
    world.Run(500);
    // Joined, the replay up to its window (one creation may cross it), PlayerJoined to `a`.
    const std::uint64_t sent = world.server->Counters().bytesOut - before;
    EXPECT_GE(sent, kWindow);
    EXPECT_LE(sent, kWindow + 3000u);
    // Live calls during the replay wait behind it.
    for (int i = 0; i < 3; ++i)
        a.client.SendRpc(views[0], msg::RpcTarget::Others, "Live", Value(Array{}));
    world.Run(100);
    late.paused = false;
    ASSERT_TRUE(world.RunUntil([&] { return late.Calls().size() == 3; }));
    ASSERT_EQ(late.Count<event::ViewCreated>(), views.size());
    std::size_t lastCreated = 0, firstCall = late.events.size();
    for (std::size_t i = 0; i < late.events.size(); ++i) {
        if (std::holds_alternative<event::ViewCreated>(late.events[i])) lastCreated = i;
        if (std::holds_alternative<event::RpcReceived>(late.events[i]) && firstCall == late.events.size())
            firstCall = i;
    }
    EXPECT_LT(lastCreated, firstCall);
    EXPECT_EQ(late.All<event::ViewCreated>().back().creation.viewId, views.back());
}

TEST(ReplayPacingTest, AViewDestroyedDuringTheReplayIsNotCreatedForTheJoiner) {
    RoomScenario world({}, [](ServerConfig& c) { c.sendWindowBytes = 4096; });
    Peer& a = world.AddPeer("a");
    ASSERT_TRUE(world.Create(a, Named("Arena")));
    const std::vector<std::int32_t> views = Fill(world, a, 10, 2000);
    Peer& late = world.AddPeer("late");
    ASSERT_TRUE(late.client.JoinRoom("Arena"));
    world.Step();
    late.paused = true;
    world.Run(200);
    a.client.Destroy(views.back());  // not replayed yet: the window holds two or three
    world.Run(200);
    late.paused = false;
    ASSERT_TRUE(world.RunUntil([&] { return late.Count<event::ViewCreated>() == views.size() - 1; }));
    world.Run(200);
    EXPECT_EQ(late.Count<event::ViewCreated>(), views.size() - 1);
    EXPECT_FALSE(late.client.FindView(views.back()));
}

TEST(ReplayPacingTest, AJoinerThatTakesNothingWhileTheRoomGoesOnIsDisconnected) {
    RoomScenario world({}, [](ServerConfig& c) {
        c.sendWindowBytes = 4096;
        c.maxHeldBytesPerClient = 8192;
    });
    Peer& a = world.AddPeer("a");
    Peer& c = world.AddPeer("c");
    ASSERT_TRUE(world.Create(a, Named("Arena")));
    ASSERT_TRUE(world.Join(c, "Arena"));
    const std::vector<std::int32_t> views = Fill(world, a, 10, 2000);
    Peer& stuck = world.AddPeer("stuck");
    ASSERT_TRUE(stuck.client.JoinRoom("Arena"));
    world.Step();
    stuck.paused = true;
    world.Run(200);
    ASSERT_EQ(world.server->FindRoom(testing::kVersion, "Arena")->players, 3u);
    for (int i = 0; i < 20; ++i)
        a.client.SendRpc(views[0], msg::RpcTarget::Others, "Say", Value(Array{std::string(1000, 'x')}));
    world.Run(500);
    EXPECT_EQ(world.server->FindRoom(testing::kVersion, "Arena")->players, 2u);
    EXPECT_EQ(world.server->Counters().kicked, 1u);
    EXPECT_EQ(c.Count<event::RpcReceived>(), 20u);
    EXPECT_EQ(c.All<event::PlayerLeft>().back().reason, msg::LeaveReason::Disconnected);
}

TEST(SendWindowTest, ASlowReadersMessagesWaitAtTheServerAndArriveAllInOrder) {
    RoomScenario world({}, [](ServerConfig& c) { c.sendWindowBytes = 8 * 1024; });
    const testing::ThreeInArena three = testing::MakeThreeInArena(world, "slow");
    Peer& a = *three.a;
    Peer& slow = *three.b;
    Peer& c = *three.c;
    const std::int32_t view = three.view;
    slow.paused = true;
    for (int i = 0; i < 200; ++i)
        a.client.SendRpc(view, msg::RpcTarget::Others, "Say",
                         Value(Array{std::int32_t{i}, std::string(1000, 'x')}));
    world.Run(1000);
    EXPECT_GE(world.server->Counters().pacedClients, 1u);
    EXPECT_EQ(c.Count<event::RpcReceived>(), 200u);
    slow.paused = false;
    ASSERT_TRUE(world.RunUntil([&] { return slow.Count<event::RpcReceived>() == 200u; }));
    const auto calls = slow.All<event::RpcReceived>();
    for (int i = 0; i < 200; ++i)
        EXPECT_EQ(calls[static_cast<std::size_t>(i)].args[0], Value(std::int32_t{i}));
    EXPECT_EQ(world.server->Counters().kicked, 0u);
}

}  // namespace
}  // namespace net
