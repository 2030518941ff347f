/*
 * Carries what the bot's guns and grenades strike to the victim's health. Gun events subscribed in
 * Start arrive at OnGunHit and OnTrail; grenade events arrive at a BotGrenade, which hands struck
 * objects back to its thrower, so both paths end in ResolveHit. There a victim with a network view
 * is damaged by a remote call on that view, and one without a view directly.
 */
#include "game/bots/BotWeapons.h"

#include <string>

#include "framework/audio/Common.h"
#include "game/bots/BotCalls.h"
#include "game/bots/BotNames.h"
#include "game/combat/PlayerManager.h"
#include "game/common/BotIdentity.h"
#include "platform/aikit/character/CharacterHealth.h"
#include "platform/aikit/character/Grenade.h"
#include "platform/aikit/character/Gun.h"
#include "platform/engine/core/Transform.h"
#include "platform/engine/audio/AudioSource.h"
#include "platform/engine/render/LineRenderer.h"
#include "platform/engine/render/ParticlePresets.h"

namespace game::bots {
namespace {

std::vector<aikit::Gun*> GunsOf(engine::GameObject& root) {
    std::vector<aikit::Gun*> guns;
    root.GetComponentsInChildren(guns, true);
    return guns;
}

}  // namespace

void BotWeapons::Start() {
    // A repeated Start must not add the handlers twice, or each shot would be resolved two times.
    if (subscribed_) return;
    for (aikit::Gun* gun : GunsOf(gameObject())) {
        gun->HitObject += engine::Delegate<const aikit::GunHit&>::Bind<&BotWeapons::OnGunHit>(this);
        gun->TrailWanted +=
            engine::Delegate<const engine::Vector3&, const engine::Vector3&>::Bind<&BotWeapons::OnTrail>(
                this);
    }
    subscribed_ = true;
}

void BotWeapons::OnDestroy() {
    if (!subscribed_) return;
    subscribed_ = false;
    for (aikit::Gun* gun : GunsOf(gameObject())) {
        // The delegate is built from the same method and object as in Start, so that it matches
        // the one to remove.
        gun->HitObject -= engine::Delegate<const aikit::GunHit&>::Bind<&BotWeapons::OnGunHit>(this);
        gun->TrailWanted -=
            engine::Delegate<const engine::Vector3&, const engine::Vector3&>::Bind<&BotWeapons::OnTrail>(
                this);
    }
}

void BotWeapons::OnGunHit(const aikit::GunHit& hit) {
    if (hit.object) ResolveHit(*hit.object, hit.damage);
}

bool BotWeapons::ResolveHit(engine::GameObject& target, float damage) {
    if (!RunsHere(GetComponent<net::NetworkView>())) return false;
    if (target.transform().IsChildOf(transform())) return false;
    // The player is looked for up the parent chain, so a hit on a part of the body counts for the
    // whole character.
    if (PlayerManager* player = target.GetComponentInParent<PlayerManager>()) {
        net::NetworkView* victim = player->GetComponent<net::NetworkView>();
        if (!victim) {
            player->TakeDamage(damage, kBotKiller);
            return true;
        }
        // Both kinds of victim use the same call name, but a player's call carries the killer as a
        // second value and a bot's only the damage.
        SendToAll(*victim, names::kTakeDamage, net::msg::RpcTarget::All, damage, std::string(kBotKiller));
        return true;
    }
    if (aikit::CharacterHealth* health = BotHealthOf(target)) {
        net::NetworkView* victim = health->GetComponent<net::NetworkView>();
        // Without a view the result is whatever the victim's health answers, not a fixed true.
        if (!victim) return health->TakeDamage(damage);
        SendToAll(*victim, names::kTakeDamage, net::msg::RpcTarget::All, damage);
        return true;
    }
    return false;
}

void BotWeapons::OnTrail(const engine::Vector3& from, const engine::Vector3& to) {
    // A throwaway object, drawn without asking who runs the bot. It fades from alpha 0.9 at `from`
    // to 0 at `to`.
    engine::GameObject* o = engine::GameObject::Create("BotTracer");
    auto& line = o->AddComponent<engine::LineRenderer>();
    line.SetPositions({from, to});
    line.startWidth = 0.03f;
    line.endWidth = 0.01f;
    line.startColor = {1.f, 0.45f, 0.3f, 0.9f};
    line.endColor = {1.f, 0.45f, 0.3f, 0.f};
    engine::Destroy(o, kTracerSeconds);
}

void BotGrenade::Start() {
    if (auto* grenade = GetComponent<aikit::Grenade>()) {
        grenade->ObjectReached +=
            engine::Delegate<const aikit::GrenadeHit&>::Bind<&BotGrenade::OnReached>(this);
        grenade->Exploded += engine::Delegate<const engine::Vector3&>::Bind<&BotGrenade::OnExploded>(this);
    }
}

void BotGrenade::OnExploded(const engine::Vector3& at) {
    engine::GameObject* burst = engine::ParticlePresets::Spawn(engine::ParticleEffect::Explosion, at);
    // The source sits on the burst, not on the grenade, so the sound does not depend on how long
    // the grenade lasts.
    if (burst && explosion_sound)
        Korvi::AudioController::PlayClipOn(burst->AddComponent<engine::AudioSource>(), explosion_sound);
}

void BotGrenade::OnReached(const aikit::GrenadeHit& hit) {
    // The thrower may be gone before the blast; its grenade then does no damage through here.
    if (thrower && hit.object) thrower->ResolveHit(*hit.object, hit.damage);
}

}  // namespace game::bots
