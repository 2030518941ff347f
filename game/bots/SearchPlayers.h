#pragma once
// SearchPlayers: the bot's target choice. Every second it refreshes the list of players in the
// scene, orders them by distance from the bot (nearest first, ties in list order) and hands the
// first living one to the fighter brain as a seen threat at the player's position, stamped with
// the time since the scene loaded. With no living player the brain keeps its last threat. The
// list is also refilled when the component is enabled and when a player enters or leaves the room.
//
// A player counts as living while its death sequence has not run and its kit actor (ActorAlive)
// is alive; players without an actor cannot be threats and are skipped.

#include <vector>

#include "platform/engine/core/Component.h"
#include "platform/engine/core/Ref.h"
#include "platform/engine/routine/Routine.h"

namespace aikit {
class Actor;
class FighterBrain;
}  // namespace aikit
namespace net {
struct Player;
}

namespace game {

class PlayerManager;

namespace bots {

class SearchPlayers : public engine::Component {
public:
    // Seconds between two target choices.
    static constexpr double kSearchInterval = 1.0;

    engine::Ref<aikit::FighterBrain> _fighterBrain;
    std::vector<engine::Ref<PlayerManager>> _players;
    engine::Ref<PlayerManager> _currentTarget;

    // Refills _players with every PlayerManager in the loaded scenes.
    void FindAllPlayers();
    // One target choice (what the routine does every second).
    void ChooseTarget();
    // The player's kit actor, or null.
    static aikit::Actor* ActorOf(const PlayerManager& player);

    void Awake() override;
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    engine::Routine Search();
    void OnRoomChanged(const net::Player& player);
    bool subscribed_ = false;
};

}  // namespace bots
}  // namespace game
