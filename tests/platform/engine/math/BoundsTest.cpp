/*
 * Axis-aligned boxes are checked through one shared box whose sides differ in position, so that
 * mixed-up axes show. The tests cover its construction and growth, point and box queries, and ray
 * hits. Boundaries count as inside throughout.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/engine/math/Bounds.h"
#include "tests/platform/engine/math/MathTestSupport.h"

namespace engine {
namespace {

using test::Near;

const Bounds kBox = Bounds::FromMinMax({-1, 0, 2}, {1, 4, 6});

TEST(BoundsShape, CenterExtentsAndEncapsulate) {
    EXPECT_EQ(kBox.center, (Vector3{0, 2, 4}));
    // Extents are half the size: x runs from -1 to 1, giving 1, and y from 0 to 4, giving 2.
    EXPECT_EQ(kBox.extents, (Vector3{1, 2, 2}));
    EXPECT_EQ(kBox.size(), (Vector3{2, 4, 4}));
    EXPECT_EQ(Bounds::FromCenterSize({0, 2, 4}, {2, 4, 4}), kBox);

    // Zero extents make the box a single point, which then grows.
    Bounds b{Vector3{1, 1, 1}, Vector3::Zero()};
    b.Encapsulate(Vector3{3, -1, 1});
    EXPECT_EQ(b.min(), (Vector3{1, -1, 1}));
    EXPECT_EQ(b.max(), (Vector3{3, 1, 1}));
    b.Encapsulate(kBox);
    // The minimum z stays 1, because kBox starts at z = 2; only x drops, from 1 to -1.
    EXPECT_EQ(b.min(), (Vector3{-1, -1, 1}));
    EXPECT_EQ(b.max(), (Vector3{3, 4, 6}));
}

TEST(BoundsQueries, ContainsIntersectsAndClosestPoint) {
    // The closest point is the input clamped per axis, so (-5, -5, 10) becomes (-1, 0, 6) and an
    // inside point maps to itself.
    const struct {
        Vector3 p;
        bool inside;
        Vector3 closest;
    } points[] = {
        {{0, 2, 4}, true, {0, 2, 4}},
        {{1, 4, 6}, true, {1, 4, 6}},  // corner counts
        {{2, 2, 4}, false, {1, 2, 4}},
        {{-5, -5, 10}, false, {-1, 0, 6}},
    };
    for (const auto& c : points) {
        EXPECT_EQ(kBox.Contains(c.p), c.inside) << c.p;
        EXPECT_EQ(kBox.ClosestPoint(c.p), c.closest) << c.p;
    }
    EXPECT_FLOAT_EQ(kBox.SqrDistance({3, 2, 4}), 4.f);

    const struct {
        Bounds other;
        bool intersects;
    } boxes[] = {
        {Bounds::FromMinMax({0, 0, 0}, {2, 2, 3}), true},
        {Bounds::FromMinMax({1, 4, 6}, {2, 5, 7}), true},  // touching corner
        {Bounds::FromMinMax({1.1f, 0, 2}, {2, 4, 6}), false},
        {Bounds::FromMinMax({-10, -10, -10}, {10, 10, 10}), true},  // encloses
    };
    for (const auto& c : boxes) {
        EXPECT_EQ(kBox.Intersects(c.other), c.intersects);
        // Asked both ways, since the answer must not depend on which box encloses the other.
        EXPECT_EQ(c.other.Intersects(kBox), c.intersects);
    }
}

TEST(BoundsIntersectRay, SlabTest) {
    // Distances are in world units even for the direction (1, 1, 0): from (-3, -1) the ray covers
    // 2 in x and 2 in y, so 2 * sqrt(2). The last ray starts at y = 5, above the box, and keeps
    // climbing.
    const struct {
        Ray ray;
        bool hit;
        float distance;
    } cases[] = {
        {Ray({0, 2, -4}, Vector3::Forward()), true, 6},   // head on
        {Ray({0, 2, 4}, Vector3::Forward()), true, 0},    // starts inside
        {Ray({0, 2, 10}, Vector3::Forward()), false, 0},  // box behind
        {Ray({5, 2, -4}, Vector3::Forward()), false, 0},  // parallel, outside the x slab
        {Ray({1, 2, -4}, Vector3::Forward()), true, 6},   // grazing a face
        {Ray({-4, 2, 4}, {1, 0, 0}), true, 3},
        {Ray({-3, -1, 4}, {1, 1, 0}), true, 2 * std::sqrt(2.f)},  // enters through the x = -1 face
        {Ray({-3, 5, 4}, {1, 1, 0}), false, 0},
    };
    for (const auto& c : cases) {
        // Starts at -1 so that a miss which leaves it unwritten fails; misses are expected to set
        // 0.
        float distance = -1;
        EXPECT_EQ(kBox.IntersectRay(c.ray, distance), c.hit) << c.ray.origin;
        EXPECT_NEAR(distance, c.distance, 1e-4f) << c.ray.origin;
        if (c.hit) {
            EXPECT_LT(kBox.SqrDistance(c.ray.GetPoint(distance)), 1e-8f);  // the hit point is on the box
        }
    }
}

}  // namespace
}  // namespace engine
