/*
 * Runs EnetTransport hosts inside one process and checks connecting, sending, refusal, timeout and
 * shutdown over real sockets. Each test builds its hosts from a shared configuration, starts an
 * attempt, and pumps the hosts until a condition holds. What a host reports is gathered by its
 * node while draining, so the tests read recorded events and texts rather than callbacks. A host
 * makes progress only when its node is drained, and leaving one out of the pump is how a test
 * makes it silent.
 */
#include "platform/net/transport/EnetTransport.h"

#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "tests/platform/net/transport/TransportTestSupport.h"

namespace net {
namespace {

using testing::Bytes;
using testing::Node;

// Real UDP on 127.0.0.1. Loops wait on the socket a few milliseconds at a time and give up after
// a generous bound, so a slow machine only makes them take longer, never fail.
constexpr int kMaxRounds = 2000;  // x 5 ms of waiting per host

class EnetTest : public ::testing::Test {
protected:
    // Port 0 lets the system pick a free port, so hosts of one test, or of tests running side by
    // side, never compete for a number. The log callback captures the fixture, so a host must be
    // destroyed before it; nodes local to a test body are.
    HostConfig Config() {
        HostConfig config;
        config.bind = {"127.0.0.1", 0};
        config.log = [this](engine::LogLevel, const std::string& text) { logs_.push_back(text); };
        return config;
    }

    // Uses EXPECT because gtest's ASSERT macros need a function returning void.
    Node Make(const HostConfig& config) {
        Node node;
        node.host = EnetTransport::Create(config);
        EXPECT_NE(node.host, nullptr);
        return node;
    }

    // Services `nodes` until `done` holds; false when the bound ran out first.
    static bool PumpUntil(std::initializer_list<Node*> nodes, const std::function<bool()>& done) {
        // The condition is tested before draining, so one that already holds costs no waiting. For
        // one silent node the bound is 2000 x 5 ms = 10 s, for two 20 s.
        for (int round = 0; round < kMaxRounds; ++round) {
            if (done()) return true;
            for (Node* node : nodes)
                node->Drain(5);
        }
        // The last round may have been the one that made the condition true.
        return done();
    }

    static Address At(const Node& node) { return {"127.0.0.1", node.host->Port()}; }

