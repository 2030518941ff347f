// Three peers and a room server in one process, stepped in lockstep, playing the Desert map.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "game/content/Content.h"
#include "game/match/GameManager.h"
#include "game/match/PropiertiesKeys.h"
#include "game/match/SpawnPoint.h"
#include "platform/engine/core/GameObject.h"
#include "platform/engine/core/Time.h"
#include "platform/engine/core/World.h"
#include "platform/engine/scene/SceneManager.h"
#include "platform/net/server/RoomServer.h"
#include "platform/net/transport/LoopbackNetwork.h"
#include "platform/net/view/NetworkClient.h"

namespace game {
namespace {

constexpr std::uint16_t kPort = 7900;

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
    engine::World& Join(const std::string& nickname, bool create) {
        worlds.push_back(std::make_unique<engine::World>(
            engine::WorldConfig{.name = nickname, .persistentSettings = false}));
        engine::World& w = *worlds.back();
        {
            engine::WorldScope scope(w);
            RegisterContent();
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
        server->Poll(0);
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

    std::unique_ptr<net::RoomServer> server;
    std::vector<std::unique_ptr<engine::World>> worlds;
};

TEST(MatchScenarioTest, EveryPeerSpawnsOnAFreePointAndSeesEveryCharacter) {
    Match match;
    engine::World& a = match.Join("a", true);
    engine::World& b = match.Join("b", false);
    engine::World& c = match.Join("c", false);
    match.RunUntil([] { return false; }, 100);
    for (engine::World* w : {&a, &b, &c}) {
        Match::In(*w, [&] {
            EXPECT_EQ(engine::GameObject::FindGameObjectsWithTag("Player").size(), 3u) << w->Config().name;
            EXPECT_EQ(engine::Time::TimeScale(), 1.f);
            const net::Player* me = net::NetworkClient::Current().Client().LocalPlayer();
            ASSERT_NE(me, nullptr);
            const net::Value* vehicle = me->properties.Find(PropiertiesKeys::CurVehicleViewId);
            ASSERT_NE(vehicle, nullptr);
            EXPECT_EQ(*vehicle, net::Value(std::int32_t{0}));
        });
    }
    // No two characters share a spawn point.
    Match::In(a, [] {
        std::vector<engine::Vector3> at;
        for (engine::GameObject* p : engine::GameObject::FindGameObjectsWithTag("Player")) {
            for (const engine::Vector3& q : at)
                EXPECT_GT(engine::Vector3::Distance(p->transform().Position(), q), 1.f);
            at.push_back(p->transform().Position());
        }
        EXPECT_EQ(at.size(), 3u);
    });
}

TEST(MatchScenarioTest, SpawnMenuRequestsAreThrottledAndChecked) {
    Match match;
    engine::World& master = match.Join("master", true);
    engine::World& other = match.Join("other", false);
    const auto crates = [](engine::World& w) {
        return Match::In(w, [] {
            int n = 0;
            for (engine::GameObject* o : engine::GameObject::FindGameObjectsWithTag("Prop"))
                n += o->Name() == "Crate(Clone)";
            return n;
        });
    };
    match.RunUntil([] { return false; }, 50);
    // "other" spawned last and holds the master role; give it back to "master".
    Match::In(master, [] {
        net::NetworkClient& net = net::NetworkClient::Current();
        net.Client().SetMasterClient(net.LocalActor());
    });
    ASSERT_TRUE(match.RunUntil(
        [&] { return Match::In(master, [] { return net::NetworkClient::Current().IsMasterClient(); }); }));
    Match::In(other, [] { GameManager::Instance()->SpawnOjectGui("Crate"); });
    match.RunUntil([] { return false; }, 15);  // 0.3 s
    Match::In(other, [] { GameManager::Instance()->SpawnOjectGui("Crate"); });
    match.RunUntil([] { return false; }, 50);
    EXPECT_EQ(crates(master), 1);
    Match::In(other, [] { GameManager::Instance()->SpawnOjectGui("Crate"); });
    match.RunUntil([] { return false; }, 50);
    EXPECT_EQ(crates(master), 2);
    EXPECT_EQ(crates(other), 2);
    // Unknown names never become objects.
    Match::In(other, [] { GameManager::Instance()->SpawnOjectGui("MyPlayer"); });
    match.RunUntil([] { return false; }, 50);
    EXPECT_EQ(Match::In(master, [] { return engine::GameObject::FindGameObjectsWithTag("Player").size(); }),
              2u);
}

}  // namespace
}  // namespace game
