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
#include "game/match/GameManager.h"
#include "platform/aikit/character/BotTag.h"
#include "platform/engine/core/GameObject.h"
#include "platform/engine/core/World.h"
#include "platform/engine/system/Log.h"
#include "platform/net/view/NetworkClient.h"
#include "platform/net/view/NetworkView.h"
#include "tests/support/LoopbackMatch.h"

namespace game::bots_test {

inline constexpr float kDt = 0.02f;

class BotsMatch : public support::LoopbackMatch {
public:
    // bots: the room's "BOTS"; empty: the room has no such property.
    explicit BotsMatch(std::optional<std::int32_t> bots, std::string map = "Desert",
                       std::uint16_t port = 7950)
        : LoopbackMatch(port) {
        plan_.room = "bots room";
        plan_.map = std::move(map);
        plan_.bots = bots;
    }

    // A peer that creates (the first) or joins the room, loads the map and waits for its own
    // character.
    engine::World& Join(const std::string& nickname) {
        bool connected = false;
        engine::World& w = AddPeer(nickname, worlds.empty(), plan_, connected,
                                   [] { engine::CurrentLogSink()->SetConsoleLevel(engine::LogLevel::None); });
        EXPECT_TRUE(connected);
        EXPECT_TRUE(RunUntil([&w] { return HasLocalCharacter(w); }, 2000, kDt));
        return w;
    }

    void RunSeconds(float seconds) {
        const int steps = static_cast<int>(seconds / kDt + 0.5f);
        for (int i = 0; i < steps; ++i)
            Step(kDt);
    }

private:
    support::RoomPlan plan_;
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
