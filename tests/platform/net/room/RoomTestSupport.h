#pragma once
// A room server and several protocol clients on one loopback network, stepped in lockstep by a
// virtual clock. Every client keeps the notifications it was given, in order.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/net/client/RoomClient.h"
#include "platform/net/server/RoomServer.h"
#include "platform/net/transport/LoopbackNetwork.h"

namespace net::testing {

inline constexpr std::uint16_t kServerPort = 7777;
inline constexpr const char* kVersion = "1.0";

// The simulated links the scenario tests run over.
struct LinkCase {
    const char* name;
    LinkConfig link;
};
inline const LinkCase kClean{"clean", {}};
inline const LinkCase kLossy{"lossy", {150, 0, 0.05, 0.05, 0}};

struct Peer {
    explicit Peer(ClientConfig config) : client(std::move(config)) {}
    RoomClient client;
    std::vector<ClientEvent> events;
    // A paused peer is not serviced: it neither reads nor sends (a stuck or silent client).
    bool paused = false;

    template <class E>
    std::vector<E> All() const {
        std::vector<E> out;
        for (const ClientEvent& e : events) {
            if (const E* found = std::get_if<E>(&e)) out.push_back(*found);
        }
        return out;
    }
    template <class E>
    std::size_t Count() const {
        return All<E>().size();
    }
    std::vector<std::string> Calls() const {
        std::vector<std::string> out;
        for (const auto& call : All<event::RpcReceived>())
            out.push_back(call.handler);
        return out;
    }
    std::int32_t Actor() const { return client.LocalActor(); }
};

class RoomScenario {
    // First member: every host attached to it must go before it.
    LoopbackNetwork network_;

public:
    explicit RoomScenario(const LinkConfig& link = {}, std::function<void(ServerConfig&)> configure = {}) {
        network_.SetLink(link);
        ServerConfig config;
        config.host.loopback = &network_;
        config.host.bind.port = kServerPort;
        config.log = [this](engine::LogLevel, const std::string& text) { serverLog.push_back(text); };
        if (configure) configure(config);
        server = RoomServer::Create(config);
        EXPECT_NE(server, nullptr);
    }

    LoopbackNetwork& Network() { return network_; }

    // A client that started connecting; it may or may not get in.
    Peer& StartPeer(const std::string& nickname, const std::string& version = kVersion) {
        ClientConfig config;
        config.host.loopback = &network_;
        config.host.log = [](engine::LogLevel, const std::string&) {};
        peers_.push_back(std::make_unique<Peer>(config));
        Peer& peer = *peers_.back();
        EXPECT_TRUE(peer.client.Connect({"", kServerPort}, version, nickname));
        return peer;
    }

    // A connected client in the lobby.
    Peer& AddPeer(const std::string& nickname, const std::string& version = kVersion) {
        ClientConfig config;
        config.host.loopback = &network_;
        config.host.log = [](engine::LogLevel, const std::string&) {};
        peers_.push_back(std::make_unique<Peer>(config));
        Peer& peer = *peers_.back();
        EXPECT_TRUE(peer.client.Connect({"", kServerPort}, version, nickname));
        EXPECT_TRUE(RunUntil([&] { return peer.client.InLobby(); }))
            << nickname << " did not reach the lobby";
        return peer;
    }

    void RemovePeer(Peer& peer) {
        std::erase_if(peers_, [&](const std::unique_ptr<Peer>& p) { return p.get() == &peer; });
    }

    // One step of `ms` milliseconds: the server, then every client, services and polls.
    void Step(std::uint64_t ms = 10) {
        network_.Advance(ms);
        server->Poll(0);
        for (auto& peer : peers_) {
            if (peer->paused) continue;
            peer->client.Service();
            ClientEvent event;
            while (peer->client.Poll(event))
                peer->events.push_back(std::move(event));
        }
    }

    // Steps until `done` holds, at most `maxMs` of virtual time.
    bool RunUntil(const std::function<bool()>& done, std::uint64_t maxMs = 60000) {
        for (std::uint64_t t = 0; t < maxMs; t += 10) {
            if (done()) return true;
            Step();
        }
        return done();
    }

    void Run(std::uint64_t ms) {
        for (std::uint64_t t = 0; t < ms; t += 10)
            Step();
    }

    bool Create(Peer& peer, CreateRoomOptions options) {
        EXPECT_TRUE(peer.client.CreateRoom(options));
        return RunUntil([&] { return peer.client.State() != ClientState::Joining; }) && peer.client.InRoom();
    }

    bool Join(Peer& peer, const std::string& room, const std::string& password = "") {
        EXPECT_TRUE(peer.client.JoinRoom(room, password));
        return RunUntil([&] { return peer.client.State() != ClientState::Joining; }) && peer.client.InRoom();
    }

    // Everybody in `peers` sees `count` players.
    bool AllSee(std::initializer_list<Peer*> peers, std::size_t count) {
        return RunUntil([&] {
            for (Peer* p : peers) {
                if (p->client.Players().size() != count) return false;
            }
            return true;
        });
    }

    std::unique_ptr<RoomServer> server;
    std::vector<std::string> serverLog;

private:
    std::vector<std::unique_ptr<Peer>> peers_;
};

// Three players in room "Arena", `a` its creator, `b` between them in join order, and a view of
// `a` ("Radio") that everybody knows.
struct ThreeInArena {
    Peer* a = nullptr;
    Peer* b = nullptr;
    Peer* c = nullptr;
    std::int32_t view = 0;
};
inline ThreeInArena MakeThreeInArena(RoomScenario& world, const std::string& middle) {
    ThreeInArena three;
    three.a = &world.AddPeer("a");
    three.b = &world.AddPeer(middle);
    three.c = &world.AddPeer("c");
    CreateRoomOptions options;
    options.name = "Arena";
    EXPECT_TRUE(world.Create(*three.a, options));
    EXPECT_TRUE(world.Join(*three.b, "Arena"));
    EXPECT_TRUE(world.Join(*three.c, "Arena"));
    three.view = three.a->client.Instantiate("Radio", false, msg::OwnershipPolicy::Fixed, {}, {}, Value());
    world.Run(200);
    return three;
}

}  // namespace net::testing
