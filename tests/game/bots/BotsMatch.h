#pragma once
// A room server and peers (one world each) in one process over a loopback network, stepped in
// lockstep, like the match tests' harness, with the room's properties ("BOTS") set by its
// creator. Every peer plays one map; helpers reach the bots and players of a peer's world.

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "game/bots/BotHealth.h"
#include "game/bots/EnemySpawner.h"
#include "game/combat/PlayerManager.h"
#include "game/common/BotIdentity.h"
#include "game/common/PropiertiesKeys.h"
#include "game/content/Content.h"
#include "game/match/GameManager.h"
#include "platform/aikit/character/BotTag.h"
#include "platform/engine/core/GameObject.h"
#include "platform/engine/core/World.h"
#include "platform/engine/system/Log.h"
#include "platform/net/server/RoomServer.h"
#include "platform/net/transport/LoopbackNetwork.h"
#include "platform/net/view/NetworkClient.h"
#include "platform/net/view/NetworkView.h"

namespace game::bots_test {

inline constexpr float kDt = 0.02f;

class BotsMatch {
public:
    // bots: the room's "BOTS"; empty: the room has no such property.
    explicit BotsMatch(std::optional<std::int32_t> bots, std::string map = "Desert",
                       std::uint16_t port = 7950)
        : bots_(bots), map_(std::move(map)), port_(port) {
        net::ServerConfig config;
        config.host.loopback = &network_;
        config.host.bind.port = port_;
        config.log = [](engine::LogLevel, const std::string&) {};
        server = net::RoomServer::Create(config);
    }
    ~BotsMatch() {
        for (auto& w : worlds) {
            engine::WorldScope scope(*w);
            net::NetworkClient::Current().Disconnect();
        }
        worlds.clear();
        server.reset();
    }
    BotsMatch(const BotsMatch&) = delete;
    BotsMatch& operator=(const BotsMatch&) = delete;

    // A peer that creates (the first) or joins the room, loads the map and waits for its own
    // character.
    engine::World& Join(const std::string& nickname) {
        const bool create = worlds.empty();
        worlds.push_back(std::make_unique<engine::World>(
            engine::WorldConfig{.name = nickname, .persistentSettings = false}));
        engine::World& w = *worlds.back();
        {
            engine::WorldScope scope(w);
            engine::CurrentLogSink()->SetConsoleLevel(engine::LogLevel::None);
            RegisterContent();
            net::NetworkClient& net = net::NetworkClient::Current();
            net::NetworkSettings settings;
            settings.nickname = nickname;
            settings.server = {"loopback", port_};
            settings.host.loopback = &network_;
            settings.host.log = [](engine::LogLevel, const std::string&) {};
            EXPECT_TRUE(net.Connect(settings));
            const std::optional<std::int32_t> bots = bots_;
            net.joinedLobby.Add([&net, create, bots] {
                if (create) {
                    net::CreateRoomOptions options;
                    options.name = "bots room";
                    if (bots) options.properties.Set(PropiertiesKeys::Bots, net::Value(*bots));
                    net.CreateRoom(options);
                } else {
                    net.JoinRoom("bots room");
                }
            });
            const std::string map = map_;
            net.joinedRoom.Add([&net, map] { net.LoadLevel(map); });
        }
        EXPECT_TRUE(RunUntil([&w] {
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
    void Step(float dt = kDt) {
        network_.Advance(static_cast<std::uint64_t>(dt * 1000.f));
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
    void RunSeconds(float seconds) {
        const int steps = static_cast<int>(seconds / kDt + 0.5f);
        for (int i = 0; i < steps; ++i)
            Step();
    }

    std::unique_ptr<net::RoomServer> server;
    std::vector<std::unique_ptr<engine::World>> worlds;

private:
    net::LoopbackNetwork network_;
    std::optional<std::int32_t> bots_;
    std::string map_;
    std::uint16_t port_;
};

// The bots of the current world, in no particular order. Valid for the current call.
inline std::vector<engine::GameObject*> Bots() {
    std::vector<engine::GameObject*> out;
    for (engine::GameObject* o : engine::GameObject::FindGameObjectsWithTag(aikit::BotTag))
        if (IsBot(*o)) out.push_back(o);
    return out;
}
inline int BotCount(engine::World& w) {
    return BotsMatch::In(w, [] { return static_cast<int>(Bots().size()); });
}
// The bot with view id `viewId` in the current world, or null.
inline engine::GameObject* BotById(std::int32_t viewId) {
    net::NetworkView* view = net::NetworkClient::Current().FindView(viewId);
    return view ? &view->gameObject() : nullptr;
}
inline std::int32_t ViewIdOf(engine::GameObject& o) {
    return o.GetComponent<net::NetworkView>()->ViewId();
}
inline bool IsMaster(engine::World& w) {
    return BotsMatch::In(w, [] { return net::NetworkClient::Current().IsMasterClient(); });
}
inline std::int32_t ActorOf(engine::World& w) {
    return BotsMatch::In(w, [] { return net::NetworkClient::Current().LocalActor(); });
}

}  // namespace game::bots_test
