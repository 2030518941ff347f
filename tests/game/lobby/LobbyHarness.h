#pragma once
// The lobby on a loopback room server: peers (one world each) that start in the lobby scene,
// plus bare protocol clients that only fill rooms, all stepped in lockstep.

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "game/common/Nickname.h"
#include "game/content/Content.h"
#include "game/menus/FullServerController.h"
#include "game/menus/LobbyConnection.h"
#include "game/menus/PasswordPanelController.h"
#include "game/menus/ServerList.h"
#include "platform/engine/core/GameObject.h"
#include "platform/engine/core/World.h"
#include "platform/engine/io/KeyValueStore.h"
#include "platform/engine/scene/SceneManager.h"
#include "platform/engine/system/Log.h"
#include "platform/net/client/RoomClient.h"
#include "platform/net/server/RoomServer.h"
#include "platform/net/transport/LoopbackNetwork.h"
#include "platform/net/view/NetworkClient.h"
#include "tests/game/match/MatchHarness.h"

namespace game::lobby_test {

inline constexpr std::uint16_t kLobbyPort = 7910;
inline constexpr const char* kVersion = "1";

using harness::Match;

class Lobby {
    // Declared first so that it is destroyed last: the server, the fillers and the worlds all keep
    // a pointer to it.
    net::LoopbackNetwork network_;

public:
    Lobby() { StartServer(); }

    // A room server on the lobby's port (a new one, with no rooms, after StopServer).
    void StartServer() {
        net::ServerConfig config;
        config.host.loopback = &network_;
        config.host.bind.port = kLobbyPort;
        config.log = [this](engine::LogLevel, const std::string& line) { logged.push_back(line); };
        server = net::RoomServer::Create(config);
    }
    // The server goes away at once, as a crashed or unplugged one does: nobody hears a goodbye.
    void StopServer() { server.reset(); }
    ~Lobby() {
        for (auto& w : worlds) {
            engine::WorldScope scope(*w);
            if (auto* sink = engine::CurrentLogSink()) sink->Unsubscribe(tokens[&w - worlds.data()]);
            net::NetworkClient::Current().Disconnect();
        }
        worlds.clear();
        fillers.clear();
        server.reset();
    }

    // A peer whose nickname is stored and who opens the lobby scene; returns once its list shows
    // what the server lists.
    engine::World& Enter(const std::string& nickname) {
        engine::World& w = Open(nickname);
        EXPECT_TRUE(RunUntil([&] {
            return Match::In(w, [] { return net::NetworkClient::Current().InLobby() && List() != nullptr; });
        }));
        Settle(70);  // the first refresh of the list
        return w;
    }

    // A peer that opens the lobby scene against `port` and returns at once.
    engine::World& Open(const std::string& nickname, std::uint16_t port = kLobbyPort) {
        worlds.push_back(std::make_unique<engine::World>(
            engine::WorldConfig{.name = nickname, .persistentSettings = false}));
        engine::World& w = *worlds.back();
        {
            engine::WorldScope scope(w);
            tokens.push_back(engine::CurrentLogSink()->Subscribe(
                [this](const engine::LogLine& line) { logged.push_back(line.text); }));
            engine::CurrentLogSink()->SetConsoleLevel(engine::LogLevel::None);
            RegisterContent();
            engine::Settings::Store().SetString(kNicknameSetting, nickname);
            net::NetworkSettings settings;
            settings.appVersion = kVersion;
            settings.server = {"loopback", port};
            settings.host.loopback = &network_;
            settings.host.log = [](engine::LogLevel, const std::string&) {};
            SetLobbyConnection(settings);
            engine::SceneManager::LoadScene("ChoosedMap");
        }
        return w;
    }

    // A protocol client in the lobby, stepped with the peers, that creates or joins `room`.
    net::RoomClient& Fill(const std::string& nickname, const std::string& room, bool create,
                          const std::string& map = "Desert", std::uint16_t maxPlayers = 10) {
        net::ClientConfig config;
        config.host.loopback = &network_;
        config.host.log = [](engine::LogLevel, const std::string&) {};
        fillers.push_back(std::make_unique<net::RoomClient>(config));
        net::RoomClient& c = *fillers.back();
        EXPECT_TRUE(c.Connect({"loopback", kLobbyPort}, kVersion, nickname));
        EXPECT_TRUE(RunUntil([&] { return c.InLobby(); }));
        if (create) {
            net::CreateRoomOptions options;
            options.name = room;
            options.maxPlayers = maxPlayers;
            options.properties.Set("Map", net::Value(map));
            options.lobbyKeys = {"Map", "pass"};
            c.CreateRoom(options);
        } else {
            c.JoinRoom(room);
        }
        // Waits at most 1500 steps, 30 s of game time; a refused create or join shows up here as a
        // failed expectation.
        EXPECT_TRUE(RunUntil([&] { return c.InRoom(); }));
        return c;
    }

    void Step(float dt = 0.02f) {
        network_.Advance(static_cast<std::uint64_t>(dt * 1000));
        if (server) server->Poll(0);
        for (auto& c : fillers) {
            c->Service();
            net::ClientEvent event;
            while (c->Poll(event)) {
            }
        }
        for (auto& w : worlds)
            w->Tick(dt);
    }
    bool RunUntil(const std::function<bool()>& done, int steps = 1500, float dt = 0.02f) {
        for (int i = 0; i < steps; ++i) {
            if (done()) return true;
            Step(dt);
        }
        return done();
    }
    void Settle(int steps = 60) {
        RunUntil([] { return false; }, steps);
    }

    // ----- the current world's lobby objects -----
    static engine::GameObject* Manager() { return engine::GameObject::Find("LobbyManager"); }
    // Null until the current world's scene has a LobbyManager with a ServerList, which is what
    // Enter polls for.
    static ServerList* List() {
        engine::GameObject* m = Manager();
        return m ? m->GetComponent<ServerList>() : nullptr;
    }
    static FullServerController* Full() { return FullServerController::Instance(); }
    static PasswordPanelController* PasswordPanel() {
        ServerList* list = List();
        return list ? list->_passwordPanel.Get() : nullptr;
    }
    static std::string ActiveScene() { return engine::SceneManager::GetActiveScene().Name(); }
    static net::NetworkClient& Net() { return net::NetworkClient::Current(); }

    std::unique_ptr<net::RoomServer> server;
    std::vector<std::unique_ptr<engine::World>> worlds;
    std::vector<int> tokens;
    std::vector<std::unique_ptr<net::RoomClient>> fillers;
    // Every line logged by the peers and the server.
    std::vector<std::string> logged;
};

}  // namespace game::lobby_test
