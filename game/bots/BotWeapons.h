#pragma once
// BotWeapons: what the bot's guns and grenades hit, on the bot's root. Every copy fires (the fire
// input reaches all of them) and draws its tracers, but only the copy that runs the bot (its
// controller) resolves hits, so one shot does its damage once:
//   - a player's character: "TakeDamage"(damage, kBotKiller) to all on the player's view, which
//     the player's owner applies and credits to nobody;
//   - another bot: "TakeDamage"(damage) to all on that bot's view;
//   - anything else: nothing.
// A grenade carries a BotGrenade that points back at its thrower and resolves through it.

#include <memory>

#include "platform/engine/core/Component.h"
#include "platform/engine/core/Ref.h"
#include "platform/engine/math/Vector3.h"

namespace aikit {
class Grenade;
struct GrenadeHit;
struct GunHit;
}  // namespace aikit
namespace engine {
class AudioClip;
class GameObject;
}  // namespace engine

namespace game::bots {

class BotWeapons : public engine::Component {
public:
    // Seconds a tracer stays visible.
    static constexpr float kTracerSeconds = 0.05f;

    // Resolves damage `damage` done by this bot to the object `target` belongs to; ignored on
    // copies that do not run the bot and for the bot's own body. Returns whether a call went out.
    bool ResolveHit(engine::GameObject& target, float damage);

    void Start() override;
    void OnDestroy() override;

private:
    void OnGunHit(const aikit::GunHit& hit);
    void OnTrail(const engine::Vector3& from, const engine::Vector3& to);
    bool subscribed_ = false;
};

// On a grenade a bot throws: its blast's objects go to the thrower's BotWeapons, and its burst is
// seen and heard where it explodes.
class BotGrenade : public engine::Component {
public:
    engine::Ref<BotWeapons> thrower;
    std::shared_ptr<engine::AudioClip> explosion_sound;

    void Start() override;

private:
    void OnReached(const aikit::GrenadeHit& hit);
    void OnExploded(const engine::Vector3& at);
};

}  // namespace game::bots
