#pragma once
// BotMotor: the bot's fire input over the network, next to the kit's Motor. The motor does not
// fire locally: when the AI of the copy that runs the bot (its controller) pulls the trigger, that
// copy sends "InputFire" to all and every copy sets its fire input, so every peer sees and hears
// the shot. Only the controller's shots do damage (BotWeapons). "InputFire" counts only from the
// bot's controller.

#include "platform/engine/core/Component.h"
#include "platform/engine/core/Ref.h"

namespace aikit {
class Motor;
}
namespace net {
struct RpcInfo;
}

namespace game::bots {

class BotMotor : public engine::Component {
public:
    engine::Ref<aikit::Motor> _motor;

    void RpcInputFire(const net::RpcInfo& info);

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    void OnFireRequested();
    bool subscribed_ = false;
};

}  // namespace game::bots
