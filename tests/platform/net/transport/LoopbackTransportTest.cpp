/*
 * Checks the transport over a simulated network whose clock moves only when a test advances it, so
 * latency, timeouts and grace periods are tested to the step without real waiting. A packet needs
 * two things to be seen: the clock must reach its due time, and the receiving node must then be
 * drained. The fixture's helpers alternate the two, and tests leave a node out to make it silent.
 * The link tests at the middle build a private seeded network for each run instead, so that runs
 * can be compared.
 */
#include "platform/net/transport/LoopbackTransport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <set>
#include <string>
#include <vector>

#include "platform/net/transport/CreateTransport.h"
#include "tests/platform/net/transport/TransportTestSupport.h"

namespace net {
namespace {

using testing::Bytes;
using testing::Counter;
using testing::Node;

// A fixed port is fine here because every test has a network of its own.
constexpr std::uint16_t kServerPort = 7777;

class LoopbackTest : public ::testing::Test {
protected:
    // Port 0 leaves the choice of port to the network. Hosts made from this point at the fixture's
    // network and log to the fixture, so they must be destroyed before it.
    HostConfig Config(std::uint16_t port = 0) {
        HostConfig config;
        config.bind.port = port;
        config.loopback = &network_;
        config.log = [this](engine::LogLevel, const std::string& text) { logs_.push_back(text); };
        return config;
    }

    Node Make(const HostConfig& config) {
        Node node;
        node.host = CreateTransport(config);
        EXPECT_NE(node.host, nullptr);
        return node;
    }

    // Advances the clock by `totalMs` in steps of `stepMs`, servicing `nodes` after every step.
    void Run(std::initializer_list<Node*> nodes, std::uint64_t totalMs, std::uint64_t stepMs = 10) {
        // Time moves in whole steps, so a total that is no multiple of the step is rounded up: 25
        // ms in steps of 10 advances 30. Nodes are drained in the order listed.
        for (std::uint64_t elapsed = 0; elapsed < totalMs; elapsed += stepMs) {
            network_.Advance(stepMs);
            for (Node* node : nodes)
                node->Drain();
        }
    }

    // Connects `client` to `server`; returns the client's id for the server, and the server's for
    // the client through `serverSide`.
    PeerId Connect(Node& client, Node& server, PeerId* serverSide = nullptr) {
        // The host name stays empty, as the port alone picks the target on this network.
        const PeerId peer = client.host->Connect({"", server.host->Port()});
        EXPECT_NE(peer, kNoPeer);
        // Waits at most 1000 x 10 ms = 10 s of virtual time. Any Connect event on the server
        // satisfies its half of the condition, so the server should have none recorded yet when
        // this is called.
        for (int i = 0;
             i < 1000 && !(client.host->IsConnected(peer) && !server.Of(EventType::Connect).empty()); ++i) {
            Run({&client, &server}, 10);
        }
        EXPECT_TRUE(client.host->IsConnected(peer));
        EXPECT_FALSE(server.Of(EventType::Connect).empty());
        // The latest Connect event is taken as this client's. The check for an empty list keeps a
        // failed connection from reading past it.
        if (serverSide && !server.Of(EventType::Connect).empty())
            *serverSide = server.Of(EventType::Connect).back().peer;
        return peer;
    }

