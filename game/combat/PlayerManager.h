#pragma once
// PlayerManager: the character's life. It holds the health, applies damage on the owning peer
// only, runs the death sequence once on every copy (the owner locally, the others when the
// owner's "Death" arrives), announces the kill to the score manager, and carries the removal
// action bound to the "Remove" button.
//
// Damage from the network is checked before it counts: finite, above 0 and at most the damage
// cap (setting kDamageCapKey, default kDefaultDamageCap); the killer is the sender's nickname,
// never a name the sender claims, except kBotKiller from a peer that runs a bot (a bot's shot). "Death"
// counts only when it comes from the view's owner and only on the copies that peer does not own.

#include <cstdint>
#include <string>

#include "game/player/CharacterParts.h"
#include "platform/engine/core/Component.h"
#include "platform/engine/core/Delegate.h"
#include "platform/engine/core/Ref.h"

namespace engine {
class Animator;
class GameObject;
class Rigidbody;
class Transform;
}  // namespace engine
namespace net {
struct RpcInfo;
}

namespace game {

class WeaponManager;

class PlayerManager : public engine::Component, public CharacterLife {
public:
    // The killer name of local explosions (rockets, props); the nickname rules refuse it.
    static constexpr const char* kExplosionKiller = "Explosion";
    // Settings key of the largest damage one hit may do, and its default.
    static constexpr const char* kDamageCapKey = "MaxHitDamage";
    static constexpr float kDefaultDamageCap = 1000.f;
    // Starting health and the ceiling of healing.
    static constexpr float kMaxHp = 100.f;
    // Length of the removal ray, metres.
    static constexpr float kRemoveDistance = 10.f;

    // Raised on the owning peer when its character dies of damage, with the killer's and the
    // victim's nicknames; the score manager announces the kill to every peer. Per world.
    static engine::Event<const std::string&, const std::string&>& OnLocalKilled();

    // The character's master-role hand-over component (match folder); it sets this itself.
    engine::Ref<engine::Component> _playerConnected;
    // Raised once per copy by the death sequence.
    engine::Event<> OnDead;
    // Raised with the new health after a change (owner only for damage; any caller for healing).
    engine::Event<float> OnChangeHP;
    // Raised once at creation with the starting health.
    engine::Event<float> OnInitHP;
    float current_hp = kMaxHp;
    engine::Ref<engine::GameObject> camera;      // the camera rig
    engine::Ref<engine::Transform> look_camera;  // origin and direction of the removal ray
    std::string death_audio;                     // sound resource played on death; empty: none
    engine::Ref<engine::GameObject> nick_name;   // floating name label with a Text child
    engine::Ref<engine::Rigidbody> rig;
    engine::Ref<engine::Animator> animator;
    engine::Ref<engine::Component> game_manager;  // the match manager, taken at creation
    bool death = false;                           // owner only
    engine::Ref<WeaponManager> weapon_manager;
    int _deadCount = 0;  // death sequences run on this copy
    // Layer masks of the removal rays; default every layer but "ignore raycast" (2).
    std::uint32_t propLayer = ~(1u << 2);
    std::uint32_t build_prefabsLayer = ~(1u << 2);

    // Whether this copy ran the death sequence (every copy; `death` is the owner's flag).
    bool IsDead() const override { return _deadCount > 0; }
    engine::Event<>& DeathEvent() override { return OnDead; }
    // Whether the local peer owns this character (true outside a room).
    bool IsOwner() const;

    // Local entry (rockets, props, tests): `damage` health points from `fromPlayerId` (a nickname
    // or kExplosionKiller). Non-finite or non-positive damage is ignored; more than the cap counts
    // as the cap.
    void TakeDamage(float damage, const std::string& fromPlayerId);
    // The "TakeDamage" remote handler. The killer is the sender's nickname; `claimedName` counts
    // only when it is kBotKiller and the sender runs a bot. Refused when the amount is not finite, not above
    // 0 or above the cap.
    void RpcTakeDamage(float damage, std::string claimedName, const net::RpcInfo& info);
    // The "Death" remote handler: accepted from the view's owner on copies it does not own.
    void RpcDeath(const net::RpcInfo& info);
    // Health + count, clamped to 0..100; raises OnChangeHP and refreshes the HUD text. Ignored
    // while dead and for non-finite counts.
    void AddHp(float count);
    // The "Remove" action, owner only: the prop on the removal ray (its own colliders skipped),
    // unless a gravity gun holds it. Build pieces join once the build system exists.
    void RemoveObject();
    // Runs the death sequence on this copy without the network part (kept for the controller's
    // tests and local play).
    void Die();

    // The largest accepted hit, from the settings store.
    static float DamageCap();
    // Health as the HUD shows it: truncated toward zero, saturated to the int range.
    static std::string HpText(float hp);

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDisable() override;

private:
    void ApplyDamage(float damage, const std::string& killer);
    void Death();
    void ShowHp() const;
    std::string OwnerNickname() const;
};

}  // namespace game
