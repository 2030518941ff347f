/*
 * Checks a rectangle stored as a corner plus a size, where negative sizes describe the same area
 * as their normalised form. Contains includes the minimum edges and excludes the maximum ones, and
 * Overlaps and Intersection must agree with each other.
 */
#include <gtest/gtest.h>

#include "platform/engine/math/Rect.h"
#include "tests/platform/engine/math/MathTestSupport.h"

namespace engine {
namespace {

TEST(RectShape, EdgesAndConstruction) {
    const Rect r{10, 20, 30, 40};
    EXPECT_EQ(r.xMin(), 10.f);
    EXPECT_EQ(r.xMax(), 40.f);
    EXPECT_EQ(r.yMin(), 20.f);
    EXPECT_EQ(r.yMax(), 60.f);
    EXPECT_EQ(r.center(), (Vector2{25, 40}));
    EXPECT_EQ(r.min(), (Vector2{10, 20}));
    EXPECT_EQ(r.max(), (Vector2{40, 60}));
    EXPECT_EQ(r.size(), (Vector2{30, 40}));
    // MinMaxRect takes edges, not a size: 40 - 10 = 30 wide and 60 - 20 = 40 high.
    EXPECT_EQ(Rect::MinMaxRect(10, 20, 40, 60), r);
    // A width of -10 from x = -5 spans -15 to -5, so the corner moves to -15 and the width becomes
    // 10.
    EXPECT_EQ(Rect(-5, 5, -10, -20).Normalized(), Rect(-15, -15, 10, 20));
}

TEST(RectContains, IsHalfOpen) {
    // With half-open edges, a point on the border between two adjoining rectangles belongs to one
    // of them, not both.
    const Rect r{0, 0, 10, 5};
    const struct {
        Vector2 p;
        bool inside;
    } cases[] = {
        {{5, 2}, true},       {{0, 0}, true},         {{10, 2}, false}, {{5, 5}, false},
        {{-0.01f, 2}, false}, {{9.99f, 4.99f}, true}, {{5, -1}, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(r.Contains(c.p), c.inside) << c.p;
    EXPECT_TRUE(Rect(10, 5, -10, -5).Contains({5, 2}));  // negative size: the same area
    EXPECT_FALSE(Rect(0, 0, 0, 0).Contains({0, 0}));     // empty
}

TEST(RectOverlaps, InteriorsMustOverlap) {
    const Rect a{0, 0, 10, 10};
    const struct {
        Rect b;
        bool overlaps;
        Rect intersection;
    } cases[] = {
        {{5, 5, 10, 10}, true, {5, 5, 5, 5}}, {{2, 2, 3, 3}, true, {2, 2, 3, 3}},
        {{10, 0, 5, 5}, false, {}},           {{-5, 3, 20, 2}, true, {0, 3, 10, 2}},
        {{20, 20, 1, 1}, false, {}},          {{15, 15, -10, -10}, true, {5, 5, 5, 5}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(a.Overlaps(c.b), c.overlaps) << c.b;
        EXPECT_EQ(c.b.Overlaps(a), c.overlaps) << c.b;
        // Filled beforehand so that a miss must reset it to the empty Rect. Touching edges, as at
        // x = 10, count as a miss.
        Rect out{1, 1, 1, 1};
        EXPECT_EQ(Rect::Intersection(a, c.b, out), c.overlaps);
        EXPECT_EQ(out, c.intersection) << c.b;
    }
}

}  // namespace
}  // namespace engine
