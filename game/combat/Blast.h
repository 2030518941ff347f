#pragma once
// One explosion, shared by rockets and exploding props: what it reaches (every character and every
// prop with a collider inside the radius, each once however many of its colliders are in range)
// and what it does to each, as its BlastSetup says.

#include <functional>
#include <string>
#include <vector>

#include "platform/engine/core/Ref.h"
#include "platform/engine/math/Vector3.h"

namespace engine {
class GameObject;
}

namespace game {

class PlayerManager;
class Prop;

struct BlastReach {
    std::vector<engine::Ref<PlayerManager>> characters;
    std::vector<engine::Ref<Prop>> props;
};

struct BlastSetup {
    engine::Vector3 centre;
    float radius = 0.f;
    // Nickname credited with the damage.
    std::string killer;
    // Damage of a character at a distance (metres) from the centre; nothing when <= 0.
    std::function<float(float)> damageAt;
    // Knock-back of a damaged character (N*s) along (away * awayWeight + up); 0: none.
    float impulse = 0.f;
    float awayWeight = 0.f;
    // Push of the props in range (Prop::AddForce); 0: none.
    float propForce = 0.f;
    // Sets off the unexploded exploding props in range (on their owners).
    bool setOffExplodingProps = false;
};

// Collected before anything is hit: damage and chain reactions change the scene. Colliders of
// `source` and its children are left out.
BlastReach FindInBlast(const engine::Vector3& centre, float radius, const engine::GameObject& source);

// Runs `blast` from `source` (left out of its own reach).
void ApplyBlast(const BlastSetup& blast, const engine::GameObject& source);

}  // namespace game
