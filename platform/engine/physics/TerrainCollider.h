#pragma once
// TerrainCollider: a heightfield. The grid starts at the object's origin and spans SizeX metres
// along its +x axis and SizeZ metres along +z; heights are metres above the origin. Static, or
// the only collider of a kinematic body; anywhere else it has no shape (with a warning line).
// Rays hit it from above only.

#include <memory>
#include <vector>

#include "platform/engine/physics/Collider.h"

namespace engine {

class TerrainCollider final : public Collider {
public:
    // samplesX * samplesZ heights, row after row along +z: heights[z * samplesX + x]. Needs at
    // least 2 samples each way, finite heights and positive sizes; otherwise refused with an
    // error line (the collider keeps its previous data).
    bool SetHeights(int samplesX, int samplesZ, std::vector<float> heights, float sizeX, float sizeZ);

    int SamplesX() const { return samplesX_; }
    int SamplesZ() const { return samplesZ_; }
    float SizeX() const { return sizeX_; }
    float SizeZ() const { return sizeZ_; }
    // Height of the surface (bilinear between samples, local metres) at a local (x, z); clamped
    // to the grid. 0 without data.
    float SampleHeight(float localX, float localZ) const;

private:
    void BuildShape(const Vector3& scale, bool convexOnly, detail::ShapeBuild& out) const override;

    int samplesX_ = 0;
    int samplesZ_ = 0;
    float sizeX_ = 0.f;
    float sizeZ_ = 0.f;
    // Shared with the built shape, which reads it in place.
    std::shared_ptr<const std::vector<float>> heights_;
};

}  // namespace engine
