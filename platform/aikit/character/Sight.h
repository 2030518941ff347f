#pragma once
// Sight: a character's eyes: a cone of settings.viewAngle degrees around the object's forward,
// settings.range metres deep, from settings.eyeHeight metres above the object's position. A point
// is seen when it is inside the cone and the segment to it crosses nothing but the target's own
// colliders (the character's own colliders never block its view).

#include "platform/aikit/character/CharacterTunables.h"
#include "platform/engine/core/Component.h"
#include "platform/engine/math/Vector3.h"

namespace engine {
class GameObject;
}

namespace aikit {

class Sight : public engine::Component {
public:
    SightTunables settings;

    engine::Vector3 EyePosition() const;
    // Range and cone only.
    bool InViewCone(const engine::Vector3& point) const;
    // Range, cone and occlusion. `target` (may be null) is the object looked for: its colliders
    // and its children's do not hide `point`.
    bool CanSee(const engine::Vector3& point, const engine::GameObject* target) const;
};

}  // namespace aikit
