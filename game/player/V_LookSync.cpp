/*
 * Carries the look angle and aiming weight from the owner's controller to other copies. Writing
 * and reading use the same fixed order of two floats; received values become targets, which Update
 * eases toward on copies that are not the owner's.
 */
#include "game/player/V_LookSync.h"

#include <cmath>

#include "game/player/PlayerMyController.h"
#include "platform/engine/core/GameObject.h"
#include "platform/engine/core/Time.h"
#include "platform/engine/math/Mathf.h"
#include "platform/net/view/NetworkView.h"
#include "platform/net/view/StateStream.h"

namespace game {

void V_LookSync::Awake() {
    player_controller = GetComponent<PlayerMyController>();
}

void V_LookSync::Update() {
    const net::NetworkView* view = GetComponent<net::NetworkView>();
    if (!view || view->IsMine()) return;
    // At 60 frames per second t is 9 / 60 = 0.15, so each frame closes 15 percent of the remaining
    // gap.
    const float t = kLerpRate * engine::Time::DeltaTime();
    v_look_angel_lerp = engine::Mathf::Lerp(v_look_angel_lerp, v_look_angel_network, t);
    aimingWeightControl_lerp = engine::Mathf::Lerp(aimingWeightControl_lerp, aimingWeightControl_network, t);
}

void V_LookSync::OnNetworkWrite(net::StreamWriter& stream) {
    const PlayerMyController* c = player_controller.Get();
    stream.SendNext(net::Value(c ? c->V_LookAngle : 0.f));
    stream.SendNext(net::Value(c ? c->aimingWeightControl : 0.f));
}

void V_LookSync::OnNetworkRead(net::StreamReader& stream, const net::StreamInfo&) {
    net::Value angle;
    net::Value weight;
    if (!stream.ReceiveNext(angle) || !stream.ReceiveNext(weight)) return;
    const float* a = angle.TryGet<float>();
    const float* w = weight.TryGet<float>();
    // Both values are checked before either is stored, so a bad pair changes neither target; a NaN
    // would otherwise stick in the eased values.
    if (!a || !w || !std::isfinite(*a) || !std::isfinite(*w)) return;
    v_look_angel_network = *a;
    aimingWeightControl_network = *w;
}

}  // namespace game
