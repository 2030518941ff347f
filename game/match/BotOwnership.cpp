/*
 * Searches the loaded scenes afresh at each hand-over instead of keeping a list of bots, then
 * moves the network views it finds to one actor.
 */
#include "game/match/BotOwnership.h"

#include "game/common/BotIdentity.h"
#include "game/common/NetworkNames.h"
#include "game/player/PlayerMyController.h"
#include "platform/engine/core/GameObject.h"
#include "platform/net/view/NetworkClient.h"
#include "platform/net/view/NetworkView.h"

namespace game {

std::vector<net::NetworkView*> BotViews() {
    std::vector<net::NetworkView*> out;
    for (engine::GameObject* object : engine::GameObject::FindGameObjectsWithTag(names::kBotTag)) {
        if (!IsBot(*object) || object->GetComponent<PlayerMyController>()) continue;
        if (net::NetworkView* view = object->GetComponent<net::NetworkView>()) out.push_back(view);
    }
    return out;
}

void GiveBotsTo(std::int32_t actor) {
    net::NetworkClient& client = net::NetworkClient::Current();
    if (!client.InRoom() || actor == 0) return;
    // Views that `actor` already owns are skipped, so calling this again after each respawn
    // requests no transfer for them.
    for (net::NetworkView* view : BotViews())
        if (view->Owner() != actor) view->TransferOwnership(actor);
}

}  // namespace game
