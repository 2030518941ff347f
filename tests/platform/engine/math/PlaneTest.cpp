/*
 * Checks rays and planes, from construction and signed distance to their intersection. A plane is
 * a unit normal plus an offset, and the raycast cases depend on both conventions as well as on the
 * unit length of ray directions.
 */
#include <gtest/gtest.h>

#include "platform/engine/math/Plane.h"
#include "tests/platform/engine/math/MathTestSupport.h"

namespace engine {
namespace {

using test::Near;

TEST(RayBasics, DirectionIsNormalised) {
    const Ray ray({1, 2, 3}, {0, 0, 10});
    EXPECT_EQ(ray.direction, Vector3::Forward());
    EXPECT_EQ(ray.GetPoint(2), (Vector3{1, 2, 5}));
    // A zero direction has no unit form and stays zero instead of turning into NaN.
    EXPECT_EQ(Ray({0, 0, 0}, Vector3::Zero()).direction, Vector3::Zero());
}

TEST(PlaneBasics, DistanceSideAndConstruction) {
    const Plane floor(Vector3{0, 5, 0}, Vector3{0, 2, 0});  // normal normalised to Up, through y = 2
    EXPECT_EQ(floor.normal, Vector3::Up());
    // The offset is -Dot(normal, point) = -2, and a signed distance is Dot(normal, p) + distance,
    // so y = 5 gives 5 - 2 = 3.
    EXPECT_FLOAT_EQ(floor.distance, -2.f);
    EXPECT_FLOAT_EQ(floor.GetDistanceToPoint({7, 5, -3}), 3.f);
    EXPECT_FLOAT_EQ(floor.GetDistanceToPoint({0, 0, 0}), -2.f);
    EXPECT_TRUE(floor.GetSide({0, 3, 0}));
    EXPECT_FALSE(floor.GetSide({0, 1, 0}));
    EXPECT_TRUE(Near(floor.ClosestPointOnPlane({4, 9, 1}), {4, 2, 1}));
    EXPECT_FLOAT_EQ(floor.Flipped().GetDistanceToPoint({0, 3, 0}), -1.f);

    // Three points: the normal follows Cross(b - a, c - a).
    const Plane fromPoints({0, 1, 0}, {0, 1, 1}, {1, 1, 0});
    // Here b - a is Forward and c - a is Right, whose cross product is Up. Swapping two points
    // would flip the normal.
    EXPECT_TRUE(Near(fromPoints.normal, Vector3::Up()));
    EXPECT_NEAR(fromPoints.GetDistanceToPoint({3, 4, 5}), 3.f, 1e-5f);
    EXPECT_FLOAT_EQ(Plane(Vector3::Back(), 4.f).GetDistanceToPoint({0, 0, 4}), 0.f);
}

TEST(PlaneRaycast, HitsAheadOnly) {
    const Plane floor(Vector3::Up(), Vector3::Zero());
    const struct {
        Ray ray;
        bool hit;
        // The distance along the unit direction: falling 10 units at 45 degrees takes 10 *
        // sqrt(2), about 14.14.
        float enter;
    } cases[] = {
        {Ray({0, 10, 0}, Vector3::Down()), true, 10},
        {Ray({0, 10, 0}, {0, -1, 1}), true, 10 * std::sqrt(2.f)},
        {Ray({0, -3, 0}, Vector3::Up()), true, 3},      // from below
        {Ray({0, 10, 0}, Vector3::Up()), false, -10},   // plane behind
        {Ray({0, 10, 0}, Vector3::Right()), false, 0},  // parallel
        {Ray({0, 0, 0}, Vector3::Down()), true, 0},     // on the plane
    };
    for (const auto& c : cases) {
        // The preset 99 shows that Raycast writes enter on a miss too: the negative distance for a
        // plane behind, 0 for a parallel ray.
        float enter = 99;
        EXPECT_EQ(floor.Raycast(c.ray, enter), c.hit) << c.ray.origin << " " << c.ray.direction;
        EXPECT_NEAR(enter, c.enter, 1e-4f);
        if (c.hit) {
            EXPECT_NEAR(floor.GetDistanceToPoint(c.ray.GetPoint(enter)), 0.f, 1e-4f);
        }
    }
}

}  // namespace
}  // namespace engine
