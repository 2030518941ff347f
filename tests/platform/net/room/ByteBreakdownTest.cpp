// Where a client's downstream bytes go, by message kind and by stream source, as the client and
// the server count them: exact on a fixed scenario, and the same on every run of it.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/net/protocol/MessageCodec.h"
#include "tests/platform/net/room/RoomTestSupport.h"

namespace net {
namespace {

using msg::MessageKind;
using msg::OwnershipPolicy;
using testing::Peer;
using testing::RoomScenario;

constexpr int kRounds = 50;
constexpr std::size_t kCharacterBytes = 12;
constexpr std::size_t kBotBytes = 30;
constexpr std::size_t kEntryHeaderBytes = 6;   // view id, length
constexpr std::size_t kRelayHeaderBytes = 3;   // kind, entry count

struct Breakdown {
    MessageTally receivedByB;  // what the watching client got
    MessageTally sentByServer;
    SourceTally streamsByTemplate;
};

const Tally& Of(const MessageTally& tally, MessageKind kind) {
    return tally.byKind[static_cast<std::size_t>(kind)];
}

MessageTally Since(const MessageTally& now, const MessageTally& before) {
    MessageTally out;
    for (std::size_t i = 0; i < out.byKind.size(); ++i)
        out.byKind[i] = {now.byKind[i].messages - before.byKind[i].messages,
                         now.byKind[i].bytes - before.byKind[i].bytes};
    return out;
}

// Player a streams its character and a room bot every 100 ms for 5 s; b only watches.
Breakdown RunFixedScenario() {
    RoomScenario world;
    Peer& a = world.AddPeer("a");
    Peer& b = world.AddPeer("b");
    CreateRoomOptions options;
    options.name = "Arena";
    EXPECT_TRUE(world.Create(a, options));
    EXPECT_TRUE(world.Join(b, "Arena"));
    const std::int32_t character = a.client.Instantiate("Player", false, OwnershipPolicy::Fixed, {}, {}, Value());
    const std::int32_t bot = a.client.Instantiate("Bot", true, OwnershipPolicy::Fixed, {}, {}, Value());
    EXPECT_TRUE(world.RunUntil([&] { return b.client.FindView(character) && b.client.FindView(bot); }));
    world.Run(200);

    const MessageTally receivedBefore = b.client.Stats().received;
    const MessageTally sentBefore = world.server->Counters().sent;
    for (int round = 0; round < kRounds; ++round) {
        EXPECT_TRUE(a.client.SendStreams({{character, std::vector<std::uint8_t>(kCharacterBytes, 1)},
                                          {bot, std::vector<std::uint8_t>(kBotBytes, 2)}}));
        world.Run(100);
    }
    return {Since(b.client.Stats().received, receivedBefore), Since(world.server->Counters().sent, sentBefore),
            world.server->Counters().streamsByTemplate};
}

TEST(ByteBreakdownTest, TheBreakdownOfAFixedScenarioIsExactAndTheSameOnEveryRun) {
    const Breakdown first = RunFixedScenario();

    const Tally& relays = Of(first.receivedByB, MessageKind::StreamRelay);
    EXPECT_EQ(relays.messages, static_cast<std::uint64_t>(kRounds)) << "one packet per flush carries both";
    EXPECT_EQ(relays.bytes, kRounds * (kRelayHeaderBytes + 2 * kEntryHeaderBytes + kCharacterBytes + kBotBytes));
    // Besides the streams, only the answers to its own pings (one a second).
    const Tally& pongs = Of(first.receivedByB, MessageKind::Pong);
    EXPECT_GE(pongs.messages, 4u);
    EXPECT_LE(pongs.messages, 6u);
    for (std::size_t kind = 0; kind < first.receivedByB.byKind.size(); ++kind) {
        if (kind == static_cast<std::size_t>(MessageKind::StreamRelay) ||
            kind == static_cast<std::size_t>(MessageKind::Pong))
            continue;
        EXPECT_EQ(first.receivedByB.byKind[kind].messages, 0u)
            << msg::MessageKindName(static_cast<MessageKind>(kind));
    }

    // The server counts the same relays, and the entries in them by the view's template.
    EXPECT_EQ(Of(first.sentByServer, MessageKind::StreamRelay).messages, relays.messages);
    EXPECT_EQ(Of(first.sentByServer, MessageKind::StreamRelay).bytes, relays.bytes);
    ASSERT_EQ(first.streamsByTemplate.size(), 2u);
    const Tally& characters = first.streamsByTemplate.at("Player");
    const Tally& bots = first.streamsByTemplate.at("Bot");
    EXPECT_EQ(characters.messages, static_cast<std::uint64_t>(kRounds));
    EXPECT_EQ(characters.bytes, kRounds * (kEntryHeaderBytes + kCharacterBytes));
    EXPECT_EQ(bots.messages, static_cast<std::uint64_t>(kRounds));
    EXPECT_EQ(bots.bytes, kRounds * (kEntryHeaderBytes + kBotBytes));

    const Breakdown second = RunFixedScenario();
    for (std::size_t kind = 0; kind < first.receivedByB.byKind.size(); ++kind) {
        EXPECT_EQ(second.receivedByB.byKind[kind].messages, first.receivedByB.byKind[kind].messages) << kind;
        EXPECT_EQ(second.receivedByB.byKind[kind].bytes, first.receivedByB.byKind[kind].bytes) << kind;
        EXPECT_EQ(second.sentByServer.byKind[kind].bytes, first.sentByServer.byKind[kind].bytes) << kind;
    }
    EXPECT_EQ(second.streamsByTemplate.at("Player").bytes, characters.bytes);
    EXPECT_EQ(second.streamsByTemplate.at("Bot").bytes, bots.bytes);
}

}  // namespace
}  // namespace net
