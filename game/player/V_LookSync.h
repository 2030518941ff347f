#pragma once
// Streams where the owner looks (vertical angle and aiming weight) so that remote copies can
// show it; remote copies ease toward the received values.

#include <vector>

#include "platform/engine/core/Component.h"
#include "platform/engine/core/Ref.h"
#include "platform/net/view/NetworkObserved.h"

namespace engine {
class Transform;
}

namespace game {

class PlayerMyController;

class V_LookSync : public engine::Component, public net::INetworkObserved {
public:
    engine::Ref<PlayerMyController> player_controller;
    std::vector<engine::Ref<engine::Transform>> upperBodyChain;
    float v_look_angel_network = 0.f;
    float v_look_angel_lerp = 0.f;
    float aimingWeightControl_network = 0.f;
    float aimingWeightControl_lerp = 0.f;
    // Easing factor per second toward the network values.
    static constexpr float kLerpRate = 9.f;

    void Awake() override;
    void Update() override;

    void OnNetworkWrite(net::StreamWriter& stream) override;
    // Non-finite values are refused; a short stream keeps the previous values.
    void OnNetworkRead(net::StreamReader& stream, const net::StreamInfo& info) override;
};

}  // namespace game