    // Shared by the hosts of a test. Nodes are locals of the test body, so they are gone before
    // this member is destroyed.
    LoopbackNetwork network_;
    std::vector<std::string> logs_;
};

TEST_F(LoopbackTest, ExchangesOnEveryChannelAndDisconnectsGracefully) {
    Node server = Make(Config(kServerPort));
    Node client = Make(Config());
    ASSERT_EQ(server.host->Port(), kServerPort);
    ASSERT_NE(client.host->Port(), 0);
    PeerId clientOnServer = kNoPeer;
    const PeerId serverOnClient = Connect(client, server, &clientOnServer);
    EXPECT_EQ(client.host->PeerAddress(serverOnClient)->port, kServerPort);

    EXPECT_TRUE(client.host->Send(serverOnClient, Channel::Reliable, Bytes("hello")));
    EXPECT_TRUE(client.host->Send(serverOnClient, Channel::Sequenced, Bytes("state")));
    EXPECT_TRUE(client.host->Send(serverOnClient, Channel::Voice, Bytes("voice")));
    EXPECT_TRUE(server.host->Send(clientOnServer, Channel::Reliable, Bytes("welcome")));
    // "welcome" has to arrive in this step: once the client has called Disconnect it reports no
    // further messages.
    Run({&client, &server}, 10);

    EXPECT_TRUE(client.host->Send(serverOnClient, Channel::Reliable, Bytes("last words")));
    // Accepted because the server still holds a live connection, yet never delivered. A true
    // result from Send means the message was taken, not that it will be received.
    EXPECT_TRUE(server.host->Send(clientOnServer, Channel::Reliable, Bytes("unheard")));
    EXPECT_TRUE(client.host->Disconnect(serverOnClient, 42));
    EXPECT_FALSE(client.host->Send(serverOnClient, Channel::Reliable, Bytes("too late")));
    Run({&client, &server}, 100);

    EXPECT_EQ(server.Texts(Channel::Reliable), (std::vector<std::string>{"hello", "last words"}));
    EXPECT_EQ(server.Texts(Channel::Sequenced), (std::vector<std::string>{"state"}));
    EXPECT_EQ(server.Texts(Channel::Voice), (std::vector<std::string>{"voice"}));
    EXPECT_EQ(client.Texts(Channel::Reliable),
              (std::vector<std::string>{"welcome"}));  // none after Disconnect

    ASSERT_NE(server.LastDisconnect(), nullptr);
    EXPECT_EQ(server.LastDisconnect()->reason, DisconnectReason::Remote);
    EXPECT_EQ(server.LastDisconnect()->code, 42u);
    ASSERT_NE(client.LastDisconnect(), nullptr);
    EXPECT_EQ(client.LastDisconnect()->reason, DisconnectReason::Local);
    EXPECT_EQ(server.host->PeerCount(), 0u);
    EXPECT_EQ(client.host->PeerCount(), 0u);
}

TEST_F(LoopbackTest, DeliversOnlyWhenTheReceiverServicesAfterTheLatency) {
    network_.SetLink({.latencyMs = 100});
    Node server = Make(Config(kServerPort));
    Node client = Make(Config());
    const PeerId peer = Connect(client, server);
    // Drops what connecting left behind, so the checks below see only the message.
    server.events.clear();

    ASSERT_TRUE(client.host->Send(peer, Channel::Reliable, Bytes("x")));
    // 99 ms is one short of the latency and 99 + 1 = 100 meets it exactly, which pins down the
    // moment the packet falls due.
    network_.Advance(99);
    server.Drain();
    EXPECT_TRUE(server.Of(EventType::Receive).empty());
    network_.Advance(1);
    EXPECT_TRUE(server.Of(EventType::Receive).empty());  // due, but not serviced yet
    server.Drain();
    EXPECT_EQ(server.Texts(Channel::Reliable), (std::vector<std::string>{"x"}));
}

TEST_F(LoopbackTest, ReliableChannelStaysOrderedAndExactOverALossyLink) {
    // Jitter can reorder packets, on top of the loss and copies, so the channel has to repair all
    // three.
    network_.SetLink({.latencyMs = 150, .jitterMs = 40, .loss = 0.05, .duplicate = 0.05});
    Node server = Make(Config(kServerPort));
    Node client = Make(Config());
    PeerId clientOnServer = kNoPeer;
    const PeerId serverOnClient = Connect(client, server, &clientOnServer);

    constexpr std::uint32_t kCount = 400;
    for (std::uint32_t i = 0; i < kCount; ++i) {
        ASSERT_TRUE(client.host->Send(serverOnClient, Channel::Reliable, Counter(i)));
        // The two directions use separate ranges, 0 to 399 up and 400 to 799 down, so a message
        // that turned up on the wrong side would show.
        ASSERT_TRUE(server.host->Send(clientOnServer, Channel::Reliable, Counter(kCount + i)));
        // One 5 ms step per pair spreads the sends over 400 x 5 = 2000 ms, so repairs of early
        // packets overlap with new ones.
        Run({&client, &server}, 5, 5);
    }
    // Leaves time for the last lost packets to be sent again before the totals are compared.
    Run({&client, &server}, 5000);

    std::vector<std::uint32_t> up(kCount), down(kCount);
    for (std::uint32_t i = 0; i < kCount; ++i) {
        up[i] = i;
        down[i] = kCount + i;
    }
    // Comparing whole lists catches a missing, repeated, extra or misplaced message at once.
    EXPECT_EQ(server.Counters(Channel::Reliable), up);
    EXPECT_EQ(client.Counters(Channel::Reliable), down);
    EXPECT_TRUE(client.host->IsConnected(serverOnClient));
    const LoopbackNetwork::Stats stats = network_.GetStats();
    EXPECT_GT(stats.retransmitted, 0u);  // the link really lost and duplicated packets
    EXPECT_GT(stats.duplicated, 0u);
}

// What the receiver of `count` sequenced packets, one per millisecond over a reordering, lossy,
// duplicating link, gets; the same seed must give the same run.
std::vector<std::uint32_t> SequencedRun(std::uint64_t seed, Channel channel, std::uint32_t count) {
    // Each call has its own network, so no earlier traffic affects its random sequence. It is
    // declared before the nodes and therefore destroyed after them.
    LoopbackNetwork network(
        {.seed = seed, .link = {.latencyMs = 40, .jitterMs = 80, .loss = 0.05, .duplicate = 0.2}});
    HostConfig config;
    config.loopback = &network;
    config.log = [](engine::LogLevel, const std::string&) {};
    Node server{CreateTransport(config), {}};
    Node client{CreateTransport(config), {}};
    const PeerId peer = client.host->Connect({"", server.host->Port()});
    // Only the client's side is awaited; its connection is all that the sends below depend on.
    for (int i = 0; i < 1000 && !client.host->IsConnected(peer); ++i) {
        network.Advance(10);
        server.Drain();
        client.Drain();
    }
    EXPECT_TRUE(client.host->IsConnected(peer));
    // Numbering starts at 1. With packets 1 ms apart and 80 ms of jitter, neighbours often
    // overtake each other.
    for (std::uint32_t i = 1; i <= count; ++i) {
        client.host->Send(peer, channel, Counter(i));
        network.Advance(1);
        server.Drain();
        client.Drain();
    }
    // A further 100 x 10 = 1000 ms lets packets still under way arrive, far beyond 40 ms of
    // latency plus 80 ms of jitter. Only the server is drained, as only its messages are returned.
    for (int i = 0; i < 100; ++i) {
        network.Advance(10);
        server.Drain();
    }
    return server.Counters(channel);
}

// If 5 arrives before 3, then 3 must be dropped, not delivered late. Sorted order alone would
// accept a repeated number, so the search for equal neighbours is needed too; together they prove
// the list strictly increasing.
TEST(LoopbackLinkTest, SequencedChannelNeverDeliversOlderAfterNewer) {
    const std::vector<std::uint32_t> received = SequencedRun(7, Channel::Sequenced, 1000);
    EXPECT_TRUE(std::is_sorted(received.begin(), received.end()));
    EXPECT_EQ(std::adjacent_find(received.begin(), received.end()), received.end()) << "a copy was delivered";
    EXPECT_LT(received.size(), 1000u);  // late packets were dropped ...
    EXPECT_GT(received.size(), 100u);   // ... but the channel carried traffic
}

// Order is not kept here, so two copies need not be neighbours; comparing the list with a set
// finds them wherever they are. A 5 % loss takes about 50 of 1000 packets, and the bound of 900
// leaves room for chance.
TEST(LoopbackLinkTest, VoiceChannelDeliversEachPacketAtMostOnceInAnyOrder) {
    const std::vector<std::uint32_t> received = SequencedRun(7, Channel::Voice, 1000);
    const std::set<std::uint32_t> unique(received.begin(), received.end());
    EXPECT_EQ(unique.size(), received.size()) << "a copy was delivered";
    EXPECT_FALSE(std::is_sorted(received.begin(), received.end()));  // late packets still arrive
    EXPECT_GT(received.size(), 900u);                                // only the 5 % loss is missing
}

TEST(LoopbackLinkTest, TheSameSeedRepeatsTheRun) {
    EXPECT_EQ(SequencedRun(3, Channel::Sequenced, 300), SequencedRun(3, Channel::Sequenced, 300));
    // Without this, a network that ignored its seed would pass the check above.
    EXPECT_NE(SequencedRun(3, Channel::Sequenced, 300), SequencedRun(4, Channel::Sequenced, 300));
}

TEST_F(LoopbackTest, RoundTripTimeFollowsTheLinkLatency) {
    // The round trip is 2 x 150 = 300 ms. Packets are picked up only at 10 ms steps, which can add
    // 10 ms each way, hence the upper bound of 320.
    network_.SetLink({.latencyMs = 150});
    HostConfig config = Config();
    config.pingIntervalMs = 100;
    Node server = Make(Config(kServerPort));
    Node client = Make(config);
    const PeerId peer = Connect(client, server);
    Run({&client, &server}, 3000);
    EXPECT_GE(client.host->RoundTripMs(peer), 300u);
    EXPECT_LE(client.host->RoundTripMs(peer), 320u);  // plus at most one service step each way
}

TEST_F(LoopbackTest, SilentPeerTimesOutWhileAServicedOneStays) {
    HostConfig config = Config(kServerPort);
    config.peerTimeoutMs = 1000;
    config.pingIntervalMs = 100;
    Node server = Make(config);
    // The configuration is reused for the client, which must not ask for the port the server
    // already holds.
    config.bind.port = 0;
    Node client = Make(config);
    const PeerId peer = Connect(client, server);

    Run({&client, &server}, 10 * config.peerTimeoutMs);  // idle but serviced: keep-alives hold it
    EXPECT_TRUE(client.host->IsConnected(peer));
    EXPECT_EQ(server.LastDisconnect(), nullptr);

    // 900 ms of silence stays below the 1000 ms limit; the next 200 ms bring it to 1100 and past
    // it.
    Run({&server}, config.peerTimeoutMs - 100);  // the client stops servicing
    EXPECT_EQ(server.LastDisconnect(), nullptr);
    Run({&server}, 200);
    ASSERT_NE(server.LastDisconnect(), nullptr);
    EXPECT_EQ(server.LastDisconnect()->reason, DisconnectReason::Timeout);
    EXPECT_EQ(server.host->PeerCount(), 0u);

    // The client ends with Timeout and not Remote: a server that gives up on a silent peer does
    // not get a goodbye through to it.
    Run({&client}, 3 * config.peerTimeoutMs);  // the client hears nothing more either
    ASSERT_NE(client.LastDisconnect(), nullptr);
    EXPECT_EQ(client.LastDisconnect()->reason, DisconnectReason::Timeout);
}

TEST_F(LoopbackTest, FailedConnectionAttemptsSayWhy) {
    HostConfig closed = Config(kServerPort);
    closed.acceptIncoming = false;
    HostConfig full = Config(kServerPort + 1);
    full.maxPeers = 1;
    // The occupant takes the only place, so the later attempt finds the host full. It is serviced
    // along with the others to keep that place.
    Node closedHost = Make(closed);
    Node fullHost = Make(full);
    Node occupant = Make(Config());
    Connect(occupant, fullHost);

    struct Case {
        const char* name;
        std::uint16_t port;
        DisconnectReason reason;
    };
    const Case cases[] = {
        {"no host there", 9, DisconnectReason::ConnectFailed},
        {"host refuses connections", kServerPort, DisconnectReason::Refused},
        {"host is full", kServerPort + 1, DisconnectReason::Refused},
    };
    for (const Case& c : cases) {
        HostConfig config = Config();
        // Shorter than the 1000 ms run below, so the attempt that nobody answers also ends within
        // it.
        config.connectTimeoutMs = 500;
        Node client = Make(config);
        const PeerId peer = client.host->Connect({"", c.port});
        ASSERT_NE(peer, kNoPeer) << c.name;
        Run({&client, &closedHost, &fullHost, &occupant}, 1000);
        // Exactly one event means that no Connect was reported before the failure.
        ASSERT_EQ(client.events.size(), 1u) << c.name;
        EXPECT_EQ(client.events[0].type, EventType::Disconnect) << c.name;
        EXPECT_EQ(client.events[0].peer, peer) << c.name;
        EXPECT_EQ(client.events[0].reason, c.reason) << c.name;
    }
    EXPECT_EQ(closedHost.host->PeerCount(), 0u);
    // Only the occupant remains, so the refused attempt neither used a place nor pushed it out.
    EXPECT_EQ(fullHost.host->PeerCount(), 1u);
}

TEST_F(LoopbackTest, ConnectTimeoutCountsFromTheAttempt) {
    HostConfig config = Config();
    config.connectTimeoutMs = 500;
    Node client = Make(config);
    client.host->Connect({"", 9});
    // Ends 10 ms before the limit; the next step reaches 500 ms exactly, and that is enough for
    // the attempt to fail.
    Run({&client}, 490);
    EXPECT_TRUE(client.events.empty());
    Run({&client}, 10);
    ASSERT_NE(client.LastDisconnect(), nullptr);
    EXPECT_EQ(client.LastDisconnect()->reason, DisconnectReason::ConnectFailed);
}

TEST_F(LoopbackTest, CancelledAttemptReleasesTheAcceptorsPeer) {
    network_.SetLink({.latencyMs = 50});
    Node server = Make(Config(kServerPort));
    Node client = Make(Config());
    const PeerId peer = client.host->Connect({"", kServerPort});
    // Cancelled before the clock has moved, so the server has heard nothing yet. It still goes
    // through a Connect and then a Remote disconnect, which is what frees its peer, while the
    // client reports just its own Local end.
    EXPECT_TRUE(client.host->Disconnect(peer, 0));
    Run({&client, &server}, 500);
    ASSERT_EQ(client.events.size(), 1u);
    EXPECT_EQ(client.events[0].reason, DisconnectReason::Local);
    EXPECT_EQ(server.Of(EventType::Connect).size(), 1u);
    ASSERT_NE(server.LastDisconnect(), nullptr);
    EXPECT_EQ(server.LastDisconnect()->reason, DisconnectReason::Remote);
    EXPECT_EQ(server.host->PeerCount(), 0u);
}

TEST_F(LoopbackTest, DisconnectIsForcedAfterTheGracePeriodWhenThePeerIsSilent) {
    HostConfig config = Config();
    config.disconnectGraceMs = 300;
    Node server = Make(Config(kServerPort));
    Node client = Make(config);
    const PeerId peer = Connect(client, server);
    ASSERT_TRUE(client.host->Disconnect(peer, 1));
    EXPECT_FALSE(client.host->Disconnect(peer, 1));  // already under way
    // The server is left out, so nothing confirms the disconnect. The client keeps waiting at 290
    // ms and gives up at 300, still reporting Local because it asked for the end itself.
    Run({&client}, 290);
    EXPECT_EQ(client.LastDisconnect(), nullptr);
    Run({&client}, 10);
    ASSERT_NE(client.LastDisconnect(), nullptr);
    EXPECT_EQ(client.LastDisconnect()->reason, DisconnectReason::Local);
}

TEST_F(LoopbackTest, BothSidesDisconnectingAtOnceBothEndLocally) {
    Node server = Make(Config(kServerPort));
    Node client = Make(Config());
    PeerId clientOnServer = kNoPeer;
    const PeerId serverOnClient = Connect(client, server, &clientOnServer);
    // Neither host is drained between the two calls, so each has begun its own disconnect before
    // hearing of the other's. Each must then report Local, not Remote.
    ASSERT_TRUE(client.host->Disconnect(serverOnClient, 1));
    ASSERT_TRUE(server.host->Disconnect(clientOnServer, 2));
    Run({&client, &server}, 100);
    ASSERT_NE(client.LastDisconnect(), nullptr);
    ASSERT_NE(server.LastDisconnect(), nullptr);
    EXPECT_EQ(client.LastDisconnect()->reason, DisconnectReason::Local);
    EXPECT_EQ(server.LastDisconnect()->reason, DisconnectReason::Local);
}

TEST_F(LoopbackTest, DestroyedHostIsSeenAsARemoteDisconnect) {
    Node client = Make(Config());
    PeerId peer = kNoPeer;
    {
        // The server is destroyed right after sending, before the client is drained again. "bye"
        // must outlive its sender and still arrive, along with a Remote disconnect of code 0.
        Node server = Make(Config(kServerPort));
        peer = Connect(client, server);
        ASSERT_TRUE(
            server.host->Send(server.Of(EventType::Connect).back().peer, Channel::Reliable, Bytes("bye")));
    }
    Run({&client}, 100);
    EXPECT_EQ(client.Texts(Channel::Reliable), (std::vector<std::string>{"bye"}));
    ASSERT_NE(client.LastDisconnect(), nullptr);
    EXPECT_EQ(client.LastDisconnect()->peer, peer);
    EXPECT_EQ(client.LastDisconnect()->reason, DisconnectReason::Remote);
    EXPECT_EQ(client.LastDisconnect()->code, 0u);
}

TEST_F(LoopbackTest, RefusesMisuseWithoutSideEffects) {
    HostConfig config = Config();
    config.maxPacketBytes = 16;
    Node server = Make(Config(kServerPort));
    Node client = Make(config);
    const PeerId connecting = client.host->Connect({"", kServerPort});
    // An id is handed out at once, but sending is refused until the connection is established.
    EXPECT_FALSE(client.host->Send(connecting, Channel::Reliable, Bytes("early")));
    Run({&client, &server}, 50);
    ASSERT_TRUE(client.host->IsConnected(connecting));

    EXPECT_FALSE(client.host->Send(kNoPeer, Channel::Reliable, Bytes("x")));
    // An id this host never issued.
    EXPECT_FALSE(client.host->Send(connecting + 100, Channel::Reliable, Bytes("x")));
    // One byte over the limit of 16; the send of exactly 16 further down must pass, which fixes
    // the limit as inclusive.
    EXPECT_FALSE(client.host->Send(connecting, Channel::Reliable, std::vector<std::uint8_t>(17)));
    // A value that names no channel, possible only through the cast.
    EXPECT_FALSE(client.host->Send(connecting, static_cast<Channel>(3), Bytes("x")));
    EXPECT_FALSE(client.host->Disconnect(connecting, kMaxDisconnectCode + 1));
    EXPECT_FALSE(client.host->Disconnect(kNoPeer, 0));
    EXPECT_EQ(client.host->Connect({"", 0}), kNoPeer);
    EXPECT_TRUE(client.host->Send(connecting, Channel::Reliable, std::vector<std::uint8_t>(16)));
    // None of the refused calls may have cost the connection.
    EXPECT_TRUE(client.host->IsConnected(connecting));
}

TEST_F(LoopbackTest, TakenPortIsRefused) {
    // Kept alive through the test so that it holds the port while the second host asks for it.
    Node first = Make(Config(kServerPort));
    EXPECT_EQ(CreateTransport(Config(kServerPort)), nullptr);
    ASSERT_FALSE(logs_.empty());
    EXPECT_NE(logs_.back().find("taken"), std::string::npos);
    HostConfig noNetwork = Config();
    noNetwork.loopback = nullptr;
    // Calls the loopback class directly, so the missing network is tested there whatever
    // CreateTransport would choose for such a configuration.
    EXPECT_EQ(LoopbackTransport::Create(noNetwork), nullptr);
    EXPECT_NE(logs_.back().find("no network"), std::string::npos);
}

}  // namespace
}  // namespace net
