#pragma once
// Prop: a physics prop players spawn, shoot, grab and throw (tag "Prop", room-owned, on a network
// view that observes it). Only the owner acts on damage, forces and removal; every peer runs the
// explosion effect and its damage locally, and PlayerManager::TakeDamage keeps one hit per
// character. Exploding props ("Explode") can set each other off in a chain; each explodes once,
// on its owner, who tells the others with "PropExplode" and destroys it over the network.
//
// An explosion damages the characters in range (full damage within kFullDamageDistance, else
// damage / distance) without pushing them, pushes the props around it and, with chain_reaction,
// sets off the exploding ones. Remote copies stay kinematic: the owner's stream places them.
//
// Stream: the owner writes local_take, then is_kinematic; remote copies read them into take and
// is_kinematic.

#include <memory>
#include <string>

#include "platform/engine/core/Component.h"
#include "platform/engine/core/Delegate.h"
#include "platform/engine/core/Ref.h"
#include "platform/engine/math/Vector3.h"
#include "platform/engine/render/ParticlePresets.h"
#include "platform/engine/routine/Routine.h"
#include "platform/net/view/NetworkObserved.h"

namespace engine {
class AudioClip;
class Rigidbody;
class FixedJoint;
}  // namespace engine
namespace net {
struct Player;
struct RpcInfo;
}  // namespace net

namespace game {

enum class PropType { Default = 0, Explode = 1 };

struct ExplodeSetup {
    bool chain_reaction = false;  // sets off nearby exploding props
    bool explode = false;         // has exploded; never resets
    float damage = 0.f;           // at the centre
    float radius = 0.f;           // metres
    float repulsion_force_player = 0.f;
    engine::ParticleEffect explosion_particle = engine::ParticleEffect::Explosion;
};

class Prop : public engine::Component, public net::INetworkObserved {
public:
    // Metres within which a character takes the full damage.
    static constexpr float kFullDamageDistance = 1.f;
    // Force of the push an explosion gives the props around it.
    static constexpr float kPropPushForce = 5000.f;
    // Seconds from PropExplode to the explosion, and from there to the removal.
    static constexpr float kExplodeDelay = 0.5f;
    static constexpr float kDefaultDelay = 0.1f;
    static constexpr float kRemoveAfter = 0.1f;
    // Metres below the centre the push seems to come from (lifts what it pushes).
    static constexpr float kPushLift = 1.f;

    PropType prop_type = PropType::Default;
    bool take = false;        // held by another peer's gravity gun
    bool local_take = false;  // held by the local gravity gun
    bool is_kinematic = false;
    ExplodeSetup explode_setup;
    engine::Ref<engine::Rigidbody> _rigidbody;
    std::string from_player_id = "Explosion";
    std::shared_ptr<engine::AudioClip> explosion_sound;  // may be null
    engine::Ref<engine::FixedJoint> joint;

    // Not held by another peer.
    bool CanGet() const { return !take; }
    void SetKinematic(bool kinematic);
    // An explosion push from `position` (falls off to nothing at `radius`); owner only.
    void AddForce(float force, engine::Vector3 position, float radius);
    // Asks for network ownership when the local player does not own the prop.
    void ChangeOwner();
    // "TakeDamageProp": on the owner, the first call starts the explosion here and on the others.
    void TakeDamageProp();
    // "PropExplode": the explosion after its delay; the owner then destroys the prop.
    void PropExplode();
    // "Remove": the owner destroys the prop over the network.
    void Remove();

    // Damage a character at `distance` metres takes; 0 outside the radius.
    float DamageAt(float distance) const;
    // Remote-call entry points: "PropExplode" counts only from the peer that controls the prop's
    // view; "Remove" from anyone, and is refused while the prop is held.
    void RpcPropExplode(const net::RpcInfo& info);
    void RpcRemove(const net::RpcInfo& info);

    // Raised on the current world's peer each time a prop runs its explosion (effects, tests).
    static engine::Event<Prop&>& OnAnyExplosion();

    // How many times this copy ran its explosion (0 or 1).
    int ExplosionCount() const { return explosions_; }
    // Whether the local player owns the prop (true outside a room).
    bool IsOwner() const;
    // The explosion itself (effect, damage, pushes, chain); every peer runs it.
    void RunExplosion();

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    void OnNetworkWrite(net::StreamWriter& stream) override;
    void OnNetworkRead(net::StreamReader& stream, const net::StreamInfo& info) override;

private:
    void OnPlayerLeft(const net::Player& player);
    engine::Routine ExplodeAfter(float delay);
    void DestroyOverNetwork();
    int explosions_ = 0;
};

}  // namespace game
