#pragma once
// CharacterHealth: the kit's health component. Health runs from 0 to MaxHealth health points;
// damage is scaled by DamageMultiplier. Reaching 0 is final for this component: it raises Died
// and the per-world AnyCharacterDied once, stops taking damage and lets the object's Motor die
// when there is one (a character without a motor reaches 0 but stays up).
//
// Everything here is local to this peer: a game that carries damage over the network calls
// TakeDamage from its own handler on every copy.

#include "platform/aikit/character/CharacterTypes.h"
#include "platform/engine/core/Component.h"
#include "platform/engine/core/Delegate.h"

namespace aikit {

class CharacterHealth : public engine::Component {
public:
    // Raised whenever any character's health reaches 0 in the current world, once per death.
    static engine::Event<CharacterHealth&>& AnyCharacterDied();

    // Raised once when health reaches 0.
    engine::Event<> Died;
    // Raised with the new health whenever it differs from the last value seen.
    engine::Event<float> HealthChanged;
    // Raised once at start with MaxHealth (health bars take their maximum from it).
    engine::Event<float> OnInitHP;
    // Raised by OnHit after the damage is applied (brains flinch on it).
    engine::Event<const HitInfo&> HitTaken;

    float Health() const { return health_; }
    // Clamped to [0, MaxHealth]; non-finite values are refused. Setting 0 is a death.
    void SetHealth(float health);
    float MaxHealth() const { return maxHealth_; }
    // Refused unless finite and above 0; health is clamped to the new maximum.
    void SetMaxHealth(float maxHealth);
    float DamageMultiplier() const { return damageMultiplier_; }
    // Refused unless finite and 0 or more.
    void SetDamageMultiplier(float multiplier);
    bool IsTakingDamage() const { return takingDamage_; }
    void SetTakingDamage(bool taking) { takingDamage_ = taking; }
    CharacterKind Kind() const { return kind_; }
    void SetKind(CharacterKind kind) { kind_ = kind; }
    // Whether health has reached 0.
    bool IsDead() const { return dead_; }

    // Health - amount x DamageMultiplier, clamped to [0, MaxHealth]. Refuses non-finite and
    // negative amounts; ignored at 0 health or while not taking damage. Returns whether it counted.
    bool TakeDamage(float amount);
    // Health + amount, at most MaxHealth. Refuses non-finite and negative amounts; ignored once
    // dead. Returns whether it counted.
    bool Heal(float amount);
    // A hit computed on this peer: TakeDamage(hit.damage), then HitTaken.
    void OnHit(const HitInfo& hit);

    void Start() override;

private:
    // Stores a clamped value, raises HealthChanged and runs the death when it reached 0.
    void Apply(float health);
    void RunDeath();

    float health_ = 100.f;
    float maxHealth_ = 100.f;
    float damageMultiplier_ = 1.f;
    float lastSeen_ = 100.f;
    bool takingDamage_ = true;
    bool dead_ = false;
    CharacterKind kind_ = CharacterKind::Bot;
};

}  // namespace aikit
