/*
 * Records where a moving object has been, as a queue of timed points. Enabling lists the trail in
 * the world's registry for drawing.
 */
#include "platform/engine/render/TrailRenderer.h"

#include "platform/engine/core/Time.h"
#include "platform/engine/core/Transform.h"
#include "platform/engine/render/RenderRegistry.h"

namespace engine {

void TrailRenderer::OnEnable() {
    RenderRegistry::Current().trails.Add(this);
}

void TrailRenderer::OnDisable() {
    if (RenderRegistry* registry = RenderRegistry::Find()) registry->trails.Remove(this);
}

void TrailRenderer::LateUpdate() {
    Record(transform().Position(), Time::GameTime());
}

void TrailRenderer::Record(const Vector3& position, double now) {
    const double life = Mathf::Max(time, 0.f);
    // Points are added in time order, so the scan stops at the first live one. It runs before the
    // emitting check so that a stopped trail still shrinks.
    while (!points_.empty() && now - points_.front().time > life)
        points_.pop_front();
    if (!emitting) return;
    const float step = Mathf::Max(minVertexDistance, 0.f);
    if (points_.empty() || (position - points_.back().position).SqrMagnitude() >= step * step)
        points_.push_back({position, now});
}

}  // namespace engine
