#pragma once
// A room server and any number of peers (one world each) in one process over a loopback network:
// each peer connects, creates or joins one room and loads the room's map when it is in. The
// scenario tests and the match benchmarks share it; it asserts nothing itself.

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "game/common/PropiertiesKeys.h"
#include "game/content/Content.h"
#include "game/match/GameManager.h"
#include "platform/engine/core/World.h"
#include "platform/net/server/RoomServer.h"
#include "platform/net/transport/LoopbackNetwork.h"
#include "platform/net/view/NetworkClient.h"

namespace game::support {

struct RoomPlan {
    std::string room;
    std::string map = "Desert";
    int maxPlayers = 0;  // 0: the server's default
    // The room's "BOTS", as the lobby writes it; empty: the room has no such property.
    std::optional<std::int32_t> bots = 0;
};

class LoopbackMatch {
public:
    explicit LoopbackMatch(std::uint16_t port) : port_(port) {
        net::ServerConfig config;
        config.host.loopback = &network_;
        config.host.bind.port = port_;
        config.log = [](engine::LogLevel, const std::string&) {};
        server = net::RoomServer::Create(config);
    }
    ~LoopbackMatch() {
        for (auto& w : worlds) {
            engine::WorldScope scope(*w);
            net::NetworkClient::Current().Disconnect();
        }
        worlds.clear();
        server.reset();
    }
    LoopbackMatch(const LoopbackMatch&) = delete;
    LoopbackMatch& operator=(const LoopbackMatch&) = delete;

    // A new peer world with the game's content; `prepare` runs in it before it connects (stored
    // settings, registrations). It creates the plan's room when `create`, else joins it, and
    // loads the map once in. Returns the world (owned here) and whether it could connect.
    engine::World& AddPeer(const std::string& nickname, bool create, const RoomPlan& plan, bool& connected,
                           const std::function<void()>& prepare = {}) {
        worlds.push_back(std::make_unique<engine::World>(
            engine::WorldConfig{.name = nickname, .persistentSettings = false}));
        engine::World& w = *worlds.back();
        engine::WorldScope scope(w);
        RegisterContent();
        if (prepare) prepare();
        net::NetworkClient& net = net::NetworkClient::Current();
        net::NetworkSettings settings;
        settings.nickname = nickname;
        settings.server = {"loopback", port_};
        settings.host.loopback = &network_;
        settings.host.log = [](engine::LogLevel, const std::string&) {};
        connected = net.Connect(settings);
        net.joinedLobby.Add([&net, create, plan] {
            if (create) {
                net::CreateRoomOptions options;
                options.name = plan.room;
                if (plan.maxPlayers > 0) options.maxPlayers = plan.maxPlayers;
                if (plan.bots) options.properties.Set(game::PropiertiesKeys::Bots, net::Value(*plan.bots));
                net.CreateRoom(options);
            } else {
                net.JoinRoom(plan.room);
            }
        });
        const std::string map = plan.map;
        net.joinedRoom.Add([&net, map] { net.LoadLevel(map); });
        return w;
    }

    // The network's clock and the server, one frame of `dt` seconds; the worlds are the caller's.
    void AdvanceNetwork(float dt) {
        network_.Advance(static_cast<std::uint64_t>(dt * 1000.f));
        if (server) server->Poll(0);
    }
    // Every world's frame of `dt` seconds; the Tick of `measured` is timed into *measuredSeconds
    // when both are given.
    void TickWorlds(float dt, const engine::World* measured = nullptr, double* measuredSeconds = nullptr) {
        for (auto& w : worlds) {
            if (w.get() == measured && measuredSeconds != nullptr) {
                const auto start = std::chrono::steady_clock::now();
                w->Tick(dt);
                *measuredSeconds =
                    std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            } else {
                w->Tick(dt);
            }
        }
    }
    // One frame of the network and of every world.
    void Step(float dt = 0.02f) {
        AdvanceNetwork(dt);
        TickWorlds(dt);
    }

    // `f` run with `w` current; its result.
    template <class F>
    static auto In(engine::World& w, F&& f) {
        engine::WorldScope scope(w);
        return f();
    }
    // Steps of `dt` until `done`, at most `steps` of them; whether it came.
    bool RunUntil(const std::function<bool()>& done, int steps = 2000, float dt = 0.02f) {
        for (int i = 0; i < steps; ++i) {
            if (done()) return true;
            Step(dt);
        }
        return done();
    }
    // Whether the match manager of `w` has made the local character.
    static bool HasLocalCharacter(engine::World& w) {
        return In(w, [] {
            GameManager* manager = GameManager::Instance();
            return manager != nullptr && static_cast<bool>(manager->player);
        });
    }

    // The in-process network, for its simulated link (latency, loss) and figures.
    net::LoopbackNetwork& Network() { return network_; }

    std::unique_ptr<net::RoomServer> server;
    std::vector<std::unique_ptr<engine::World>> worlds;

private:
    net::LoopbackNetwork network_;
    std::uint16_t port_;
};

}  // namespace game::support
