/*
 * Redraws the beam each frame as a wavy line from the muzzle to the held prop, after the frame's
 * updates have run, and switches the line's object off when nothing is held.
 */
#include "game/sandbox/GraviGunBeam.h"

#include <cmath>
#include <vector>

#include "game/combat/Prop.h"
#include "game/sandbox/GraviGun.h"
#include "platform/engine/core/GameObject.h"
#include "platform/engine/core/Time.h"
#include "platform/engine/core/Transform.h"
#include "platform/engine/render/LineRenderer.h"

namespace game {

void GraviGunBeam::LateUpdate() {
    engine::LineRenderer* beam = line.Get();
    if (!beam) return;
    const GraviGun* g = gun.Get();
    const engine::Transform* from = muzzle.Get();
    const Prop* held = g ? g->current_prop.Get() : nullptr;
    // current_prop can be set without a hold, so take is required too.
    const bool on = g && from && g->take && held;
    if (beam->gameObject().ActiveSelf() != on) beam->gameObject().SetActive(on);
    if (!on) return;
    const engine::Vector3 a = from->Position();
    const engine::Vector3 b = held->transform().Position();
    const engine::Vector3 along = b - a;
    engine::Vector3 side = engine::Vector3::Cross(along, engine::Vector3::Up());
    // A vertical beam is parallel to up and the cross product vanishes, so a fixed side is used.
    side = side.Magnitude() > 1e-4f ? side.Normalized() : engine::Vector3::Right();
    const engine::Vector3 up = engine::Vector3::Cross(side, along).Normalized();
    const float t0 = static_cast<float>(engine::Time::GameTime()) * kWaveSpeed;
    std::vector<engine::Vector3> points;
    points.reserve(kPoints);
    for (int i = 0; i < kPoints; ++i) {
        // With 12 points, f runs from 0 at i = 0 to 1 at i = 11, so the line starts at the muzzle
        // and ends at the prop.
        const float f = static_cast<float>(i) / static_cast<float>(kPoints - 1);
        // Pinned at both ends, it wavers most in the middle.
        const float envelope = std::sin(f * 3.14159265f) * kWaveAmplitude;
        points.push_back(a + along * f + side * (std::sin(t0 + f * 9.f) * envelope) +
                         up * (std::cos(t0 * 1.3f + f * 7.f) * envelope));
    }
    beam->SetPositions(std::move(points));
}

}  // namespace game
