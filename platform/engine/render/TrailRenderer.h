#pragma once
// TrailRenderer: a ribbon behind a moving object (bullet and rocket trails). Each frame, after
// the updates, it records the object's position when it moved far enough; points older than
// `time` seconds of game time drop off. Width and colour run from the head (start) to the tail
// (end).

#include <deque>
#include <memory>

#include "platform/engine/core/Component.h"
#include "platform/engine/math/Color.h"
#include "platform/engine/math/Vector3.h"
#include "platform/engine/render/RenderTypes.h"
#include "platform/engine/render/Texture2D.h"

namespace engine {

struct TrailPoint {
    Vector3 position;   // world space
    double time = 0.0;  // game time it was recorded
};

class TrailRenderer final : public Component {
public:
    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate() override;

    // Seconds a point lives.
    float time = 0.5f;
    // Metres the object must move before another point is recorded.
    float minVertexDistance = 0.1f;
    float startWidth = 0.08f;
    float endWidth = 0.f;
    Color startColor = Color::White();
    Color endColor{1.f, 1.f, 1.f, 0.f};
    // Off: no new points (the trail shrinks away).
    bool emitting = true;
    std::shared_ptr<Texture2D> texture;
    BlendMode blendMode = BlendMode::Transparent;

    // Removes every point (a pooled trail that jumps to a new start).
    void Clear() { points_.clear(); }
    // Oldest first; the head (the object's current position) is not stored.
    const std::deque<TrailPoint>& Points() const { return points_; }
    // Drops expired points and records the position; LateUpdate calls it with the game time.
    void Record(const Vector3& position, double now);

private:
    std::deque<TrailPoint> points_;
};

}  // namespace engine
