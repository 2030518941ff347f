#pragma once
// What an explosion reaches, shared by rockets and exploding props: every character and every
// prop with a collider inside the radius, each once however many of its colliders are in range,
// and the hit a character takes (damage on its owner's copy, a push away and up).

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

// Collected before anything is hit: damage and chain reactions change the scene. Colliders of
// `source` and its children are left out.
BlastReach FindInBlast(const engine::Vector3& centre, float radius, const engine::GameObject& source);

// `damage` (nothing when <= 0) credited to `killer`, then an impulse of `impulse` N*s along
// (away * awayWeight + up). Only the owner's copy is dynamic, so only it moves.
void HitCharacter(PlayerManager& character, const engine::Vector3& centre, float damage,
                  const std::string& killer, float impulse, float awayWeight);

}  // namespace game
