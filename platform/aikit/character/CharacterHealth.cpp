/*
 * Routes each health change through Apply, which clamps and stores the value, raises HealthChanged
 * and hands over to RunDeath the first time zero is reached. Event handlers run in the middle of
 * these methods and may destroy the component, so a Ref to itself is tested before members are
 * touched again.
 */
#include "platform/aikit/character/CharacterHealth.h"

#include <cmath>
#include <string>

#include "platform/aikit/character/Motor.h"
#include "platform/engine/core/GameObject.h"
#include "platform/engine/system/Log.h"
#include "platform/engine/system/WorldLocal.h"

namespace aikit {
namespace {

engine::WorldLocal<engine::Event<CharacterHealth&>> g_anyDied;

// Returns true when the value must be rejected, and logs it. Zero passes, so a caller that cannot
// accept zero tests for it separately.
bool Refused(const char* what, float value, const engine::Component& c) {
    if (std::isfinite(value) && value >= 0.f) return false;
    engine::Log::Warning(std::string("CharacterHealth: ") + what + " of '" + c.gameObject().Name() +
                         "' refused: " + std::to_string(value));
    return true;
}

}  // namespace

engine::Event<CharacterHealth&>& CharacterHealth::AnyCharacterDied() {
    return g_anyDied.Get();
}

// Refused is called here just for its log line: a negative finite value is not rejected but
// clamped to 0, which is a death.
void CharacterHealth::SetHealth(float health) {
    if (!std::isfinite(health)) {
        Refused("health", health, *this);
        return;
    }
    Apply(health);
}

void CharacterHealth::SetMaxHealth(float maxHealth) {
    if (Refused("maximum health", maxHealth, *this) || maxHealth == 0.f) return;
    maxHealth_ = maxHealth;
    // With health 80, a new maximum of 60 brings health to 60 and raises HealthChanged; raising
    // the maximum leaves health as it is.
    if (health_ > maxHealth_) Apply(maxHealth_);
}

void CharacterHealth::SetDamageMultiplier(float multiplier) {
    if (Refused("damage multiplier", multiplier, *this)) return;
    damageMultiplier_ = multiplier;
}

bool CharacterHealth::TakeDamage(float amount) {
    if (Refused("damage", amount, *this)) return false;
    if (health_ <= 0.f || !takingDamage_) return false;
    // With health 100, an amount of 30 and a multiplier of 1.5, 45 is taken and 55 is left.
    Apply(health_ - amount * damageMultiplier_);
    return true;
}

bool CharacterHealth::Heal(float amount) {
    if (Refused("healing", amount, *this) || dead_) return false;
    Apply(health_ + amount);
    return true;
}

void CharacterHealth::OnHit(const HitInfo& hit) {
    engine::Ref<CharacterHealth> self(this);
    TakeDamage(hit.damage);
    // Raised even when TakeDamage ignored the hit.
    if (self) HitTaken.Invoke(hit);
}

void CharacterHealth::Start() {
    OnInitHP.Invoke(maxHealth_);
}

void CharacterHealth::Apply(float health) {
    // NaN cannot get here; a huge multiplier can make -inf, which the clamp takes to 0.
    health_ = health < 0.f ? 0.f : (health > maxHealth_ ? maxHealth_ : health);
    engine::Ref<CharacterHealth> self(this);
    if (health_ != lastSeen_) {
        lastSeen_ = health_;
        HealthChanged.Invoke(health_);
        if (!self) return;
    }
    // Health is read again after the handlers, so one that heals inside HealthChanged averts the
    // death.
    if (health_ <= 0.f && !dead_) RunDeath();
}

void CharacterHealth::RunDeath() {
    // Set before any handler runs, so that setting health to 0 from one of them cannot start a
    // second death.
    dead_ = true;
    engine::Ref<CharacterHealth> self(this);
    if (Motor* motor = GetComponent<Motor>()) {
        takingDamage_ = false;
        motor->Die();
        if (!self) return;
    }
    Died.Invoke();
    if (!self) return;
    AnyCharacterDied().Invoke(*this);
}

}  // namespace aikit
