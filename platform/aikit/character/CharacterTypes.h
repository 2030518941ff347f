#pragma once
// Small value types shared by the kit's character components.

#include <cstdint>

#include "platform/engine/core/Ref.h"
#include "platform/engine/math/Vector3.h"

namespace engine {
class GameObject;
}

namespace aikit {

// Whether a character is one of the kit's bots or anything else (a player, a target dummy).
enum class CharacterKind : std::uint8_t { Bot, Other };

// A hit computed on this peer (a gun ray, a blast) as the character that took it sees it.
struct HitInfo {
    float damage = 0.f;                      // health points before the character's damage multiplier
    engine::Vector3 point;                   // world position of the hit
    engine::Vector3 direction;               // unit direction the hit travelled in; zero when unknown
    engine::Ref<engine::GameObject> source;  // the shooter's object (its root); may read null
};

}  // namespace aikit
