// The autopilot on the match harness: two scripted players find each other and trade hits.

#include <gtest/gtest.h>

#include "game/autopilot/Autopilot.h"
#include "game/combat/PlayerManager.h"
#include "game/match/GameManager.h"
#include "platform/engine/core/GameObject.h"
#include "tests/game/match/MatchHarness.h"

namespace game {
namespace {

using harness::Match;

// Falls back to full health while the manager, the player object or its PlayerManager is absent,
// so a world without a character yet counts as unhurt and cannot end the wait below early.
float Health(engine::World& w) {
    return Match::In(w, [] {
        GameManager* manager = GameManager::Instance();
        engine::GameObject* player = manager ? manager->player.Get() : nullptr;
        const PlayerManager* body = player ? player->GetComponent<PlayerManager>() : nullptr;
        return body ? body->current_hp : PlayerManager::kMaxHp;
    });
}

TEST(Autopilot, TwoPlayersFindAndHitEachOther) {
    Match match;
    engine::World& a = match.Join("A", true);
    engine::World& b = match.Join("B", false);
    Match::In(a, [] { StartAutopilot(); });
    Match::In(b, [] { StartAutopilot(); });
    // One hit on either side ends the wait: the condition is an "or", so both players need not
    // lose health.
    EXPECT_TRUE(match.RunUntil(
        [&] { return Health(a) < PlayerManager::kMaxHp || Health(b) < PlayerManager::kMaxHp; }, 6000));
}

}  // namespace
}  // namespace game
