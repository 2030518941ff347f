#pragma once
// Hearing: a character's ears. Shots and explosions are reported to the current world with
// ReportShot (a position and the radius, in metres, within which they are heard); every enabled
// Hearing within that radius of the sound raises Heard, except for sounds its own character made.

#include "platform/engine/core/Component.h"
#include "platform/engine/core/Delegate.h"
#include "platform/engine/core/Ref.h"
#include "platform/engine/math/Vector3.h"

namespace engine {
class GameObject;
}

namespace aikit {

struct ShotNoise {
    engine::Vector3 position;                // world position of the sound
    float radius = 0.f;                      // metres within which it is heard
    engine::Ref<engine::GameObject> source;  // the object that made it (its root); may read null
};

class Hearing : public engine::Component {
public:
    // "Shot heard at position": raised for every reported sound in the current world.
    static engine::Event<const ShotNoise&>& ShotHeard();
    // Reports a sound; `source` may be null. Non-finite positions and radii <= 0 are ignored.
    static void ReportShot(const engine::Vector3& position, float radius, engine::GameObject* source);

    // Raised for each sound this character hears.
    engine::Event<const ShotNoise&> Heard;

    // Whether a sound at `noise` reaches these ears (distance to the object's position).
    bool CanHear(const ShotNoise& noise) const;

    void OnEnable() override;
    void OnDisable() override;

private:
    void OnShot(const ShotNoise& noise);
};

}  // namespace aikit
