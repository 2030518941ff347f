/*
 * Feeds the fighter brain with the nearest player still alive. The routine begun in Start calls
 * ChooseTarget over and over, and that refills _players through FindAllPlayers, which enabling and
 * room changes also call. The brain is optional: without one, the choice is only kept in
 * _currentTarget.
 */
#include "game/bots/SearchPlayers.h"

#include <algorithm>

#include "game/combat/PlayerManager.h"
#include "game/common/NetworkNames.h"
#include "platform/aikit/character/Actor.h"
#include "platform/aikit/character/FighterBrain.h"
#include "platform/engine/core/GameObject.h"
#include "platform/engine/core/Time.h"
#include "platform/engine/core/Transform.h"
#include "platform/net/view/NetworkClient.h"

namespace game::bots {

aikit::Actor* SearchPlayers::ActorOf(const PlayerManager& player) {
    return player.GetComponent<aikit::Actor>();
}

void SearchPlayers::Awake() {
    if (!_fighterBrain) _fighterBrain = GetComponent<aikit::FighterBrain>();
}

void SearchPlayers::Start() {
    FindAllPlayers();
    StartRoutine(Search());
}

void SearchPlayers::OnEnable() {
    // Placed before the guard, so the list is refilled on every enable, even when the handlers are
    // already subscribed.
    FindAllPlayers();
    if (subscribed_) return;
    net::NetworkClient& net = net::NetworkClient::Current();
    net.playerEntered += engine::Delegate<const net::Player&>::Bind<&SearchPlayers::OnRoomChanged>(this);
    net.playerLeft += engine::Delegate<const net::Player&>::Bind<&SearchPlayers::OnRoomChanged>(this);
    subscribed_ = true;
}

void SearchPlayers::OnDisable() {
    if (!subscribed_) return;
    subscribed_ = false;
    net::NetworkClient& net = net::NetworkClient::Current();
    net.playerEntered -= engine::Delegate<const net::Player&>::Bind<&SearchPlayers::OnRoomChanged>(this);
    net.playerLeft -= engine::Delegate<const net::Player&>::Bind<&SearchPlayers::OnRoomChanged>(this);
}

void SearchPlayers::OnRoomChanged(const net::Player&) {
    FindAllPlayers();
}

void SearchPlayers::FindAllPlayers() {
    // Clearing first keeps repeated calls from piling up duplicates. A tagged object counts only
    // if it carries the PlayerManager itself.
    _players.clear();
    for (engine::GameObject* object : engine::GameObject::FindGameObjectsWithTag(game::names::kPlayerTag))
        if (PlayerManager* player = object->GetComponent<PlayerManager>()) _players.emplace_back(player);
}

void SearchPlayers::ChooseTarget() {
    std::erase_if(_players, [](const engine::Ref<PlayerManager>& p) { return !p; });
    FindAllPlayers();
    const engine::Vector3 here = transform().Position();
    // Raw pointers are enough here, because the routine does not wait between filling this list
    // and the end of the choice.
    std::vector<PlayerManager*> ordered;
    for (const engine::Ref<PlayerManager>& p : _players)
        ordered.push_back(p.Get());
    // Squared distances give the same order without a square root: players 3 and 5 metres away
    // compare as 9 and 25.
    std::stable_sort(ordered.begin(), ordered.end(), [&here](const PlayerManager* a, const PlayerManager* b) {
        return (a->transform().Position() - here).SqrMagnitude() <
               (b->transform().Position() - here).SqrMagnitude();
    });
    // If the player at 3 metres is dead and the one at 5 lives, the second is taken. When none
    // qualifies, the loop runs out and _currentTarget keeps its old value too.
    for (PlayerManager* player : ordered) {
        aikit::Actor* actor = ActorOf(*player);
        if (player->IsDead() || !actor || !actor->IsAlive()) continue;
        _currentTarget = player;
        if (_fighterBrain)
            _fighterBrain->SetCurrentThreat(actor, player->transform().Position(),
                                            engine::Time::TimeSinceLevelLoad());
        return;
    }
}

engine::Routine SearchPlayers::Search() {
    while (true) {
        // Chosen before the first wait, so the bot need not stand a second without a target.
        ChooseTarget();
        co_yield engine::Wait::Seconds(kSearchInterval);
    }
}

}  // namespace game::bots
