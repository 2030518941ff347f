/*
 * Connects remote-call names to GameManager's handlers and passes template names on to the current
 * network client, so both registrations apply to whichever client is current at the call.
 */
#include "game/match/MatchVocabulary.h"

#include "game/common/NetworkNames.h"
#include "game/match/GameManager.h"
#include "platform/net/view/NetworkClient.h"
#include "platform/net/view/RemoteCalls.h"

namespace game {

void RegisterMatchVocabulary() {
    net::RemoteCalls::Register<GameManager>(names::kUpdatePlayer, &GameManager::UpdatePlayer);
    net::RemoteCalls::Register<GameManager>(names::kSpawnObjectMaster, &GameManager::RpcSpawnObjectMaster);
}

void RegisterNetworkedTemplate(const std::string& name) {
    net::NetworkClient::Current().RegisterNetworkedTemplate(name);
}

}  // namespace game
