// A master client that falls silent (a crash, a stalled radio) is replaced within the server's
// silence setting, the room keeps its objects and the silent player its seat; a master that merely
// has nothing to send is kept, its pings being its keep-alive. On a clean and on a lossy link.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "tests/platform/net/room/RoomTestSupport.h"

namespace net {
namespace {

using msg::OwnershipPolicy;
using testing::LinkCase;
using testing::Peer;
using testing::RoomScenario;

class MasterSilenceTest : public ::testing::TestWithParam<LinkCase> {
protected:
    MasterSilenceTest() : world(GetParam().link) {
        a = &world.AddPeer("a");
        b = &world.AddPeer("b");
        c = &world.AddPeer("c");
        CreateRoomOptions options;
        options.name = "Arena";
        EXPECT_TRUE(world.Create(*a, options));
        EXPECT_TRUE(world.Join(*b, "Arena"));
        EXPECT_TRUE(world.Join(*c, "Arena"));
        // What the master made for the room (a bot) and for itself (its character).
        roomObject = a->client.Instantiate("Bot", true, OwnershipPolicy::Fixed, {}, {}, Value());
        ownObject = a->client.Instantiate("Player", false, OwnershipPolicy::Fixed, {}, {}, Value());
        EXPECT_TRUE(world.RunUntil([&] {
            for (Peer* p : {b, c})
                if (!p->client.FindView(roomObject) || !p->client.FindView(ownObject)) return false;
            return true;
        }));
    }

    RoomSummary Room() { return *world.server->FindRoom(testing::kVersion, "Arena"); }

    RoomScenario world;
    Peer* a = nullptr;
    Peer* b = nullptr;
    Peer* c = nullptr;
    std::int32_t roomObject = 0;
    std::int32_t ownObject = 0;
};

TEST_P(MasterSilenceTest, ASilentMasterIsReplacedWithinTheSettingAndTheRoomKeepsItsObjects) {
    ASSERT_EQ(Room().master, a->Actor());
    const std::size_t views = Room().views;
    a->paused = true;  // neither reads nor sends from now on
    std::uint64_t handOverMs = 0;
    while (handOverMs < 10000 &&
           !(b->client.MasterActor() == b->Actor() && c->client.MasterActor() == b->Actor())) {
        world.Step();
        handOverMs += 10;
    }
    std::printf("[ %s ] silent master replaced, seen by everyone, %llu ms after its last service\n",
                GetParam().name, static_cast<unsigned long long>(handOverMs));
    ::testing::Test::RecordProperty("hand_over_ms", static_cast<int>(handOverMs));
    // Its last ping went at most one ping interval before it fell silent; the news takes a trip.
    EXPECT_GE(handOverMs, tunables::kMasterSilenceMs - tunables::kClientPingIntervalMs);
    EXPECT_LE(handOverMs, tunables::kMasterSilenceMs + 2 * GetParam().link.latencyMs + 100);
    EXPECT_EQ(world.server->Counters().masterMoves, 1u);
    for (Peer* p : {b, c}) {
        ASSERT_EQ(p->Count<event::MasterSwitched>(), 1u);
        EXPECT_EQ(p->All<event::MasterSwitched>()[0].previous, a->Actor());
        EXPECT_EQ(p->Count<event::PlayerLeft>(), 0u) << "the silent player keeps its seat";
        EXPECT_EQ(p->Count<event::ViewDestroyed>(), 0u);
        ASSERT_NE(p->client.FindView(roomObject), nullptr);
        ASSERT_NE(p->client.FindView(ownObject), nullptr);
        EXPECT_EQ(p->client.Controller(roomObject), b->Actor()) << "the room's bot goes with the role";
        EXPECT_EQ(p->client.Controller(ownObject), a->Actor());
    }
    EXPECT_EQ(Room().players, 3u);
    EXPECT_EQ(Room().views, views);

    // Back from its stall, it is still in the room, as an ordinary player, and hears of the change.
    a->paused = false;
    ASSERT_TRUE(world.RunUntil([&] { return a->client.MasterActor() == b->Actor(); }));
    EXPECT_TRUE(a->client.InRoom());
    EXPECT_EQ(a->Count<event::Disconnected>(), 0u);
    EXPECT_EQ(world.server->Counters().masterMoves, 1u);
}

TEST_P(MasterSilenceTest, AMasterWithNothingToSendKeepsTheRole) {
    world.Run(20 * tunables::kMasterSilenceMs);  // nobody sends anything but what the client does itself
    EXPECT_EQ(world.server->Counters().masterMoves, 0u);
    EXPECT_EQ(Room().master, a->Actor());
    for (Peer* p : {a, b, c})
        EXPECT_EQ(p->Count<event::MasterSwitched>(), 0u);
}

TEST(MasterSilenceSettingTest, TheSilenceBeforeAHandOverIsTheServersSetting) {
    RoomScenario world({}, [](ServerConfig& config) { config.masterSilenceMs = 6000; });
    Peer& a = world.AddPeer("a");
    Peer& b = world.AddPeer("b");
    CreateRoomOptions options;
    options.name = "Arena";
    ASSERT_TRUE(world.Create(a, options));
    ASSERT_TRUE(world.Join(b, "Arena"));
    a.paused = true;
    world.Run(4000);
    EXPECT_EQ(world.server->FindRoom(testing::kVersion, "Arena")->master, a.Actor());
    world.Run(3000);
    EXPECT_EQ(world.server->FindRoom(testing::kVersion, "Arena")->master, b.Actor());
}

INSTANTIATE_TEST_SUITE_P(Links, MasterSilenceTest, ::testing::Values(testing::kClean, testing::kLossy),
                         [](const ::testing::TestParamInfo<LinkCase>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace
}  // namespace net
