#pragma once
// Helpers of the multi-peer health tests: the copy of a player's character in a world, kill
// message counters and deaths as every peer reads them.

#include <cstdint>
#include <map>
#include <string>

#include "game/combat/PlayerManager.h"
#include "game/common/PlayerProperties.h"
#include "game/match/ScoreManager.h"
#include "platform/engine/core/GameObject.h"
#include "platform/net/view/NetworkView.h"
#include "tests/game/match/MatchHarness.h"

namespace game::health {

// The copy, in the current world, of the character `actor` owns; null when none lives.
inline PlayerManager* CharacterOf(std::int32_t actor) {
    for (PlayerManager* pm : engine::FindObjectsOfType<PlayerManager>()) {
        const auto* view = pm->GetComponent<net::NetworkView>();
        if (view && view->Owner() == actor && view->ViewId() != 0) return pm;
    }
    return nullptr;
}

inline PlayerManager* CharacterIn(engine::World& w, std::int32_t actor) {
    return harness::Match::In(w, [&] { return CharacterOf(actor); });
}

// Counts accepted kill messages per world.
class KillCounter {
public:
    void Watch(engine::World& w) {
        harness::Match::In(w, [&] {
            ScoreManager* score = ScoreManager::Instance();
            ASSERT_NE(score, nullptr);
            std::string name = w.Config().name;
            score->OnNeedUpdateStatistic.Add([this, name] { ++counts[name]; });
        });
    }
    std::map<std::string, int> counts;
};

inline int DeathsSeenIn(engine::World& w, std::int32_t actor) {
    return harness::Match::In(w, [&] { return PlayerProperties::GetDeaths(actor); });
}
inline int KillsSeenIn(engine::World& w, std::int32_t actor) {
    return harness::Match::In(w, [&] { return PlayerProperties::GetKills(actor); });
}

}  // namespace game::health
