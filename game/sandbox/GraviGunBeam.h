#pragma once
// GraviGunBeam: the gravity gun's beam, a wavering glowing line from the gun's muzzle to what it
// holds, drawn while it holds something (on the copy that holds it).

#include "platform/engine/core/Component.h"
#include "platform/engine/core/Ref.h"

namespace engine {
class LineRenderer;
class Transform;
}  // namespace engine

namespace game {

class GraviGun;

class GraviGunBeam : public engine::Component {
public:
    static constexpr int kPoints = 12;
    static constexpr float kWaveAmplitude = 0.06f;  // metres at the middle of the beam
    static constexpr float kWaveSpeed = 9.f;        // radians per second

    engine::Ref<GraviGun> gun;
    engine::Ref<engine::Transform> muzzle;
    engine::Ref<engine::LineRenderer> line;  // on a child, so that the beam can be off alone

    void LateUpdate() override;
};

}  // namespace game
