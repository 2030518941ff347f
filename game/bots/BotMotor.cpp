/*
 * Turns the kit's fire and throw requests into remote calls, and carries those calls out on each
 * copy that accepts them. Awake switches off the kit's local firing and throwing and must find
 * both parts before OnEnable subscribes. A bot without a network view has nobody to tell, so its
 * requests run directly.
 */
#include "game/bots/BotMotor.h"

#include "game/bots/BotCalls.h"
#include "game/bots/BotNames.h"
#include "platform/aikit/character/GrenadeThrower.h"
#include "platform/aikit/character/Motor.h"

namespace game::bots {

void BotMotor::Awake() {
    if (!_motor) _motor = GetComponent<aikit::Motor>();
    if (_motor) _motor->fireLocally = false;
    if (!_thrower) _thrower = GetComponent<aikit::GrenadeThrower>();
    if (_thrower) _thrower->settings.throwLocally = false;
}

void BotMotor::OnEnable() {
    // Without a motor the thrower is not subscribed either, and subscribed_ stays false so that a
    // later enable tries again.
    if (subscribed_ || !_motor) return;
    _motor->FireRequested += engine::Delegate<>::Bind<&BotMotor::OnFireRequested>(this);
    if (_thrower)
        _thrower->ThrowRequested +=
            engine::Delegate<const engine::Vector3&>::Bind<&BotMotor::OnThrowRequested>(this);
    subscribed_ = true;
}

void BotMotor::OnDisable() {
    if (!subscribed_) return;
    subscribed_ = false;
    if (_motor) _motor->FireRequested -= engine::Delegate<>::Bind<&BotMotor::OnFireRequested>(this);
    if (_thrower)
        _thrower->ThrowRequested -=
            engine::Delegate<const engine::Vector3&>::Bind<&BotMotor::OnThrowRequested>(this);
}

void BotMotor::OnFireRequested() {
    net::NetworkView* view = GetComponent<net::NetworkView>();
    if (!view) {
        if (_motor) _motor->SetFireInput(true);
        return;
    }
    // The other copies' AI may pull the trigger too; their shots come from the controller's call.
    if (RunsHere(view)) SendToAll(*view, names::kInputFire, net::msg::RpcTarget::All);
}

bool BotMotor::FromController(const net::RpcInfo& info) const {
    const net::NetworkView* view = GetComponent<net::NetworkView>();
    net::NetworkClient& client = net::NetworkClient::Current();
    // Outside a room there is no controller to compare with and FromSelf accepts the call; in a
    // room a missing view refuses it.
    return !client.InRoom() ? FromSelf(info) : view && info.sender == view->Controller();
}

void BotMotor::RpcInputFire(const net::RpcInfo& info) {
    if (!FromController(info) || !_motor) return;
    _motor->SetFireInput(true);
}

void BotMotor::OnThrowRequested(const engine::Vector3& target) {
    net::NetworkView* view = GetComponent<net::NetworkView>();
    if (!view) {
        if (_thrower) _thrower->ThrowAt(target);
        return;
    }
    // The call also runs on this copy, so throwing here as well would give the controller two
    // grenades.
    if (RunsHere(view)) SendToAll(*view, names::kThrowGrenade, net::msg::RpcTarget::All, target);
}

void BotMotor::RpcThrowGrenade(const engine::Vector3& target, const net::RpcInfo& info) {
    if (!FromController(info) || !_thrower || !target.IsFinite()) return;
    // The bot may die between the request and the call's arrival; without a motor this test is
    // skipped.
    if (_motor && _motor->IsDead()) return;
    _thrower->ThrowAt(target);
}

}  // namespace game::bots
