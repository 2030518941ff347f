// A client that sends each forbidden operation is refused each time, counted, and finally
// disconnected for flooding; the honest peers' state does not change.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/net/protocol/MessageCodec.h"
#include "tests/platform/net/room/RoomTestSupport.h"

namespace net {
namespace {

using msg::OwnershipPolicy;
using testing::Peer;
using testing::RoomScenario;

// Encodes without the encoder's own checks, as a hostile client would.
std::vector<std::uint8_t> Raw(const msg::Message& message) {
    // Lifts just the limits that the cases below break: finite numbers, string length and message
    // size. The NaN and the 5000-character string would otherwise be stopped here and never reach
    // the server.
    DecodeLimits lax;
    lax.requireFinite = false;
    lax.maxStringBytes = 1 << 20;
    lax.maxMessageBytes = 1 << 20;
    std::vector<std::uint8_t> bytes;
    EXPECT_EQ(msg::EncodeMessage(message, bytes, lax), CodecError::None);
    return bytes;
}

// Runs in two phases. First come single forbidden operations, spaced out so that each can be
// matched to one counter; then a burst of harmless pings, where the rate alone is the offence.
TEST(HostileClientTest, EveryForbiddenOperationIsRefusedAndCountedAndTheFloodIsCutOff) {
    RoomScenario world;
    Peer& a = world.AddPeer("a");
    Peer& b = world.AddPeer("b");
    Peer& evil = world.AddPeer("evil");
    CreateRoomOptions options;
    options.name = "Arena";
    ASSERT_TRUE(world.Create(a, options));
    ASSERT_TRUE(world.Join(b, "Arena"));
    ASSERT_TRUE(world.Join(evil, "Arena"));
    // Owned by player b with a fixed policy, so evil has no claim on it. The barrel that follows
    // is a room object, which the master a controls.
    const std::int32_t character =
        b.client.Instantiate("MyPlayer", false, OwnershipPolicy::Fixed, {1, 1, 1}, {}, Value());
    const std::int32_t prop = a.client.Instantiate("Barrel", true, OwnershipPolicy::Request, {}, {}, Value());
    // The attempts are about existing objects. Waiting until evil knows both views makes sure the
    // server has them, and that a refusal is about rights and not about an unknown id.
    ASSERT_TRUE(
        world.RunUntil([&] { return evil.client.FindView(character) && evil.client.FindView(prop); }));
    // Lets events still under way arrive, so that the two counts taken next stay fixed unless an
    // attempt leaks through.
    world.Run(200);
    const std::size_t aEvents = a.events.size();
    const std::size_t bEvents = b.events.size();

    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        const char* name;
        std::vector<std::uint8_t> bytes;
        Channel channel;
        Refusal refusal;
    };
    // Apart from its one offence an entry is kept valid where it matters: the NaN position, for
    // instance, comes with an id evil allocated itself, so BadViewId cannot hide Malformed.
    // Destroy of the character appears twice: on the reliable channel it is NotAllowed, on the
    // sequenced one WrongChannel, so the channel is judged before the rights.
    const Case cases[] = {
        {"stream for a view it does not own", Raw(msg::StreamData{{{character, {9, 9}}}}), Channel::Sequenced,
         Refusal::NotOwner},
        {"destroy of another's object", Raw(msg::Destroy{character}), Channel::Reliable, Refusal::NotAllowed},
        {"destroy of a room object by a non-master", Raw(msg::Destroy{prop}), Channel::Reliable,
         Refusal::NotAllowed},
        {"takeover of a fixed view", Raw(msg::TransferOwnership{character, evil.Actor()}), Channel::Reliable,
         Refusal::PolicyForbids},
        {"transfer of a request view it does not control", Raw(msg::TransferOwnership{prop, evil.Actor()}),
         Channel::Reliable, Refusal::PolicyForbids},
        {"non-finite position",
         Raw(msg::Instantiate{evil.client.AllocateViewId(),
                              "MyPlayer",
                              false,
                              OwnershipPolicy::Fixed,
                              {nan, 0, 0},
                              {},
                              Value()}),
         Channel::Reliable, Refusal::Malformed},
        {"non-finite argument",
         Raw(msg::Rpc{character, msg::RpcTarget::All, "TakeDamage", Value(Array{Value(nan)})}),
         Channel::Reliable, Refusal::Malformed},
        {"oversize string",
         Raw(msg::Rpc{character, msg::RpcTarget::All, "Chat", Value(Array{std::string(5000, 'x')})}),
         Channel::Reliable, Refusal::Malformed},
        {"creation with someone else's id",
         Raw(msg::Instantiate{character + 1, "MyPlayer", false, {}, {}, {}, Value()}), Channel::Reliable,
         Refusal::BadViewId},
        {"a server message", Raw(msg::Joined{}), Channel::Reliable, Refusal::Unexpected},
        {"an operation on the stream channel", Raw(msg::Destroy{character}), Channel::Sequenced,
         Refusal::WrongChannel},
        {"master for a player not in the room", Raw(msg::SetMasterClient{99}), Channel::Reliable,
         Refusal::NotAllowed},
    };
    std::uint64_t expected = 0;
    for (const Case& c : cases) {
        // Taken anew for each case, so one unexpected count does not upset the cases after it.
        const ServerCounters before = world.server->Counters();
        // Sends ready-made bytes, so the message does not pass through the client's typed calls.
        ASSERT_TRUE(evil.client.SendBytes(c.bytes, c.channel)) << c.name;
        world.Run(100);
        const ServerCounters after = world.server->Counters();
        EXPECT_EQ(after.Refused(c.refusal), before.Refused(c.refusal) + 1) << c.name;
        // Together with the check above this shows that the operation was counted once and under
        // no second reason.
        EXPECT_EQ(after.TotalRefused(), before.TotalRefused() + 1) << c.name;
        ++expected;
    }
    // The per-player count must add up to the twelve cases and stay at zero for an honest player,
    // so refusals are charged to their sender.
    EXPECT_EQ(world.server->RefusalsOf(testing::kVersion, "Arena", evil.Actor()), expected);
    EXPECT_EQ(world.server->RefusalsOf(testing::kVersion, "Arena", a.Actor()), 0u);
    // Twelve spaced refusals are not enough for a disconnection; the flood below is what causes
    // it.
    EXPECT_TRUE(evil.client.InRoom());

