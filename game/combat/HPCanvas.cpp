/*
 * Turns health events into a bar fill and shares it between peers. OnChange sets a goal, Update
 * moves the fill towards it, and the network write sends the fill as currently shown, so remote
 * bars receive the animation's intermediate values. Subscriptions follow the enabled state.
 */
#include "game/combat/HPCanvas.h"

#include <algorithm>
#include <cmath>

#include "game/combat/PlayerManager.h"
#include "platform/engine/core/Time.h"
#include "platform/engine/render/BillboardRenderer.h"
#include "platform/engine/ui/Image.h"

namespace game {
namespace {

float Clamp01(float v) {
    // std::clamp would pass NaN through, so non-finite input becomes an empty bar.
    return std::isfinite(v) ? std::clamp(v, 0.f, 1.f) : 0.f;
}

}  // namespace

float HPCanvas::Fill() const {
    return _fill ? _fill->fillAmount : target_;
}

void HPCanvas::SetFill(float value) {
    if (_fill) _fill->fillAmount = value;
    if (_billboard) _billboard->fillAmount = value;
}

void HPCanvas::OnInit(float max) {
    // A zero or non-finite maximum is ignored, because OnChange divides by _maxHP.
    if (std::isfinite(max) && max > 0.f) _maxHP = max;
}

void HPCanvas::OnChange(float hp) {
    // Starting from the current fill lets a hit during an animation continue without a jump.
    from_ = Fill();
    target_ = Clamp01(hp / _maxHP);
    elapsed_ = 0.f;
    animating_ = true;
}

void HPCanvas::OnEnable() {
    if (!_playerManager) return;
    _playerManager->OnInitHP += engine::Delegate<float>::Bind<&HPCanvas::OnInit>(this);
    _playerManager->OnChangeHP += engine::Delegate<float>::Bind<&HPCanvas::OnChange>(this);
}

void HPCanvas::OnDisable() {
    animating_ = false;
    if (!_playerManager) return;
    _playerManager->OnInitHP -= engine::Delegate<float>::Bind<&HPCanvas::OnInit>(this);
    _playerManager->OnChangeHP -= engine::Delegate<float>::Bind<&HPCanvas::OnChange>(this);
}

void HPCanvas::Update() {
    if (!animating_) return;
    elapsed_ += engine::Time::DeltaTime();
    // From 1 to 0.5, 0.15 s gives t = 0.5 and a fill of 0.75; the cap makes the last step land on
    // the target.
    const float t = std::min(elapsed_ / kFillSeconds, 1.f);
    SetFill(from_ + (target_ - from_) * t);
    if (t >= 1.f) animating_ = false;
}

void HPCanvas::OnNetworkWrite(net::StreamWriter& stream) {
    stream.SendNext(net::Value(Fill()));
}

void HPCanvas::OnNetworkRead(net::StreamReader& stream, const net::StreamInfo&) {
    net::Value value;
    if (!stream.ReceiveNext(value)) return;
    if (const float* fill = value.TryGet<float>()) {
        // A running local animation would overwrite the streamed value on the next Update.
        animating_ = false;
        target_ = Clamp01(*fill);
        SetFill(target_);
    }
}

}  // namespace game
