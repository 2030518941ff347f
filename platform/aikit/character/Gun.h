#pragma once
// Gun: a hitscan weapon. Each shot casts one ray from the muzzle (its position and forward) up to
// settings.range metres; the first collider on it that is not part of the shooter's own
// hierarchy (the gun object's root) is hit. The kit applies no damage itself: HitObject reports
// what was hit and the damage, and the game decides what that means (a player, a bot, a prop) and
// where to send it. TrailWanted asks for a tracer from the muzzle to the hit point (or to the end
// of the range); the game's trail pool draws it. Every shot is also reported to Hearing.
//
// Rate of fire: at most settings.fireRate shots per second of game time. Magazine: after
// settings.magazineSize shots the gun reloads for settings.reloadTime seconds on its own.

#include "platform/aikit/character/CharacterTunables.h"
#include "platform/engine/core/Component.h"
#include "platform/engine/core/Delegate.h"
#include "platform/engine/core/Ref.h"
#include "platform/engine/math/Vector3.h"

namespace engine {
class Collider;
class GameObject;
class Transform;
}  // namespace engine

namespace aikit {

// One ray hit. The pointers are valid during the event only; take a Ref to keep them.
struct GunHit {
    engine::Collider* collider = nullptr;
    engine::GameObject* object = nullptr;  // the collider's object
    engine::Vector3 point;                 // world position on the collider's surface
    engine::Vector3 normal;                // unit surface normal, facing the gun
    engine::Vector3 direction;             // unit direction of the shot
    float distance = 0.f;                  // metres from the muzzle
    float damage = 0.f;                    // health points (settings.damage)
};

class Gun : public engine::Component {
public:
    GunTunables settings;
    // Where shots start and which way they go; this object's transform when null.
    engine::Ref<engine::Transform> muzzle;

    engine::Event<const GunHit&> HitObject;
    // From, to (world positions): one tracer per shot.
    engine::Event<const engine::Vector3&, const engine::Vector3&> TrailWanted;
    // Raised for every shot, hit or not, before its hit is reported.
    engine::Event<> Fired;

    // Fires one shot when the rate of fire and the magazine allow; returns whether it fired.
    bool Fire();
    bool CanFire() const;
    // Shots left in the magazine (the full magazine once a reload has finished); 0 without one.
    int Ammo() const;
    bool IsReloading() const;
    // Starts a reload unless one is running or the magazine is full.
    void Reload();

    engine::Transform& Muzzle() const;
    // Turns the muzzle along `direction` (world); refused when the muzzle is the character's
    // root, which the motor turns.
    void AimAlong(const engine::Vector3& direction);

private:
    // Finishes a reload whose time has come.
    void Refresh();

    int used_ = 0;  // shots since the last reload; the magazine size may change in between
    bool reloading_ = false;
    double reloadEnd_ = 0.0;
    double nextShot_ = 0.0;
};

}  // namespace aikit
