/*
 * Ties each remote-call name the bots answer to a handler method on the component type that owns
 * it.
 */
#include "game/bots/BotVocabulary.h"

#include "game/bots/ActorAlive.h"
#include "game/bots/BotHealth.h"
#include "game/bots/BotMotor.h"
#include "game/bots/BotNames.h"
#include "platform/net/view/RemoteCalls.h"

namespace game::bots {

void RegisterBotVocabulary() {
    // BotWeapons sends a bot's damage under this same constant with a single float, so that call
    // and this handler's parameters must change together.
    net::RemoteCalls::Register<BotHealth>(names::kTakeDamage, &BotHealth::RpcTakeDamage);
    net::RemoteCalls::Register<BotHealth>(names::kDestroyEnemy, &BotHealth::RpcDestroyEnemy);
    net::RemoteCalls::Register<BotHealth>(names::kSyncHealth, &BotHealth::RpcSyncHealth);
    net::RemoteCalls::Register<BotMotor>(names::kInputFire, &BotMotor::RpcInputFire);
    net::RemoteCalls::Register<BotMotor>(names::kThrowGrenade, &BotMotor::RpcThrowGrenade);
    net::RemoteCalls::Register<ActorAlive>(names::kSetAlive, &ActorAlive::RpcSetAlive);
}

}  // namespace game::bots
