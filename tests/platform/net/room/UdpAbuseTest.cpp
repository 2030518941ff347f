// Abuse the in-process network cannot show, over real UDP on 127.0.0.1: packets over the
// transport's limit, and a joiner whose transport never acknowledges what it is sent.

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/net/client/RoomClient.h"
#include "platform/net/protocol/MessageCodec.h"
#include "platform/net/server/RoomServer.h"
#include "platform/net/transport/CreateTransport.h"

namespace net {
namespace {

using Clock = std::chrono::steady_clock;

void Quiet(engine::LogLevel, const std::string&) {}

// A room server on a free UDP port of 127.0.0.1, polled by the test's loop.
struct UdpWorld {
    explicit UdpWorld(const std::function<void(ServerConfig&)>& configure = {}) {
        ServerConfig config;
        config.host.bind = {"127.0.0.1", 0};
        config.host.log = Quiet;
        config.log = Quiet;
        if (configure) configure(config);
        server = RoomServer::Create(config);
    }

    RoomClient& AddClient(const std::string& nickname) {
        ClientConfig config;
        config.host.log = Quiet;
        clients.push_back(std::make_unique<RoomClient>(config));
        clients.back()->Connect({"127.0.0.1", server->Port()}, "1.0", nickname);
        return *clients.back();
    }

    // Polls the server and every client not in `stuck` for up to `seconds`, until `done`.
    bool RunUntil(const std::function<bool()>& done, double seconds = 10) {
        const auto deadline = Clock::now() + std::chrono::duration<double>(seconds);
        while (!done()) {
            if (Clock::now() > deadline) return false;
            Step();
        }
        return true;
    }
    void Run(double seconds) {
        RunUntil([] { return false; }, seconds);
    }
    void Step() {
        server->Poll(0);
        for (auto& client : clients) {
            if (client.get() == stuck) continue;
            client->Service();
            ClientEvent event;
            while (client->Poll(event)) {
            }
        }
        for (ITransport* host : raw) {
            TransportEvent event;
            while (host->Service(0, event)) {
            }
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }

    std::unique_ptr<RoomServer> server;
    std::vector<std::unique_ptr<RoomClient>> clients;
    std::vector<ITransport*> raw;
    RoomClient* stuck = nullptr;
};

TEST(UdpAbuseTest, PacketsOverTheTransportsLimitNeverReachTheServer) {
    UdpWorld world;
    ASSERT_NE(world.server, nullptr);
    // A peer whose own transport sends packets of 1 MiB.
    HostConfig hostile;
    hostile.bind = {"127.0.0.1", 0};
    hostile.log = Quiet;
    hostile.maxPacketBytes = 1024 * 1024;
    std::unique_ptr<ITransport> host = CreateTransport(hostile);
    world.raw.push_back(host.get());
    const PeerId server = host->Connect({"127.0.0.1", world.server->Port()});
    ASSERT_TRUE(world.RunUntil([&] { return host->IsConnected(server); }));
    std::vector<std::uint8_t> hello;
    ASSERT_EQ(msg::EncodeMessage(msg::Hello{msg::kProtocolVersion, "1.0", "big"}, hello), CodecError::None);
    ASSERT_TRUE(host->Send(server, Channel::Reliable, hello));
    world.Run(0.3);
    const std::vector<std::uint8_t> huge(1024 * 1024, 0x40);
    for (int i = 0; i < 8; ++i)
        ASSERT_TRUE(host->Send(server, Channel::Voice, huge));
    RoomClient& honest = world.AddClient("honest");
    ASSERT_TRUE(world.RunUntil([&] { return honest.InLobby(); }));
    world.Run(0.5);
    // The transport dropped them: the room layer neither received nor refused them.
    const ServerCounters counters = world.server->Counters();
    EXPECT_LT(counters.bytesIn, 64u * 1024);
    EXPECT_EQ(counters.Refused(Refusal::TooLarge), 0u);
    EXPECT_TRUE(honest.InLobby());
}

TEST(UdpAbuseTest, AJoinerThatNeverAcknowledgesGetsAtMostItsReplayWindowAndTimesOut) {
    constexpr std::uint32_t kWindow = 32 * 1024;
    UdpWorld world([](ServerConfig& c) {
        c.sendWindowBytes = kWindow;
        c.host.peerTimeoutMs = 2000;
    });
    ASSERT_NE(world.server, nullptr);
    RoomClient& creator = world.AddClient("creator");
    ASSERT_TRUE(world.RunUntil([&] { return creator.InLobby(); }));
    CreateRoomOptions options;
    options.name = "Arena";
    ASSERT_TRUE(creator.CreateRoom(options));
    ASSERT_TRUE(world.RunUntil([&] { return creator.InRoom(); }));
    for (int i = 0; i < 100; ++i)  // about 300 KB to replay
        creator.Instantiate("Crate", false, msg::OwnershipPolicy::Fixed, {}, {}, Value(std::string(3000, 'c')));
    ASSERT_TRUE(world.RunUntil([&] { return world.server->FindRoom("1.0", "Arena")->views == 100; }));

    RoomClient& stuck = world.AddClient("stuck");
    ASSERT_TRUE(world.RunUntil([&] { return stuck.InLobby(); }));
    ASSERT_TRUE(stuck.JoinRoom("Arena"));
    stuck.Service();  // the join leaves; from now on its transport neither reads nor acknowledges
    world.stuck = &stuck;
    const std::uint64_t before = world.server->Counters().bytesOut;
    ASSERT_TRUE(world.RunUntil([&] { return world.server->FindRoom("1.0", "Arena")->players == 2; }));
    world.Run(1.0);
    const std::uint64_t sent = world.server->Counters().bytesOut - before;
    EXPECT_GE(sent, kWindow);
    EXPECT_LE(sent, kWindow + 8u * 1024);
    // The transport gives up on it; the room goes on without it.
    EXPECT_TRUE(world.RunUntil([&] { return world.server->FindRoom("1.0", "Arena")->players == 1; }, 15));
    EXPECT_TRUE(creator.InRoom());
}

}  // namespace
}  // namespace net
