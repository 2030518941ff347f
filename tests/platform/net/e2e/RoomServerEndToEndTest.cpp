// End to end: apps/room-server on 127.0.0.1 and three headless protocol clients over real UDP.
// The server binary comes from the ROOM_SERVER environment variable (set by CTest).

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/net/client/RoomClient.h"
#include "tests/support/ChildProcess.h"

namespace net {
namespace {

// The server on a port of the system's choice, with its output read without blocking.
class ServerProcess : public testsupport::ChildProcess {
public:
    // Port 0 lets the system pick a free port, so the real number has to be read back with
    // WaitForPort before a client can connect.
    explicit ServerProcess(const std::string& binary)
        : ChildProcess(binary, {"--bind", "127.0.0.1", "--port", "0", "--max-rooms", "10", "--max-peers",
                                "16", "--log-level", "info"}) {}

    // Polls the output up to 500 times, 10 ms apart, so it gives up after about five seconds.
    std::uint16_t WaitForPort() {
        for (int i = 0; i < 500; ++i) {
            const std::string& out = Output();
            const std::size_t at = out.find("listening on port ");
            // The end of the line is awaited too: output arrives in pieces, and "listening on port
            // 54" may be the start of 54321. While the text itself is absent, `end` is npos as
            // well and the loop goes on.
            const std::size_t end = at == std::string::npos ? at : out.find('\n', at);
            // 18 is the length of "listening on port ", so the substring holds what follows it up
            // to the newline.
            if (end != std::string::npos)
                return static_cast<std::uint16_t>(std::stoi(out.substr(at + 18, end - at - 18)));
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        // Zero stands for failure, which the test turns into an assertion showing the server's
        // output.
        return 0;
    }
};

// A protocol client together with the events polled from it. The test's pump appends to `events`
// and nothing clears it, so the counts run from the start of the test.
struct Client {
    explicit Client(ClientConfig config) : client(std::move(config)) {}
    RoomClient client;
    std::vector<ClientEvent> events;
    template <class E>
    std::size_t Count() const {
        // A count of 1 therefore means exactly one such event so far, which also catches a
        // duplicate.
        std::size_t n = 0;
        for (const ClientEvent& e : events)
            n += std::holds_alternative<E>(e);
        return n;
    }
};

TEST(RoomServerEndToEndTest, ThreeClientsOverUdp) {
    const char* binary = std::getenv("ROOM_SERVER");
    ASSERT_NE(binary, nullptr) << "ROOM_SERVER names the room-server binary";
    ServerProcess server(binary);
    ASSERT_TRUE(server.Started());
    const std::uint16_t port = server.WaitForPort();
    ASSERT_NE(port, 0) << server.Output();

    std::vector<std::unique_ptr<Client>> clients;
    for (int i = 0; i < 3; ++i) {
        ClientConfig config;
        config.host.log = [](engine::LogLevel, const std::string&) {};
        // Held by pointer, so a Client keeps its address while the vector grows.
        clients.push_back(std::make_unique<Client>(config));
    }
    // Drives all three clients from this one thread until `done` holds or the time is up. Nothing
    // services them outside it, so each wait for a network result goes through here. Each round
    // counts as 2 ms whatever the servicing took, so the real limit is somewhat longer than `ms`.
    auto pump = [&](const std::function<bool()>& done, int ms = 10000) {
        for (int t = 0; t < ms; t += 2) {
            if (done()) return true;
            for (auto& c : clients) {
                c->client.Service();
                ClientEvent event;
                while (c->client.Poll(event))
                    c->events.push_back(std::move(event));
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        // One more check, for what the last round brought in.
        return done();
    };
    Client& a = *clients[0];
    Client& b = *clients[1];
    Client& c = *clients[2];
    const char* names[] = {"alpha", "bravo", "charlie"};
    // Success here does not mean the lobby is reached; that is what the pump below waits for.
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(clients[i]->client.Connect({"127.0.0.1", port}, "e2e", names[i]));
    ASSERT_TRUE(pump([&] { return a.client.InLobby() && b.client.InLobby() && c.client.InLobby(); }));

    CreateRoomOptions options;
    options.name = "Dust";
    options.maxPlayers = 4;
    options.properties = Table{{"Map", "Dust"}};
    options.lobbyKeys = {"Map", "pass"};
    options.password = "hunter2";
    ASSERT_TRUE(a.client.CreateRoom(options));
    // The creator waits to be in the room, while b, still in the lobby, waits to see it listed.
    ASSERT_TRUE(pump([&] { return a.client.InRoom() && b.client.Rooms().size() == 1; }));
    EXPECT_TRUE(b.client.Rooms()[0].HasPassword());

    // The call itself succeeds even with a wrong password: the refusal comes back later as a
    // JoinFailed event. The client can then try again on the same connection.
    ASSERT_TRUE(c.client.JoinRoom("Dust", "wrong"));
    ASSERT_TRUE(pump([&] { return c.Count<event::JoinFailed>() == 1; }));
    ASSERT_TRUE(b.client.JoinRoom("Dust", "hunter2"));
    ASSERT_TRUE(c.client.JoinRoom("Dust", "hunter2"));
    // All three must see the full room first, since the next steps address a's actor from b and c
    // and expect both to receive a's RPC.
    ASSERT_TRUE(pump([&] {
        return a.client.Players().size() == 3 && b.client.Players().size() == 3 &&
               c.client.Players().size() == 3;
    }));

    const std::int32_t view =
        a.client.Instantiate("MyPlayer", false, msg::OwnershipPolicy::Fixed, {1, 2, 3}, {}, Value());
    ASSERT_TRUE(a.client.SendRpc(view, msg::RpcTarget::AllBuffered, "SetAlive", Value(Array{})));
    // Two clients add 1 with no pump between them, so neither has seen the other's change. The
    // expected 2 shows that the additions are summed, where two plain writes of 1 would leave 1.
    ASSERT_TRUE(b.client.AddPlayerProperty(a.client.LocalActor(), "Kills", 1));
    ASSERT_TRUE(c.client.AddPlayerProperty(a.client.LocalActor(), "Kills", 1));
    ASSERT_TRUE(pump([&] {
        for (Client* p : {&a, &b, &c}) {
            const Player* target = p->client.FindPlayer(a.client.LocalActor());
            // Stays null while the player or the property has not arrived, which makes the pump go
            // on waiting.
            const Value* kills = target ? target->properties.Find("Kills") : nullptr;
            if (!kills || !(*kills == Value(std::int32_t{2}))) return false;
        }
        return b.Count<event::RpcReceived>() == 1 && c.Count<event::RpcReceived>() == 1;
    }));

    // The master leaves: the next player in the list takes over.
    ASSERT_TRUE(a.client.LeaveRoom());
    // Both sides are checked: b knows it is the master, and c names the same actor.
    ASSERT_TRUE(
        pump([&] { return b.client.IsMasterClient() && c.client.MasterActor() == b.client.LocalActor(); }));
    EXPECT_EQ(b.client.FindView(view), nullptr);  // a's character went with it

    // SIGUSR1 asks for the counters while the server keeps running. The room still exists with b
    // and c in it, and a has left the room but not the server, hence one room and three peers.
    server.Signal(SIGUSR1);
    ASSERT_TRUE(pump([&] {
        return server.Output().find("counters (on request): rooms=1 peers=3") != std::string::npos;
    })) << server.Output();

    // SIGTERM must end in an orderly stop: the remaining players are told of the disconnection and
    // the process exits with 0. The clients are pumped first because WaitForExit does not service
    // them.
    server.Signal(SIGTERM);
    ASSERT_TRUE(
        pump([&] { return b.Count<event::Disconnected>() == 1 && c.Count<event::Disconnected>() == 1; }));
    EXPECT_EQ(server.WaitForExit(5000), 0);
    const std::string& out = server.Output();
    EXPECT_NE(out.find("counters (at shutdown)"), std::string::npos) << out;
    EXPECT_NE(out.find("join: 'bravo'"), std::string::npos) << out;
    EXPECT_NE(out.find("master: actor"), std::string::npos) << out;
    // The password was sent in the room's creation and in two joins, so the log had several
    // chances to show it.
    EXPECT_EQ(out.find("hunter2"), std::string::npos) << "the password reached the log";
}

}  // namespace
}  // namespace net
