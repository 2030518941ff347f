#include "game/bots/BotMotor.h"

#include "game/bots/BotCalls.h"
#include "game/bots/BotNames.h"
#include "platform/aikit/character/Motor.h"

namespace game::bots {

void BotMotor::Awake() {
    if (!_motor) _motor = GetComponent<aikit::Motor>();
    if (_motor) _motor->fireLocally = false;
}

void BotMotor::OnEnable() {
    if (subscribed_ || !_motor) return;
    _motor->FireRequested += engine::Delegate<>::Bind<&BotMotor::OnFireRequested>(this);
    subscribed_ = true;
}

void BotMotor::OnDisable() {
    if (!subscribed_) return;
    subscribed_ = false;
    if (_motor) _motor->FireRequested -= engine::Delegate<>::Bind<&BotMotor::OnFireRequested>(this);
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

void BotMotor::RpcInputFire(const net::RpcInfo& info) {
    const net::NetworkView* view = GetComponent<net::NetworkView>();
    net::NetworkClient& client = net::NetworkClient::Current();
    const bool fromController = !client.InRoom() ? FromSelf(info) : view && info.sender == view->Controller();
    if (!fromController || !_motor) return;
    _motor->SetFireInput(true);
}

}  // namespace game::bots
