/*
 * Carries noise from whatever made it to the listeners through one shared event. ReportShot
 * publishes a noise, and each enabled Hearing receives it in OnShot, filters it with CanHear and
 * passes it on through its own Heard event.
 */
#include "platform/aikit/character/Hearing.h"

#include <cmath>

#include "platform/aikit/character/LineQueries.h"
#include "platform/engine/core/GameObject.h"
#include "platform/engine/core/Transform.h"
#include "platform/engine/system/WorldLocal.h"

namespace aikit {
namespace {

engine::WorldLocal<engine::Event<const ShotNoise&>> g_shotHeard;

}  // namespace

engine::Event<const ShotNoise&>& Hearing::ShotHeard() {
    return g_shotHeard.Get();
}

void Hearing::ReportShot(const engine::Vector3& position, float radius, engine::GameObject* source) {
    if (!position.IsFinite() || !std::isfinite(radius) || radius <= 0.f) return;
    // The source is stored as its root, so CanHear can ignore noise from the listener's own
    // hierarchy.
    ShotHeard().Invoke(
        ShotNoise{position, radius, source ? &source->transform().Root().gameObject() : nullptr});
}

bool Hearing::CanHear(const ShotNoise& noise) const {
    if (engine::GameObject* source = noise.source.Get()) {
        if (&source->transform().Root() == &transform().Root()) return false;
    }
    // A noise whose source is null or gone is still judged by distance alone.
    return engine::Vector3::Distance(noise.position, transform().Position()) <= noise.radius;
}

void Hearing::OnEnable() {
    ShotHeard().AddUnique(engine::Delegate<const ShotNoise&>::Bind<&Hearing::OnShot>(this));
}

void Hearing::OnDisable() {
    ShotHeard().Remove(engine::Delegate<const ShotNoise&>::Bind<&Hearing::OnShot>(this));
}

void Hearing::OnShot(const ShotNoise& noise) {
    if (CanHear(noise)) Heard.Invoke(noise);
}

}  // namespace aikit
