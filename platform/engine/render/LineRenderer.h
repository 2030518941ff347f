#pragma once
// LineRenderer: a polyline drawn as a flat ribbon that turns to face the camera, with a width and
// colour that run from the start to the end (laser sights, bullet trails drawn by code).

#include <memory>
#include <vector>

#include "platform/engine/core/Component.h"
#include "platform/engine/math/Color.h"
#include "platform/engine/math/Vector3.h"
#include "platform/engine/render/RenderTypes.h"
#include "platform/engine/render/Texture2D.h"

namespace engine {

class LineRenderer final : public Component {
public:
    void OnEnable() override;
    void OnDisable() override;

    // Points in world space, or in the object's space when useWorldSpace is off.
    const std::vector<Vector3>& Positions() const { return positions_; }
    void SetPositions(std::vector<Vector3> positions) { positions_ = std::move(positions); }
    int PositionCount() const { return static_cast<int>(positions_.size()); }
    // Grows with points at the origin or shrinks.
    void SetPositionCount(int count);
    // Ignored (error line) out of range.
    void SetPosition(int index, const Vector3& position);

    bool useWorldSpace = true;
    // Joins the last point back to the first.
    bool loop = false;
    float startWidth = 0.1f;  // metres
    float endWidth = 0.1f;
    Color startColor = Color::White();
    Color endColor = Color::White();
    std::shared_ptr<Texture2D> texture;  // null: plain colour
    BlendMode blendMode = BlendMode::Transparent;

    // The points in world space (what is drawn).
    std::vector<Vector3> WorldPositions() const;

private:
    std::vector<Vector3> positions_;
};

}  // namespace engine
