#pragma once
// BotMotor: the bot's fire input over the network, next to the kit's Motor. The motor does not
// fire locally: when the AI of the copy that runs the bot (its controller) pulls the trigger, that
// copy sends "InputFire" to all and every copy sets its fire input, so every peer sees and hears
// the shot. Only the controller's shots do damage (BotWeapons). "InputFire" counts only from the
// bot's controller.
//
// Grenades go the same way: the kit's GrenadeThrower does not throw locally; the controller's
// request goes out as "ThrowGrenade"(target) and every copy throws one at that point, so every peer
// sees it fly and burst. "ThrowGrenade" counts only from the bot's controller.

#include "platform/engine/core/Component.h"
#include "platform/engine/core/Ref.h"

namespace aikit {
class GrenadeThrower;
class Motor;
}  // namespace aikit
namespace engine {
struct Vector3;
}
namespace net {
struct RpcInfo;
}

namespace game::bots {

class BotMotor : public engine::Component {
public:
    engine::Ref<aikit::Motor> _motor;
    engine::Ref<aikit::GrenadeThrower> _thrower;

    void RpcInputFire(const net::RpcInfo& info);
    void RpcThrowGrenade(const engine::Vector3& target, const net::RpcInfo& info);

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    void OnFireRequested();
    void OnThrowRequested(const engine::Vector3& target);
    bool FromController(const net::RpcInfo& info) const;
    bool subscribed_ = false;
};

}  // namespace game::bots
