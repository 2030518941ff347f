/*
 * Turns damage into one delayed explosion per copy of a prop and keeps its physics body matched to
 * ownership. A hit reaches TakeDamageProp on the owner, which starts the countdown locally and
 * then by remote call on the other peers; the countdown ends in RunExplosion, and the owner
 * removes the object shortly after. The explode flag is set before the countdown starts, so
 * repeated hits or calls change nothing. The held and frozen flags travel separately, through the
 * network stream.
 */
#include "game/combat/Prop.h"

#include <algorithm>
#include <vector>

#include "framework/audio/Common.h"
#include "game/combat/Blast.h"
#include "game/combat/PlayerManager.h"
#include "platform/engine/audio/AudioSource.h"
#include "platform/engine/core/GameObject.h"
#include "platform/engine/core/Transform.h"
#include "platform/engine/physics/Collider.h"
#include "platform/engine/physics/Physics.h"
#include "platform/engine/physics/Rigidbody.h"
#include "platform/engine/system/WorldLocal.h"
#include "platform/net/view/NetworkClient.h"
#include "platform/net/view/NetworkView.h"

namespace game {
namespace {

struct PropEvents {
    engine::Event<Prop&> exploded;
};
engine::WorldLocal<PropEvents> g_events;

}  // namespace

engine::Event<Prop&>& Prop::OnAnyExplosion() {
    return g_events.Get().exploded;
}

// With damage 200 and radius 5, a character at 0.5 m takes 200, at 4 m 50 and at 6 m nothing. The
// negated comparison also sends a NaN distance to 0.
float Prop::DamageAt(float distance) const {
    if (!(distance <= explode_setup.radius)) return 0.f;
    if (distance <= kFullDamageDistance) return explode_setup.damage;
    return explode_setup.damage / distance;
}

// A prop without a network view counts as owned, so every owner-only path still runs for it.
bool Prop::IsOwner() const {
    const net::NetworkView* view = gameObject().GetComponent<net::NetworkView>();
    return !view || view->IsMine();
}

void Prop::Awake() {
    if (!_rigidbody) _rigidbody = gameObject().GetComponent<engine::Rigidbody>();
}

// The delegate is bound to this object, so OnDisable must remove the same binding.
void Prop::OnEnable() {
    net::NetworkClient::Current().playerLeft.AddUnique(
        engine::Delegate<const net::Player&>::Bind<&Prop::OnPlayerLeft>(this));
}

void Prop::OnDisable() {
    net::NetworkClient::Current().playerLeft.Remove(
        engine::Delegate<const net::Player&>::Bind<&Prop::OnPlayerLeft>(this));
}

void Prop::OnPlayerLeft(const net::Player&) {
    // The peer holding it is gone (or someone else left; the next stream tick sets it again).
    if (take && !local_take && IsOwner()) take = false;
}

void Prop::Update() {
    // While the local gravity gun holds the prop, the body's kinematic state is left alone here.
    if (local_take) return;
    engine::Rigidbody* body = _rigidbody.Get();
    if (!body) return;
    if (IsOwner()) {
        // This frees a body that was frozen as a remote copy once ownership arrives: is_kinematic
        // is false but the body is still kinematic. A deliberate freeze has is_kinematic set and
        // stays.
        if (!is_kinematic && body->IsKinematic()) body->SetIsKinematic(false);
    } else if (!body->IsKinematic()) {
        // The owner's stream places remote copies; simulating them as well would fight it.
        body->SetIsKinematic(true);
    }
}

// Body and flag change together. If only the body were frozen, the owner's next Update would
// release it, and the stream would send the old flag.
void Prop::SetKinematic(bool kinematic) {
    if (engine::Rigidbody* body = _rigidbody.Get()) body->SetIsKinematic(kinematic);
    is_kinematic = kinematic;
}

void Prop::AddForce(float force, engine::Vector3 position, float radius) {
    if (!IsOwner()) return;
    engine::Rigidbody* body = _rigidbody.Get();
    if (!body || body->IsKinematic()) return;
    body->WakeUp();
    body->AddExplosionForce(force, position, radius, kPushLift);
}

void Prop::ChangeOwner() {
    net::NetworkView* view = gameObject().GetComponent<net::NetworkView>();
    if (view && !view->IsMine()) view->RequestOwnership();
}

// The local countdown starts first and sets the explode flag, so a second hit during the delay
// returns early and sends no second call.
void Prop::TakeDamageProp() {
    if (!IsOwner() || explode_setup.explode) return;
    PropExplode();
    if (net::NetworkView* view = gameObject().GetComponent<net::NetworkView>())
        view->Rpc("PropExplode", net::msg::RpcTarget::Others);
}

void Prop::PropExplode() {
    if (explode_setup.explode) return;
    explode_setup.explode = true;
    StartRoutine(ExplodeAfter(prop_type == PropType::Explode ? kExplodeDelay : kDefaultDelay));
}

void Prop::RpcPropExplode(const net::RpcInfo& info) {
    const net::NetworkView* view = gameObject().GetComponent<net::NetworkView>();
    // Without a view the sender can't be matched to a controller, so the call is dropped.
    if (!view || info.sender != view->Controller()) return;
    PropExplode();
}

void Prop::Remove() {
    if (IsOwner()) DestroyOverNetwork();
}

void Prop::RpcRemove(const net::RpcInfo&) {
    // The held check applies to remote requests only; a direct call to Remove skips it.
    if (local_take || take) return;
    Remove();
}

engine::Routine Prop::ExplodeAfter(float delay) {
    co_yield engine::Wait::Seconds(delay);
    RunExplosion();
    if (!IsOwner()) co_return;
    co_yield engine::Wait::Seconds(kRemoveAfter);
    DestroyOverNetwork();
}

void Prop::DestroyOverNetwork() {
    net::NetworkClient& client = net::NetworkClient::Current();
    if (client.InRoom()) {
        client.Destroy(&gameObject());
    } else {
        engine::Destroy(&gameObject());
    }
}

void Prop::RunExplosion() {
    ++explosions_;
    // A listener may destroy this prop during the event, so the reference is tested before any
    // member is used again.
    engine::Ref<Prop> alive = this;
    OnAnyExplosion().Invoke(*this);
    if (!alive) return;
    const engine::Vector3 centre = transform().Position();
    engine::GameObject* effect = engine::ParticlePresets::Spawn(explode_setup.explosion_particle, centre);
    // The sound plays on the effect object because the prop itself is removed about 0.1 s later.
    if (effect && explosion_sound)
        Korvi::AudioController::PlayClipOn(effect->AddComponent<engine::AudioSource>(), explosion_sound);

    ApplyBlast({.centre = centre,
                .radius = explode_setup.radius,
                .killer = from_player_id,
                .damageAt = [this](float distance) { return DamageAt(distance); },
                .propForce = kPropPushForce,
                .setOffExplodingProps = explode_setup.chain_reaction},
               transform().Root().gameObject());
}

// Two booleans in fixed order; OnNetworkRead must take them in the same order.
void Prop::OnNetworkWrite(net::StreamWriter& stream) {
    stream.SendNext(net::Value(local_take));
    stream.SendNext(net::Value(is_kinematic));
}

void Prop::OnNetworkRead(net::StreamReader& stream, const net::StreamInfo&) {
    net::Value value;
    // The sender's local_take becomes take here, which makes CanGet refuse the prop on this peer.
    // A value that is not a boolean leaves the field unchanged.
    if (stream.ReceiveNext(value))
        if (const bool* held = value.TryGet<bool>()) take = *held;
    if (stream.ReceiveNext(value))
        if (const bool* frozen = value.TryGet<bool>()) is_kinematic = *frozen;
}

}  // namespace game
