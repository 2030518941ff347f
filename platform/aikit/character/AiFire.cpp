#include "platform/aikit/character/AiFire.h"

#include "platform/aikit/character/Gun.h"
#include "platform/aikit/character/LineQueries.h"
#include "platform/aikit/character/Motor.h"
#include "platform/engine/core/GameObject.h"
#include "platform/engine/core/Time.h"
#include "platform/engine/core/Transform.h"

namespace aikit {

void AiFire::Awake() {
    motor_ = GetComponentInParent<Motor>();
}

void AiFire::SetTarget(const engine::Vector3& aimPoint, engine::GameObject* target) {
    if (!aimPoint.IsFinite()) return;
    aimPoint_ = aimPoint;
    target_ = target;
}

void AiFire::SetWantsToFire(bool wants) {
    // A burst that was cut short does not carry over to the next engagement.
    if (!wants) shotsInBurst_ = 0;
    wants_ = wants;
}

bool AiFire::IsPausing() const {
    return engine::Time::GameTime() < pauseUntil_;
}

bool AiFire::LineOfFireClear() const {
    const Motor* motor = motor_.Get();
    const Gun* gun = motor ? motor->GetGun() : nullptr;
    if (!gun) return false;
    const engine::GameObject* target = target_.Get();
    return LineClear(gun->Muzzle().Position(), aimPoint_, &transform().Root(),
                     target ? &target->transform() : nullptr, settings.lineOfFireMask);
}

void AiFire::Update() {
    Motor* motor = motor_.Get();
    const double now = engine::Time::GameTime();
    if (!wants_ || !motor || motor->IsDead() || IsPausing() || now < nextRequest_) return;
    const Gun* gun = motor->GetGun();
    if (!gun || !gun->CanFire() || motor->FireInput() || !LineOfFireClear()) return;
    ++shotsRequested_;
    // A shot that goes through the network lands later: do not ask again before the gun could
    // have fired it.
    nextRequest_ = now + (gun->settings.fireRate > 0.f ? 0.999 / gun->settings.fireRate : 0.0);
    engine::Ref<AiFire> self(this);
    motor->RequestFire();
    if (!self) return;
    if (++shotsInBurst_ >= settings.burstLength) {
        shotsInBurst_ = 0;
        pauseUntil_ = now + settings.burstPause;
    }
}

}  // namespace aikit