    std::vector<std::string> logs_;
};

TEST_F(EnetTest, TwoHostsExchangeReliableAndUnreliableMessagesAndSeeTheDisconnect) {
    Node server = Make(Config());
    Node client = Make(Config());
    ASSERT_NE(server.host->Port(), 0);
    ASSERT_NE(server.host->Port(), client.host->Port());

    const PeerId serverOnClient = client.host->Connect(At(server));
    ASSERT_NE(serverOnClient, kNoPeer);
    // Each side learns of the connection in its own round, so both must be waited for before
    // either is used.
    ASSERT_TRUE(PumpUntil({&client, &server}, [&] {
        return client.host->IsConnected(serverOnClient) && !server.Of(EventType::Connect).empty();
    }));
    // Peer ids belong to the host that issued them: the server's id for the client comes from its
    // own Connect event, not from the client's Connect call.
    const PeerId clientOnServer = server.Of(EventType::Connect)[0].peer;
    EXPECT_EQ(client.host->PeerAddress(serverOnClient)->port, server.host->Port());
    EXPECT_EQ(server.host->PeerAddress(clientOnServer)->host, "127.0.0.1");

    for (const char* text : {"one", "two", "three"}) {
        ASSERT_TRUE(client.host->Send(serverOnClient, Channel::Reliable, Bytes(text)));
    }
    ASSERT_TRUE(server.host->Send(clientOnServer, Channel::Reliable, Bytes("welcome")));
    ASSERT_TRUE(PumpUntil({&client, &server}, [&] {
        return server.Texts(Channel::Reliable).size() == 3 && client.Texts(Channel::Reliable).size() == 1;
    }));
    EXPECT_EQ(server.Texts(Channel::Reliable), (std::vector<std::string>{"one", "two", "three"}));
    EXPECT_EQ(client.Texts(Channel::Reliable), (std::vector<std::string>{"welcome"}));

    // Unreliable packets may in principle be lost even here, so keep sending until some arrive.
    ASSERT_TRUE(PumpUntil({&client, &server}, [&] {
        // Sending repeats every round, so several copies may arrive; that is why only the first
        // text is compared below.
        client.host->Send(serverOnClient, Channel::Sequenced, Bytes("state"));
        client.host->Send(serverOnClient, Channel::Voice, Bytes("voice"));
        return !server.Texts(Channel::Sequenced).empty() && !server.Texts(Channel::Voice).empty();
    }));
    EXPECT_EQ(server.Texts(Channel::Sequenced)[0], "state");
    EXPECT_EQ(server.Texts(Channel::Voice)[0], "voice");
    EXPECT_GT(client.host->RoundTripMs(serverOnClient), 0u);

    ASSERT_TRUE(client.host->Send(serverOnClient, Channel::Reliable, Bytes("last words")));
    ASSERT_TRUE(client.host->Disconnect(serverOnClient, 42));
    // Disconnect closes the sending side at once, while "last words", accepted before it, must
    // still reach the server.
    EXPECT_FALSE(client.host->Send(serverOnClient, Channel::Reliable, Bytes("too late")));
    ASSERT_TRUE(
        PumpUntil({&client, &server}, [&] { return server.LastDisconnect() && client.LastDisconnect(); }));
    EXPECT_EQ(server.Texts(Channel::Reliable).back(), "last words");
    EXPECT_EQ(server.LastDisconnect()->peer, clientOnServer);
    EXPECT_EQ(server.LastDisconnect()->reason, DisconnectReason::Remote);
    EXPECT_EQ(server.LastDisconnect()->code, 42u);
    EXPECT_EQ(client.LastDisconnect()->reason, DisconnectReason::Local);
    EXPECT_EQ(client.host->PeerCount(), 0u);
    EXPECT_EQ(server.host->PeerCount(), 0u);
}

TEST_F(EnetTest, AttemptToAPortWithNoHostFailsAfterTheConnectTimeout) {
    std::uint16_t deadPort = 0;
    {
        // Binding a host and destroying it yields a port that was just free, so nothing should be
        // listening there.
        Node gone = Make(Config());
        deadPort = gone.host->Port();
    }
    HostConfig config = Config();
    config.connectTimeoutMs = 300;
    Node client = Make(config);
    const PeerId peer = client.host->Connect({"127.0.0.1", deadPort});
    // The attempt itself is accepted and gets an id; the failure comes later as a Disconnect
    // event, with no Connect before it.
    ASSERT_NE(peer, kNoPeer);
    ASSERT_TRUE(PumpUntil({&client}, [&] { return client.LastDisconnect() != nullptr; }));
    EXPECT_EQ(client.LastDisconnect()->peer, peer);
    EXPECT_EQ(client.LastDisconnect()->reason, DisconnectReason::ConnectFailed);
    EXPECT_TRUE(client.Of(EventType::Connect).empty());
}

TEST_F(EnetTest, HostThatDoesNotAcceptRefusesTheConnection) {
    HostConfig closed = Config();
    closed.acceptIncoming = false;
    Node server = Make(closed);
    Node client = Make(Config());
    const PeerId peer = client.host->Connect(At(server));
    // The server is pumped too, since it has to answer for the client to see Refused rather than a
    // timeout.
    ASSERT_TRUE(PumpUntil({&client, &server}, [&] { return client.LastDisconnect() != nullptr; }));
    EXPECT_EQ(client.LastDisconnect()->peer, peer);
    EXPECT_EQ(client.LastDisconnect()->reason, DisconnectReason::Refused);
    EXPECT_TRUE(server.events.empty());
    EXPECT_EQ(server.host->PeerCount(), 0u);
}

TEST_F(EnetTest, SilentPeerTimesOut) {
    HostConfig config = Config();
    // Only the server gets the short timeout, so it is the side that gives up.
    config.peerTimeoutMs = 400;
    config.pingIntervalMs = 100;
    Node server = Make(config);
    Node client = Make(Config());
    const PeerId peer = client.host->Connect(At(server));
    ASSERT_TRUE(PumpUntil({&client, &server}, [&] {
        return client.host->IsConnected(peer) && !server.Of(EventType::Connect).empty();
    }));
    // The client host still exists with its socket open, so no goodbye is sent and only the 400 ms
    // without traffic can end the peer.
    ASSERT_TRUE(PumpUntil({&server}, [&] { return server.LastDisconnect() != nullptr; }));  // client silent
    EXPECT_EQ(server.LastDisconnect()->reason, DisconnectReason::Timeout);
}

TEST_F(EnetTest, DestroyedHostIsSeenAsARemoteDisconnect) {
    Node client = Make(Config());
    PeerId peer = kNoPeer;
    {
        // The inner scope destroys the server while connected. The client must then see Remote
        // with code 0, not wait for a timeout.
        Node server = Make(Config());
        peer = client.host->Connect(At(server));
        ASSERT_TRUE(PumpUntil({&client, &server}, [&] {
            return client.host->IsConnected(peer) && !server.Of(EventType::Connect).empty();
        }));
    }
    ASSERT_TRUE(PumpUntil({&client}, [&] { return client.LastDisconnect() != nullptr; }));
    EXPECT_EQ(client.LastDisconnect()->peer, peer);
    EXPECT_EQ(client.LastDisconnect()->reason, DisconnectReason::Remote);
    EXPECT_EQ(client.LastDisconnect()->code, 0u);
}

// Names are not tried: resolving them would ask a name server this machine may not reach.
TEST_F(EnetTest, BadAddressesAreRefused) {
    Node client = Make(Config());
    // Both are turned down by the call itself. Port 0 has a meaning only when binding.
    EXPECT_EQ(client.host->Connect({"", 1234}), kNoPeer);
    EXPECT_EQ(client.host->Connect({"127.0.0.1", 0}), kNoPeer);
    // A host that cannot bind is reported as a null result, with the reason going to the log of
    // the configuration passed in.
    EXPECT_EQ(EnetTransport::Create([this] {
                  HostConfig config = Config();
                  config.bind.host = "300.1.1.1.1";
                  return config;
              }()),
              nullptr);
    EXPECT_FALSE(logs_.empty());
}

}  // namespace
}  // namespace net
