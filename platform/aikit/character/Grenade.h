#pragma once
// Grenade: thrown with a velocity (through the Rigidbody on its object, which must be dynamic for
// it to fly), it explodes settings.fuseTime seconds after the throw, or at its first contact
// when settings.explodeOnImpact is set. The explosion reports every object with a collider within
// settings.radius metres, nearest first, with the damage at its distance; the kit applies no
// damage itself, the game decides what each object takes.
//
// An object is the collider's rigid body's object when it has one, else the collider's object;
// its distance is from the centre of the blast to the nearest point of its colliders' bounds.
// Damage falls off with distance / radius along this table, linearly between rows:
//
//   distance / radius   0.0   0.2   0.5   1.0
//   share of damage     1.0   1.0   0.5   0.1
//
// so the centre fifth takes the full damage and the edge a tenth of it.

#include <array>

#include "platform/aikit/character/CharacterTunables.h"
#include "platform/engine/core/Component.h"
#include "platform/engine/core/Delegate.h"
#include "platform/engine/core/Ref.h"
#include "platform/engine/math/Vector3.h"

namespace engine {
class Collider;
class GameObject;
struct Collision;
}  // namespace engine

namespace aikit {

// One object the blast reached. The pointers are valid during the event only.
struct GrenadeHit {
    engine::GameObject* object = nullptr;
    engine::Collider* collider = nullptr;  // its collider nearest to the blast
    float distance = 0.f;                  // metres from the blast's centre
    float damage = 0.f;                    // health points at that distance
};

class Grenade : public engine::Component {
public:
    struct FalloffRow {
        float distanceShare;  // distance / radius
        float damageShare;    // damage / settings.damage
    };
    static constexpr std::array<FalloffRow, 4> FalloffTable{
        {{0.f, 1.f}, {0.2f, 1.f}, {0.5f, 0.5f}, {1.f, 0.1f}}};
    // Share of the damage at distance / radius `share`; 0 beyond 1.
    static float Falloff(float share);

    GrenadeTunables settings;

    engine::Event<const GrenadeHit&> ObjectReached;
    // Raised once with the blast's position, before the objects are reported.
    engine::Event<const engine::Vector3&> Exploded;

    // Starts the fuse and sets the body's velocity (metres per second). A second throw is ignored.
    void Throw(const engine::Vector3& velocity);
    // Explodes now (once).
    void Explode();
    bool IsThrown() const { return thrown_; }
    bool HasExploded() const { return exploded_; }

    void Update() override;
    void OnCollisionEnter(const engine::Collision& collision) override;

private:
    bool thrown_ = false;
    bool exploded_ = false;
    double explodeAt_ = 0.0;
};

}  // namespace aikit
