#pragma once
// Several worlds, each with its network client, and a room server on one loopback network,
// stepped in lockstep: every step advances the network clock by one frame and ticks every world.
// Each world registers the same test content: a map scene "Map" with two scene views, and
// networked templates "Player" (transform sync, a fake body) and "Bot".

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/core/GameObject.h"
#include "platform/engine/core/Transform.h"
#include "platform/engine/core/World.h"
#include "platform/engine/physics/Rigidbody.h"
#include "platform/engine/scene/SceneManager.h"
#include "platform/engine/scene/Templates.h"
#include "platform/net/server/RoomServer.h"
#include "platform/net/transport/LoopbackNetwork.h"
#include "platform/net/view/NetworkClient.h"
#include "platform/net/view/NetworkView.h"
#include "platform/net/view/TransformSync.h"

namespace net::testing {

inline constexpr std::uint16_t kViewServerPort = 7800;
inline constexpr std::int32_t kManagerView = 1;
inline constexpr std::int32_t kDoorView = 2;

// Records the remote calls it is given.
class Receiver : public engine::Component {
public:
    struct Call {
        std::string handler;
        std::string tag;
        std::int32_t sender;
    };
    std::vector<Call> calls;

    void Hit(std::string tag, float, const RpcInfo& info) { calls.push_back({"Hit", tag, info.sender}); }
    void Poke(const RpcInfo& info) { calls.push_back({"Poke", "", info.sender}); }

    std::vector<std::string> Tags() const {
        std::vector<std::string> out;
        for (const Call& c : calls)
            out.push_back(c.tag);
        return out;
    }
};

struct PeerWorld {
    std::unique_ptr<engine::World> world;

    template <class F>
    auto In(F&& f) {
        engine::WorldScope scope(*world);
        return f();
    }
    NetworkClient& Net() { return NetworkClient::Current(); }  // call inside In()
};

class ViewScenario {
    LoopbackNetwork network_;  // first: every host goes before it

public:
    explicit ViewScenario(const LinkConfig& link = {}) {
        network_.SetLink(link);
        ServerConfig config;
        config.host.loopback = &network_;
        config.host.bind.port = kViewServerPort;
        config.log = [](engine::LogLevel, const std::string&) {};
        server = RoomServer::Create(config);
    }
    ~ViewScenario() {
        for (auto& peer : peers_) {
            engine::WorldScope scope(*peer->world);
            NetworkClient::Current().Disconnect();
        }
        peers_.clear();
        server.reset();
    }

    LoopbackNetwork& Network() { return network_; }

    // A world with the test content, connected to the server and in the lobby.
    PeerWorld& AddWorld(const std::string& nickname) {
        auto peer = std::make_unique<PeerWorld>();
        peer->world = std::make_unique<engine::World>(
            engine::WorldConfig{.name = nickname, .persistentSettings = false});
        PeerWorld& p = *peer;
        peers_.push_back(std::move(peer));
        p.In([&] {
            RegisterContent();
            NetworkSettings settings;
            settings.appVersion = "test";
            settings.nickname = nickname;
            settings.server = {"loopback", kViewServerPort};  // a host name: not the embedded default
            settings.host.loopback = &network_;
            settings.host.log = [](engine::LogLevel, const std::string&) {};
            EXPECT_TRUE(NetworkClient::Current().Connect(settings));
        });
        EXPECT_TRUE(RunUntil([&] { return p.In([] { return NetworkClient::Current().InLobby(); }); }));
        return p;
    }

    static void RegisterContent() {
        RemoteCalls::Register<Receiver>("Hit", &Receiver::Hit);
        RemoteCalls::Register<Receiver>("Poke", &Receiver::Poke);
        engine::SceneManager::RegisterScene("Map", [] {
            engine::GameObject* manager = engine::GameObject::Create("Manager");
            manager->AddComponent<NetworkView>(kManagerView);
            manager->AddComponent<Receiver>();
            engine::GameObject* door = engine::GameObject::Create("Door");
            door->AddComponent<NetworkView>(kDoorView, msg::OwnershipPolicy::Takeover);
        });
        engine::Templates::Register("Player", [](engine::GameObject& root) {
            auto& view = root.AddComponent<NetworkView>();
            root.AddComponent<Receiver>();
            // Weightless, so that the owner's body stays where the test puts it.
            root.AddComponent<engine::Rigidbody>().SetUseGravity(false);
            view.Observe(root.AddComponent<TransformSync>());
        });
        engine::Templates::Register("Bot", [](engine::GameObject& root) {
            root.AddComponent<NetworkView>(0, msg::OwnershipPolicy::Takeover);
            root.AddComponent<Receiver>();
        });
        engine::Templates::Register("LocalOnly",
                                    [](engine::GameObject& root) { root.AddComponent<NetworkView>(); });
        NetworkClient::Current().RegisterNetworkedTemplate("Player");
        NetworkClient::Current().RegisterNetworkedTemplate("Bot");
    }

    void Step(float seconds = 0.02f) {
        network_.Advance(static_cast<std::uint64_t>(seconds * 1000));
        server->Poll(0);
        for (auto& peer : peers_)
            peer->world->Tick(seconds);
    }

    bool RunUntil(const std::function<bool()>& done, int maxSteps = 3000) {
        for (int i = 0; i < maxSteps; ++i) {
            if (done()) return true;
            Step();
        }
        return done();
    }

    void Run(int steps) {
        for (int i = 0; i < steps; ++i)
            Step();
    }

    // Creates (first peer) or joins "Arena"; each peer loads the map through the network client
    // when it has joined.
    void EnterArena(PeerWorld& peer, bool create) {
        peer.In([&] {
            NetworkClient& net = NetworkClient::Current();
            net.joinedRoom.Add([&net] { net.LoadLevel("Map"); });
            if (create) {
                CreateRoomOptions options;
                options.name = "Arena";
                EXPECT_TRUE(net.CreateRoom(options));
            } else {
                EXPECT_TRUE(net.JoinRoom("Arena"));
            }
        });
        EXPECT_TRUE(RunUntil([&] {
            return peer.In([] {
                NetworkClient& net = NetworkClient::Current();
                return net.InRoom() && net.MessageQueueRunning() && net.FindView(kManagerView) != nullptr;
            });
        }));
    }

    std::unique_ptr<RoomServer> server;

private:
    std::vector<std::unique_ptr<PeerWorld>> peers_;
};

// The Receiver of the map's manager object (inside the peer's world).
inline Receiver* ManagerReceiver() {
    NetworkView* view = NetworkClient::Current().FindView(kManagerView);
    return view ? view->GetComponent<Receiver>() : nullptr;
}

}  // namespace net::testing
