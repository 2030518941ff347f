#pragma once
// A room server and any number of peers (one world each) in one process over a loopback network,
// stepped in lockstep; every peer plays the Desert map in the room "Desert room".

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "game/match/GameManager.h"
#include "platform/engine/core/World.h"
#include "platform/engine/io/KeyValueStore.h"
#include "platform/net/view/NetworkClient.h"
#include "tests/support/LoopbackMatch.h"

namespace game::harness {

inline constexpr std::uint16_t kPort = 7900;

class Match : public support::LoopbackMatch {
public:
    Match() : LoopbackMatch(kPort) {}

    // skin: the stored "Skin" of the new peer; empty leaves it unset.
    engine::World& Join(const std::string& nickname, bool create, const std::string& skin = "") {
        bool connected = false;
        engine::World& w = AddPeer(nickname, create, {.room = "Desert room"}, connected, [&skin] {
            if (!skin.empty()) engine::Settings::Store().SetString("Skin", skin);
        });
        EXPECT_TRUE(connected);
        EXPECT_TRUE(RunUntil([&] { return HasLocalCharacter(w); }));
        return w;
    }

    void Settle(int steps = 50) {
        RunUntil([] { return false; }, steps);
    }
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
