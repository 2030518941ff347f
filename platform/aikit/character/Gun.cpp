/*
 * Fires single-ray shots and keeps the timing and ammunition that gate them. Nothing runs per
 * frame: the const queries infer from the clock that a reload has finished, and Refresh writes
 * that back when Fire or Reload is called. Fire updates this state before raising events, so a
 * handler that calls back into the gun sees the shot already counted.
 */
#include "platform/aikit/character/Gun.h"

#include <cmath>

#include "platform/aikit/character/Hearing.h"
#include "platform/aikit/character/LineQueries.h"
#include "platform/engine/core/GameObject.h"
#include "platform/engine/core/Time.h"
#include "platform/engine/core/Transform.h"
#include "platform/engine/math/Quaternion.h"
#include "platform/engine/physics/Collider.h"

namespace aikit {
namespace {

// Frame times are sums of float deltas: a shot due "now" may read a hair later.
constexpr double kTimeSlack = 1e-4;

}  // namespace

engine::Transform& Gun::Muzzle() const {
    engine::Transform* m = muzzle.Get();
    return m ? *m : transform();
}

void Gun::AimAlong(const engine::Vector3& direction) {
    engine::Transform& m = Muzzle();
    if (&m == &m.Root() || !direction.IsFinite() || direction.Normalized() == engine::Vector3::Zero()) return;
    m.SetRotation(engine::Quaternion::LookRotation(direction));
}

bool Gun::IsReloading() const {
    // The slack lets a reload due at 2 s count as finished at 1.99995 s.
    return reloading_ && engine::Time::GameTime() + kTimeSlack < reloadEnd_;
}

int Gun::Ammo() const {
    if (settings.magazineSize <= 0) return 0;
    // The reload is over but Refresh has not run yet, so used_ still holds the old count.
    if (reloading_ && !IsReloading()) return settings.magazineSize;
    // A magazine size lowered from 30 to 12 after 20 shots gives 0 here, not -8.
    return used_ < settings.magazineSize ? settings.magazineSize - used_ : 0;
}

bool Gun::CanFire() const {
    if (!IsActiveAndEnabled() || IsReloading()) return false;
    if (settings.magazineSize > 0 && Ammo() <= 0) return false;
    return engine::Time::GameTime() + kTimeSlack >= nextShot_;
}

void Gun::Reload() {
    // Clears a finished reload first; otherwise its stale flag would block a new one.
    Refresh();
    if (reloading_ || settings.magazineSize <= 0 || used_ == 0) return;
    reloading_ = true;
    reloadEnd_ = engine::Time::GameTime() + settings.reloadTime;
}

void Gun::Refresh() {
    if (reloading_ && !IsReloading()) {
        reloading_ = false;
        used_ = 0;
    }
}

bool Gun::Fire() {
    Refresh();
    if (!CanFire()) return false;
    const double now = engine::Time::GameTime();
    // A rate of 10 gives 0.1 s between shots; zero or less sets no wait.
    const double interval = settings.fireRate > 0.f ? 1.0 / settings.fireRate : 0.0;
    // Counted from this shot, so no two shots are ever closer than the interval; a rate above
    // the frame rate gives one shot per frame.
    nextShot_ = now + interval;
    // Without a magazine nothing is counted and the gun never reloads. The last shot starts the
    // reload itself, before the handlers run.
    if (settings.magazineSize > 0 && ++used_ >= settings.magazineSize) Reload();

    engine::Ref<Gun> self(this);
    const engine::Transform& m = Muzzle();
    const engine::Vector3 from = m.Position();
    const engine::Vector3 direction = m.Forward().Normalized();
    engine::RaycastHit hit;
    const bool hitSomething =
        FirstHitIgnoring(from, direction, settings.range, &transform().Root(), settings.layerMask, hit);
    const engine::Vector3 to = hitSomething ? hit.point : from + direction * settings.range;
    engine::GameObject& shooter = transform().Root().gameObject();

    Fired.Invoke();
    // A handler may destroy the gun, so it is checked after each event; the result stays true
    // because the shot was fired.
    if (!self) return true;
    Hearing::ReportShot(from, settings.noiseRadius, &shooter);
    if (!self) return true;
    TrailWanted.Invoke(from, to);
    if (!self || !hitSomething) return true;
    HitObject.Invoke(GunHit{hit.collider, &hit.collider->gameObject(), hit.point, hit.normal, direction,
                            hit.distance, settings.damage});
    return true;
}

}  // namespace aikit
