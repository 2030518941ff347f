/*
 * Keeps a polyline's points and lists the component in the render registry while it is enabled.
 * Points are stored as given; conversion to world space waits until WorldPositions is called.
 */
#include "platform/engine/render/LineRenderer.h"

#include "platform/engine/core/GameObject.h"
#include "platform/engine/core/Transform.h"
#include "platform/engine/render/RenderRegistry.h"
#include "platform/engine/system/Log.h"

namespace engine {

void LineRenderer::OnEnable() {
    RenderRegistry::Current().lines.Add(this);
}

void LineRenderer::OnDisable() {
    if (RenderRegistry* registry = RenderRegistry::Find()) registry->lines.Remove(this);
}

void LineRenderer::SetPositionCount(int count) {
    // A negative count becomes 0; cast directly to size_t it would turn into a huge size.
    positions_.resize(static_cast<std::size_t>(Mathf::Max(count, 0)));
}

void LineRenderer::SetPosition(int index, const Vector3& position) {
    if (index < 0 || index >= PositionCount()) {
        Log::Error("LineRenderer '" + gameObject().Name() + "': position " + std::to_string(index) +
                   " out of range (" + std::to_string(PositionCount()) + " points)");
        return;
    }
    positions_[static_cast<std::size_t>(index)] = position;
}

std::vector<Vector3> LineRenderer::WorldPositions() const {
    // World-space points are returned as a copy, untouched by the object's transform.
    if (useWorldSpace) return positions_;
    std::vector<Vector3> out;
    out.reserve(positions_.size());
    const Transform& t = transform();
    for (const Vector3& p : positions_)
        out.push_back(t.TransformPoint(p));
    return out;
}

}  // namespace engine