    // The honest peers saw nothing of it, and their views are as they were.
    EXPECT_EQ(a.events.size(), aEvents);
    EXPECT_EQ(b.events.size(), bEvents);
    for (Peer* p : {&a, &b}) {
        ASSERT_NE(p->client.FindView(character), nullptr);
        // The character stays with its owner b, and the barrel with a, who controls room objects
        // as master.
        EXPECT_EQ(p->client.Controller(character), b.Actor());
        EXPECT_EQ(p->client.Controller(prop), a.Actor());
    }
    // Only the character and the barrel: neither refused Instantiate left a view behind.
    EXPECT_EQ(world.server->FindRoom(testing::kVersion, "Arena")->views, 2u);

    // A flood: the excess is dropped and counted, and the client is cut off.
    const std::vector<std::uint8_t> ping = Raw(msg::Ping{1, 2});
    // No Run between the sends, so all 2000 pings fall at the same moment of the simulated time.
    // Results are ignored, since only the server's reaction matters.
    for (int i = 0; i < 2000; ++i)
        evil.client.SendBytes(ping);
    // The removal must reach both remaining players, whose lists shrink from three to two.
    ASSERT_TRUE(
        world.RunUntil([&] { return a.client.Players().size() == 2 && b.client.Players().size() == 2; }));
    EXPECT_EQ(world.server->Counters().kicked, 1u);
    EXPECT_GT(world.server->Counters().Refused(Refusal::RateLimited), 0u);
    // The client that was cut off learns of it too, and exactly once.
    ASSERT_TRUE(world.RunUntil([&] { return evil.Count<event::Disconnected>() == 1; }));
    // Removed tells the others that the server threw the player out, as distinct from a lost
    // connection.
    EXPECT_EQ(b.All<event::PlayerLeft>().back().reason, msg::LeaveReason::Removed);
    EXPECT_NE(b.client.FindView(character), nullptr);
}

}  // namespace
}  // namespace net

namespace net {
namespace {

// A master hands its role on while its stream writes for the room's objects are on the way: those
// are dropped without counting against it; once the hand-over is long past, a write is refused.
TEST(HandOverTest, TheFormerControllersWritesInFlightAreDroppedNotRefused) {
    testing::RoomScenario world;
    testing::Peer& a = world.AddPeer("a");
    testing::Peer& b = world.AddPeer("b");
    CreateRoomOptions options;
    options.name = "Arena";
    ASSERT_TRUE(world.Create(a, options));
    ASSERT_TRUE(world.Join(b, "Arena"));
    const std::int32_t prop =
        a.client.Instantiate("Barrel", true, msg::OwnershipPolicy::Request, {}, {}, Value());
    // Once b has the view, the absence of a stream event at b means that the write was not
    // relayed.
    ASSERT_TRUE(world.RunUntil([&] { return b.client.FindView(prop) != nullptr; }));
    world.Run(100);

    // Builds the message by hand so that a can still send the write after giving up control of the
    // barrel.
    auto writeProp = [&] {
        return a.client.SendBytes(Raw(msg::StreamData{{{prop, {1, 2}}}}), Channel::Sequenced);
    };
    const ServerCounters before = world.server->Counters();
    const std::size_t streamsBefore = b.Count<event::StreamReceived>();
    ASSERT_TRUE(a.client.SetMasterClient(b.Actor()));
    world.Run(30);  // the server has handed the role on; a writes once more before it hears
    ASSERT_TRUE(writeProp());
    world.Run(100);
    ServerCounters after = world.server->Counters();
    EXPECT_EQ(after.Refused(Refusal::NotOwner), before.Refused(Refusal::NotOwner));
    // The late write is counted as stale and not as a refusal, so an honest player whose message
    // crossed the hand-over is not charged for it.
    EXPECT_EQ(after.stale, before.stale + 1);
    EXPECT_EQ(b.Count<event::StreamReceived>(), streamsBefore);  // never relayed

    // Outlasts the period in which the server tolerates writes from the former controller. The
    // same bytes are then an ordinary NotOwner refusal.
    world.Run(1500);
    ASSERT_TRUE(writeProp());
    world.Run(100);
    after = world.server->Counters();
    EXPECT_EQ(after.Refused(Refusal::NotOwner), before.Refused(Refusal::NotOwner) + 1);
    // Dropped or refused, neither of the two writes reaches the new master.
    EXPECT_EQ(b.Count<event::StreamReceived>(), streamsBefore);
}

}  // namespace
}  // namespace net
