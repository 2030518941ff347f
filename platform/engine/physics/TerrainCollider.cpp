/*
 * Stores a grid of heights, answers height queries from it and hands the same array to a Bullet
 * heightfield. SetHeights swaps in a whole new grid after its checks; SampleHeight and BuildShape
 * read that grid and treat a null one as no data. Built shapes share ownership of the array, so a
 * grid is replaced and not edited in place.
 */
#include "platform/engine/physics/TerrainCollider.h"

#include <BulletCollision/CollisionShapes/btHeightfieldTerrainShape.h>

#include <algorithm>

#include "platform/engine/physics/BulletBridge.h"
#include "platform/engine/physics/ShapeMath.h"

namespace engine {

bool TerrainCollider::SetHeights(int samplesX, int samplesZ, std::vector<float> heights, float sizeX,
                                 float sizeZ) {
    // The tests for 2 come first so that no negative count reaches the cast, and the product is
    // taken in size_t so that it cannot overflow int.
    if (samplesX < 2 || samplesZ < 2 ||
        heights.size() != static_cast<std::size_t>(samplesX) * static_cast<std::size_t>(samplesZ)) {
        detail::RefuseValue(*this, "TerrainCollider", "heights that do not fill a grid of at least 2 x 2");
        return false;
    }
    if (!(sizeX > 0.f) || !(sizeZ > 0.f) || !std::isfinite(sizeX) || !std::isfinite(sizeZ)) {
        detail::RefuseValue(*this, "TerrainCollider", "a size that is not positive");
        return false;
    }
    if (!std::all_of(heights.begin(), heights.end(), [](float h) { return std::isfinite(h); })) {
        detail::RefuseValue(*this, "TerrainCollider", "non-finite heights");
        return false;
    }
    samplesX_ = samplesX;
    samplesZ_ = samplesZ;
    sizeX_ = sizeX;
    sizeZ_ = sizeZ;
    heights_ = std::make_shared<const std::vector<float>>(std::move(heights));
    ShapeChanged();
    return true;
}

float TerrainCollider::SampleHeight(float localX, float localZ) const {
    if (!heights_) return 0.f;
    const float gx = std::clamp(localX / sizeX_, 0.f, 1.f) * static_cast<float>(samplesX_ - 1);
    const float gz = std::clamp(localZ / sizeZ_, 0.f, 1.f) * static_cast<float>(samplesZ_ - 1);
    // The far edge belongs to the last cell, so that x0 + 1 stays inside the grid: with 5 samples
    // over 20 m, x = 20 gives gx = 4, x0 = 3 and fx = 1.
    const int x0 = std::min(static_cast<int>(gx), samplesX_ - 2);
    const int z0 = std::min(static_cast<int>(gz), samplesZ_ - 2);
    const float fx = gx - static_cast<float>(x0);
    const float fz = gz - static_cast<float>(z0);
    auto at = [this](int x, int z) {
        return (*heights_)[static_cast<std::size_t>(z) * static_cast<std::size_t>(samplesX_) +
                           static_cast<std::size_t>(x)];
    };
    const float near = at(x0, z0) + (at(x0 + 1, z0) - at(x0, z0)) * fx;
    const float far = at(x0, z0 + 1) + (at(x0 + 1, z0 + 1) - at(x0, z0 + 1)) * fx;
    return near + (far - near) * fz;
}

void TerrainCollider::BuildShape(const Vector3& scale, bool convexOnly, detail::ShapeBuild& out) const {
    if (!heights_) return;
    if (convexOnly) {
        // A moving heightfield cannot be simulated: it touches nothing rather than everything.
        Log::Warning("TerrainCollider on '" + gameObject().Name() +
                     "': a terrain can only be static or the sole collider of a kinematic body");
        return;
    }
    // The middle of this range is also the vertical offset below: heights from 2 to 6 put the
    // shape's centre at 4 at unit scale.
    const auto [lo, hi] = std::minmax_element(heights_->begin(), heights_->end());
    const float minHeight = *lo;
    const float maxHeight = *hi;
    auto shape = std::make_unique<btHeightfieldTerrainShape>(samplesX_, samplesZ_, heights_->data(),
                                                             minHeight, maxHeight, 1, false);
    const Vector3 s = detail::AbsScale(scale);
    // Bullet's cells are one unit wide before scaling, so 5 samples over 20 m need a factor of 5;
    // heights are already in metres.
    shape->setLocalScaling(btVector3(sizeX_ / static_cast<float>(samplesX_ - 1) * s.x, s.y,
                                     sizeZ_ / static_cast<float>(samplesZ_ - 1) * s.z));
    // Bullet centres the grid on its bounding box; ours starts at the object's origin.
    out.offset = btTransform(
        btQuaternion::getIdentity(),
        btVector3(sizeX_ * 0.5f * s.x, (minHeight + maxHeight) * 0.5f * s.y, sizeZ_ * 0.5f * s.z));
    out.shape = std::move(shape);
    out.keepAlive = heights_;
    out.concave = true;
    // Flat ground counts as 1 m thick so that it still gets a volume.
    out.volume = sizeX_ * sizeZ_ * std::max(maxHeight - minHeight, 1.f) * s.x * s.y * s.z;
}

}  // namespace engine
