#pragma once
// BotHealth: the network side of a bot's health, next to the kit's CharacterHealth on the bot's
// root. Damage arrives on every copy as "TakeDamage"(amount) and is applied there through the kit;
// the kit's death (health 0) lets the motor die, marks the actor dead and raises the per-world
// death event the spawner counts. One second (real time) after this copy saw the death it sends
// "DestroyEnemy" to all, buffered, unless the bot is gone first. "DestroyEnemy" raises Died on
// every copy (the body stops colliding), hands the bot to the master client, and the master client
// destroys it, once.
//
// Checks: "TakeDamage" refuses non-finite and negative amounts and amounts above the damage cap
// (PlayerManager::DamageCap); "DestroyEnemy" counts only when this copy is dead (at 0 health, or
// its actor marked dead by a trusted "SetAlive", for a copy that joined after the damage) or the
// master client sent it.
//
// A peer that joins later makes its copy at full health and never sees the hits before it came.
// So the bot's controller sends "SyncHealth"(health) to all, buffered, after each hit that counted
// on its copy, and the joiner's copy starts from the last one. A copy takes the value only when it
// is lower than its own: every copy in the room got the hit before the controller's answer to it
// (both pass the server, in order for each receiver), so for them it changes nothing. Accepted
// only from the bot's controller or the master client.

#include "platform/aikit/character/CharacterHealth.h"
#include "platform/engine/core/Component.h"
#include "platform/engine/core/Delegate.h"
#include "platform/engine/core/Ref.h"
#include "platform/engine/routine/Routine.h"

namespace net {
struct RpcInfo;
}

namespace game {

class HPCanvas;

namespace bots {

class BotHealth : public engine::Component {
public:
    // Real seconds between the death seen here and this copy's "DestroyEnemy".
    static constexpr double kDestroyDelay = 1.0;

    // The kit's health of this bot; taken from the object when not set.
    engine::Ref<aikit::CharacterHealth> _health;
    // The bot's floating health bar (its fill follows this copy's health); optional.
    engine::Ref<HPCanvas> _hpCanvas;
    // Raised once on this copy when the bot's removal begins ("DestroyEnemy" accepted).
    engine::Event<> Died;

    aikit::CharacterHealth* Health() const { return _health.Get(); }
    // Whether the removal has begun on this copy.
    bool IsRemoving() const { return removing_; }

    // Applies a hit computed on this peer to this copy (what every copy does on "TakeDamage").
    // Returns whether it counted.
    bool ApplyDamage(float amount);

    // ----- remote calls -----
    void RpcTakeDamage(float amount, const net::RpcInfo& info);
    void RpcDestroyEnemy(const net::RpcInfo& info);
    void RpcSyncHealth(float health, const net::RpcInfo& info);

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Start() override;

private:
    void OnKitDied();
    void OnHealthChanged(float health);
    engine::Routine SendDestroyLater();

    bool subscribed_ = false;
    bool destroySent_ = false;
    bool removing_ = false;
    bool destroyed_ = false;  // this peer destroyed it (or asked the room to)
};

}  // namespace bots
}  // namespace game
