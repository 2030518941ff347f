#pragma once
// A room server and any number of peers (one world each) in one process over a loopback network,
// stepped in lockstep; every peer plays the Desert map in the room "Desert room".

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "game/content/Content.h"
#include "game/match/GameManager.h"
#include "platform/engine/core/World.h"
#include "platform/engine/io/KeyValueStore.h"
#include "platform/net/server/RoomServer.h"
#include "platform/net/transport/LoopbackNetwork.h"
#include "platform/net/view/NetworkClient.h"

namespace game::harness {

inline constexpr std::uint16_t kPort = 7900;

class Match {
    net::LoopbackNetwork network_;

public:
    Match() {
        net::ServerConfig config;
        config.host.loopback = &network_;
        config.host.bind.port = kPort;
        config.log = [](engine::LogLevel, const std::string&) {};
        server = net::RoomServer::Create(config);
    }
    ~Match() {
        for (auto& w : worlds) {
            engine::WorldScope scope(*w);
            net::NetworkClient::Current().Disconnect();
        }
        worlds.clear();
        server.reset();
    }
    // skin: the stored "Skin" of the new peer; empty leaves it unset.
    engine::World& Join(const std::string& nickname, bool create, const std::string& skin = "") {
        worlds.push_back(std::make_unique<engine::World>(
            engine::WorldConfig{.name = nickname, .persistentSettings = false}));
        engine::World& w = *worlds.back();
        {
            engine::WorldScope scope(w);
            RegisterContent();
            if (!skin.empty()) engine::Settings::Store().SetString("Skin", skin);
            net::NetworkClient& net = net::NetworkClient::Current();
            net::NetworkSettings settings;
            settings.nickname = nickname;
            settings.server = {"loopback", kPort};
            settings.host.loopback = &network_;
            settings.host.log = [](engine::LogLevel, const std::string&) {};
            EXPECT_TRUE(net.Connect(settings));
            net.joinedLobby.Add([&net, create] {
                if (create) {
                    net::CreateRoomOptions options;
                    options.name = "Desert room";
                    net.CreateRoom(options);
                } else {
                    net.JoinRoom("Desert room");
                }
            });
            net.joinedRoom.Add([&net] { net.LoadLevel("Desert"); });
        }
        EXPECT_TRUE(RunUntil([&] {
            engine::WorldScope scope(w);
            GameManager* manager = GameManager::Instance();
            return manager != nullptr && static_cast<bool>(manager->player);
        }));
        return w;
    }
    template <class F>
    static auto In(engine::World& w, F&& f) {
        engine::WorldScope scope(w);
        return f();
    }
    void Step(float dt = 0.02f) {
        network_.Advance(static_cast<std::uint64_t>(dt * 1000));
        if (server) server->Poll(0);
        for (auto& w : worlds)
            w->Tick(dt);
    }
    bool RunUntil(const std::function<bool()>& done, int steps = 2000) {
        for (int i = 0; i < steps; ++i) {
            if (done()) return true;
            Step();
        }
        return done();
    }

    void Settle(int steps = 50) {
        RunUntil([] { return false; }, steps);
    }

    std::unique_ptr<net::RoomServer> server;
    std::vector<std::unique_ptr<engine::World>> worlds;
};

inline std::int32_t Actor(engine::World& w) {
    return Match::In(w, [] { return net::NetworkClient::Current().LocalActor(); });
}
inline bool IsMaster(engine::World& w) {
    return Match::In(w, [] { return net::NetworkClient::Current().IsMasterClient(); });
}
inline void ClaimMaster(Match& match, engine::World& w) {
    Match::In(w, [] {
        net::NetworkClient& net = net::NetworkClient::Current();
        net.Client().SetMasterClient(net.LocalActor());
    });
    ASSERT_TRUE(match.RunUntil([&] { return IsMaster(w); }));
}

}  // namespace game::harness
