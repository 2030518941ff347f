/*
 * Checks matrices against results worked out another way: element positions for the storage order,
 * quaternion arithmetic for TRS, products with the identity for Inverse, and known frustum and
 * camera points for the projections and LookAt. The TRS and inverse tests both walk the shared
 * kPlacements table, so a row added there must hold in both. Singular matrices and degenerate
 * projection parameters are expected to give the zero matrix, which callers can detect with
 * IsZero.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/engine/math/Matrix4x4.h"
#include "tests/platform/engine/math/MathTestSupport.h"

namespace engine {
namespace {

using test::Near;

::testing::AssertionResult NearMatrix(const Matrix4x4& a, const Matrix4x4& b, float tolerance) {
    for (int i = 0; i < 16; ++i) {
        // The tolerance is absolute and applies per element. The loop stops at the first mismatch,
        // and the reported index is column * 4 + row, so element 13 is the y translation.
        if (std::fabs(a.m[i] - b.m[i]) > tolerance) {
            return ::testing::AssertionFailure() << "element " << i << ": " << a.m[i] << " vs " << b.m[i];
        }
    }
    return ::testing::AssertionSuccess();
}

// One set of TRS arguments: translation, rotation and scale.
struct Placement {
    Vector3 t;
    Quaternion r;
    Vector3 s;
};

// The rows go from the identity to harder cases: non-uniform scale, a far translation with a tiny
// scale (determinant 0.01^3 = 1e-6), and a mirror whose determinant is -1.
const Placement kPlacements[] = {
    {{0, 0, 0}, Quaternion::Identity(), {1, 1, 1}},
    {{1, 2, 3}, Quaternion::Euler(0, 90, 0), {1, 1, 1}},
    {{-5, 0.5f, 8}, Quaternion::Euler(30, -45, 60), {2, 0.5f, 3}},
    {{1000, -2000, 500}, Quaternion::Euler(10, 200, -5), {0.01f, 0.01f, 0.01f}},
    {{0, 0, 0}, Quaternion::Euler(0, 0, 45), {-1, 1, 1}},  // mirrored
};

TEST(Matrix4x4Layout, ColumnMajorWithRowColumnAccess) {
    const Matrix4x4 t = Matrix4x4::Translate({1, 2, 3});
    // Column 3 holds the translation, so its first element sits at 3 * 4 + 0 = 12. The call
    // operator takes (row, column), which makes t(0, 3) the same element.
    EXPECT_EQ(t.Data()[12], 1.f);
    EXPECT_EQ(t.Data()[13], 2.f);
    EXPECT_EQ(t.Data()[14], 3.f);
    EXPECT_EQ(t(0, 3), 1.f);
    EXPECT_EQ(t.GetColumn(3), (Vector4{1, 2, 3, 1}));
    EXPECT_EQ(t.GetRow(1), (Vector4{0, 1, 0, 2}));
    EXPECT_EQ(t.GetPosition(), (Vector3{1, 2, 3}));
    EXPECT_TRUE(Matrix4x4().IsIdentity());
    EXPECT_TRUE(Matrix4x4::Zero().IsZero());

    Matrix4x4 m = Matrix4x4::Zero();
    // Giving each element its own index as value makes any misplaced one visible: m(1, 2) is
    // element 9 and m(2, 1) is element 6, and Transpose has to swap them.
    for (int i = 0; i < 16; ++i)
        m.m[i] = static_cast<float>(i);
    const Matrix4x4 tr = m.Transpose();
    for (int row = 0; row < 4; ++row) {
        for (int col = 0; col < 4; ++col)
            EXPECT_EQ(tr(row, col), m(col, row));
    }
    // A row is not contiguous in column-major storage: row 2 covers elements 2, 6, 10 and 14.
    m.SetRow(2, {9, 8, 7, 6});
    EXPECT_EQ(m.GetRow(2), (Vector4{9, 8, 7, 6}));
}

TEST(Matrix4x4Trs, AgreesWithQuaternionRotation) {
    const Vector3 points[] = {{0, 0, 0}, {1, 0, 0}, {0.5f, -2, 3}, {-10, 4, 7}};
    for (const Placement& p : kPlacements) {
        const Matrix4x4 m = Matrix4x4::TRS(p.t, p.r, p.s);
        // The rightmost factor acts first, so a point is scaled, then rotated, then moved. Another
        // order would shear the non-uniformly scaled row or rotate its translation.
        EXPECT_TRUE(
            NearMatrix(m, Matrix4x4::Translate(p.t) * Matrix4x4::Rotate(p.r) * Matrix4x4::Scale(p.s), 1e-4f));
        for (const Vector3& v : points) {
            // The expected point is built without a matrix. For the second placement and v = (1,
            // 0, 0), the 90 degree yaw turns Right to Back, giving (1, 2, 3) + (0, 0, -1) = (1, 2,
            // 2).
            const Vector3 expected = p.t + p.r * Vector3::Scale(p.s, v);
            EXPECT_TRUE(Near(m.MultiplyPoint(v), expected, 1e-3f)) << p.t << " " << v;
            // A TRS matrix has the last row (0, 0, 0, 1), so w stays 1 and both point functions
            // must agree. MultiplyVector leaves the translation out.
            EXPECT_TRUE(Near(m.MultiplyPoint3x4(v), expected, 1e-3f));
            EXPECT_TRUE(Near(m.MultiplyVector(v), p.r * Vector3::Scale(p.s, v), 1e-4f));
        }
    }
}

TEST(Matrix4x4Inverse, UndoesTrsAndGeneralMatrices) {
    for (const Placement& p : kPlacements) {
        const Matrix4x4 m = Matrix4x4::TRS(p.t, p.r, p.s);
        const Matrix4x4 inv = m.Inverse();
        EXPECT_TRUE(NearMatrix(m * inv, Matrix4x4::Identity(), 1e-4f)) << p.t;
        const Vector3 world{3, -1, 2};
        EXPECT_TRUE(Near(inv.MultiplyPoint(m.MultiplyPoint(world)), world, 1e-3f));
    }
    Matrix4x4 general = Matrix4x4::Zero();
    // Filled column by column, so the last row is (3, 2, -2, 5). An inverse that assumed an affine
    // last row of (0, 0, 0, 1) would fail here.
    const float values[16] = {2, 0, 1, 3, -1, 4, 0, 2, 0.5f, 1, 3, -2, 1, 0, 2, 5};
    for (int i = 0; i < 16; ++i)
        general.m[i] = values[i];
    EXPECT_TRUE(NearMatrix(general * general.Inverse(), Matrix4x4::Identity(), 1e-5f));
    const Matrix4x4 projection = Matrix4x4::Perspective(60, 16.f / 9.f, 0.1f, 1000);
    EXPECT_TRUE(NearMatrix(projection.Inverse() * projection, Matrix4x4::Identity(), 1e-4f));
}

TEST(Matrix4x4Inverse, SingularGivesZero) {
    Matrix4x4 dependentRows = Matrix4x4::Zero();
    // The values fill columns, so rows 1 and 2 both read (2, 4, 6, 1).
    const float values[16] = {1, 2, 2, 0, 2, 4, 4, 0, 3, 6, 6, 0, 4, 1, 1, 1};  // rows 1 and 2 equal
    for (int i = 0; i < 16; ++i)
        dependentRows.m[i] = values[i];
    // A single zero scale factor is enough to lose a dimension, with or without rotation and
    // translation around it.
    const Matrix4x4 singular[] = {Matrix4x4::Zero(), Matrix4x4::Scale({1, 0, 1}),
                                  Matrix4x4::TRS({1, 2, 3}, Quaternion::Euler(10, 20, 30), {2, 2, 0}),
                                  dependentRows};
    for (const Matrix4x4& m : singular)
        EXPECT_TRUE(m.Inverse().IsZero());
    // Dependent to within float rounding: the determinant is not exactly zero, the inverse is noise.
    Matrix4x4 nearlySingular;
    const Vector4 r0{0.1f, 0.2f, 0.3f, 0.7f};
    const Vector4 r1{0.7f, 0.11f, 0.13f, 0.3f};
    nearlySingular.SetRow(0, r0);
    nearlySingular.SetRow(1, r1);
    // Row 2 is a blend of rows 0 and 1, so the exact determinant is 0; float rounding leaves a
    // small remainder.
    nearlySingular.SetRow(2, r0 * 0.3f + r1 * 0.7f);
    nearlySingular.SetRow(3, {0.9f, 0.4f, 0.2f, 0.1f});
    // The zero z scale in the middle makes the product singular, while the rotations on both sides
    // spread rounding errors over the elements.
    const Matrix4x4 flattened = Matrix4x4::TRS({1, 2, 3}, Quaternion::Euler(10, 20, 30), Vector3::One()) *
                                Matrix4x4::Scale({1, 1, 0}) *
                                Matrix4x4::TRS({4, 5, 6}, Quaternion::Euler(40, 50, 60), {1, 2, 3});
    // These two checks keep the test meaningful: with a determinant of exactly 0, a plain
    // comparison with zero inside Inverse would be enough to pass the lines below.
    EXPECT_NE(nearlySingular.Determinant(), 0.f);
    EXPECT_NE(flattened.Determinant(), 0.f);
    EXPECT_TRUE(nearlySingular.Inverse().IsZero());
    EXPECT_TRUE(flattened.Inverse().IsZero());
    // Tiny scales and far translations are still invertible.
    const Matrix4x4 tiny =
        Matrix4x4::TRS({3e7f, -2e7f, 1e7f}, Quaternion::Euler(1, 2, 3), {1e-4f, 1e-4f, 1e-4f});
    EXPECT_FALSE(tiny.Inverse().IsZero());
    EXPECT_FLOAT_EQ(Matrix4x4::Scale({2, 3, 4}).Determinant(), 24.f);
}

TEST(Matrix4x4Projection, PerspectiveMapsTheFrustumToClipSpace) {
    const Matrix4x4 p = Matrix4x4::Perspective(90, 2.f, 1.f, 100.f);
    // MultiplyPoint divides by w, which maps the near plane to depth -1 and the far plane to 1.
    // The camera looks along +z.
    EXPECT_TRUE(Near(p.MultiplyPoint({0, 0, 1}), {0, 0, -1}));
    EXPECT_TRUE(Near(p.MultiplyPoint({0, 0, 100}), {0, 0, 1}, 1e-4f));
    EXPECT_TRUE(
        Near(p.MultiplyPoint({0, 10, 10}), {0, 1, p.MultiplyPoint({0, 0, 10}).z}));  // top edge at 45 deg
    // At depth 10 the half height is 10 * tan(45) = 10, and aspect 2 makes the half width 20, so x
    // = 20 lands on the right edge. The expected z is read from the centre line because depth does
    // not depend on x or y.
    EXPECT_TRUE(Near(p.MultiplyPoint({20, 0, 10}), {1, 0, p.MultiplyPoint({0, 0, 10}).z}));  // aspect 2
    const Vector4 clip = p * Vector4(Vector3{0, 0, 5}, 1.f);
    EXPECT_FLOAT_EQ(clip.w, 5.f);  // w carries the view depth

    const Matrix4x4 o = Matrix4x4::Ortho(-4, 4, -2, 2, 0.5f, 10.5f);
    // Opposite corners of the box map to opposite corners of the clip cube, with z running from
    // 0.5 at -1 to 10.5 at 1.
    EXPECT_TRUE(Near(o.MultiplyPoint({-4, -2, 0.5f}), {-1, -1, -1}));
    EXPECT_TRUE(Near(o.MultiplyPoint({4, 2, 10.5f}), {1, 1, 1}));

    // Equal near and far planes, or equal left and right edges, leave a zero range to divide by. A
    // near plane at 0 would give each visible depth the same clip z.
    const Matrix4x4 invalid[] = {
        Matrix4x4::Perspective(0, 1, 1, 10),   Matrix4x4::Perspective(60, 0, 1, 10),
        Matrix4x4::Perspective(60, 1, 10, 10), Matrix4x4::Perspective(60, 1, 0, 10),
        Matrix4x4::Ortho(1, 1, 0, 1, 0, 1),    Matrix4x4::Perspective(NAN, 1, 1, 10)};
    for (const Matrix4x4& m : invalid)
        EXPECT_TRUE(m.IsZero());
}

TEST(Matrix4x4LookAt, IsTheInverseOfTheCameraPlacement) {
    const struct {
        Vector3 eye, target, up;
    } cases[] = {
        {{0, 0, 0}, {0, 0, 5}, Vector3::Up()},
        {{3, 2, -5}, {0, 1, 0}, Vector3::Up()},
        {{0, 10, 0}, {0, 0, 0}, Vector3::Up()},  // straight down: forward parallel to up
        {{1, 1, 1}, {1, 1, 1}, Vector3::Up()},   // no direction: translation only
    };
    for (const auto& c : cases) {
        const Matrix4x4 view = Matrix4x4::LookAt(c.eye, c.target, c.up);
        // The camera matrix takes view space to world space, so the view matrix must be its
        // inverse. With eye equal to target, LookRotation gets a zero vector and returns the
        // identity, leaving just the translation.
        const Matrix4x4 camera =
            Matrix4x4::TRS(c.eye, Quaternion::LookRotation(c.target - c.eye, c.up), Vector3::One());
        EXPECT_TRUE(NearMatrix(view, camera.Inverse(), 1e-4f)) << c.eye;
        EXPECT_TRUE(Near(view.MultiplyPoint(c.eye), Vector3::Zero(), 1e-4f));
        // The target must land straight ahead on +z. For the second case the distance is sqrt(9 +
        // 1 + 25), about 5.92; for the last it is 0, the view origin itself.
        const float distance = Vector3::Distance(c.eye, c.target);
        EXPECT_TRUE(Near(view.MultiplyPoint(c.target), {0, 0, distance}, 1e-4f));
    }
}

}  // namespace
}  // namespace engine
