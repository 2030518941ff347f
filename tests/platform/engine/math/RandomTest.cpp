/*
 * Checks the generator in two ways: exact values where sequences must repeat, and bounds plus
 * averages where the distribution matters. Seeds are fixed throughout, so the statistical checks
 * give the same result on each run, but changing a seed or the order of draws changes which
 * samples they see.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdint>
#include <vector>

#include "platform/engine/math/Random.h"
#include "tests/platform/engine/math/MathTestSupport.h"

namespace engine {
namespace {

// The raw stream is part of the contract (replays, lockstep peers), so its first values are pinned.
TEST(RandomDeterminism, KnownStreamForASeed) {
    const struct {
        // The last seed needs more than 32 bits, so cutting it down to 32 would show as a
        // different stream. Seed 0 is an ordinary seed with its own sequence.
        std::uint64_t seed;
        std::uint32_t first[4];
    } cases[] = {
        {1, {0x650941baU, 0x54d30301U, 0x25d2f321U, 0x3fabdca9U}},
        {0, {0xdec9045dU, 0x9a089d75U, 0xab77d362U, 0xc3e16405U}},
        {12345678901234ULL, {0x0ee431ecU, 0xd7de024bU, 0x9468e1ceU, 0xc016ab79U}},
    };
    for (const auto& c : cases) {
        Random random(c.seed);
        for (std::uint32_t expected : c.first)
            EXPECT_EQ(random.NextUInt(), expected) << "seed " << c.seed;
    }
}

TEST(RandomDeterminism, SameSeedSameSequenceAndSeedRestarts) {
    Random a(42);
    Random b(42);
    Random other(43);
    // The first hundred values are kept so that reseeding a, by then well into its stream, can be
    // compared with the beginning.
    std::vector<float> first;
    bool differs = false;
    for (int i = 0; i < 100; ++i) {
        const float v = a.Value();
        first.push_back(v);
        EXPECT_EQ(v, b.Value());
        differs = differs || v != other.Value();
    }
    EXPECT_TRUE(differs);
    a.Seed(42);
    for (float v : first)
        EXPECT_EQ(a.Value(), v);
    // A default-constructed generator behaves as if seeded with 1.
    EXPECT_EQ(Random().NextUInt(), Random(1).NextUInt());
}

TEST(RandomRanges, FloatsStayWithinInclusiveBounds) {
    Random random(5);
    double sum = 0;
    const int n = 20000;
    for (int i = 0; i < n; ++i) {
        const float v = random.Value();
        ASSERT_GE(v, 0.f);
        ASSERT_LE(v, 1.f);
        sum += v;
        const float r = random.Range(-0.1f, 0.3f);
        ASSERT_GE(r, -0.1f);
        ASSERT_LE(r, 0.3f);
        // Reversed float bounds are put in order, unlike the integer overload, which returns its
        // first argument.
        const float swapped = random.Range(5.f, 2.f);
        ASSERT_GE(swapped, 2.f);
        ASSERT_LE(swapped, 5.f);
    }
    // The mean of 20000 uniform values has a standard deviation of about 0.29 / 141 = 0.002, so
    // 0.01 leaves wide room.
    EXPECT_NEAR(sum / n, 0.5, 0.01);
    EXPECT_EQ(random.Range(3.f, 3.f), 3.f);
}

TEST(RandomRanges, IntsExcludeMaxAndCoverTheRange) {
    Random random(9);
    int counts[6] = {};
    for (int i = 0; i < 6000; ++i) {
        const int v = random.Range(-2, 4);
        ASSERT_GE(v, -2);
        ASSERT_LT(v, 4);
        // Shifts -2..3 onto the indices 0..5.
        ++counts[v + 2];
    }
    for (int count : counts)
        EXPECT_GT(count, 800);  // about 1000 each
    EXPECT_EQ(random.Range(7, 7), 7);
    // An empty or reversed integer range has no value to pick and gives the minimum argument.
    EXPECT_EQ(random.Range(7, 3), 7);
    for (int i = 0; i < 100; ++i) {
        // The span is 2^32 - 1, which does not fit in an int.
        EXPECT_LT(random.Range(INT_MIN, INT_MAX), INT_MAX);  // the full span does not overflow
        EXPECT_EQ(random.Range(INT_MAX - 1, INT_MAX), INT_MAX - 1);
    }
}

TEST(RandomGeometry, PointsDirectionsAndRotations) {
    Random random(11);
    Vector3 mean{};
    for (int i = 0; i < 2000; ++i) {
        ASSERT_LE(random.InsideUnitSphere().SqrMagnitude(), 1.f);
        ASSERT_LE(random.InsideUnitCircle().SqrMagnitude(), 1.f);
        const Vector3 d = random.OnUnitSphere();
        ASSERT_NEAR(d.Magnitude(), 1.f, 1e-5f);
        mean += d;
        const Quaternion q = random.RotationUniform();
        ASSERT_NEAR(Quaternion::Dot(q, q), 1.f, 1e-5f);
    }
    // Random unit vectors largely cancel: the mean of 2000 has a length near 1 / sqrt(2000) =
    // 0.022.
    EXPECT_LT((mean / 2000.f).Magnitude(), 0.05f);  // no preferred direction
}

}  // namespace
}  // namespace engine
