/*
 * Builds, combines, inverts and applies 4x4 transforms. Placement matrices come from TRS, the
 * projections fill in single elements, and LookAt takes a rotation from Rotate and then replaces
 * its translation column. Perspective, Ortho and Inverse answer unusable input with the zero
 * matrix instead of failing, so a caller has to check IsZero before relying on their result.
 * Determinants are formed in double, because their terms largely cancel in nearly dependent
 * matrices.
 */
#include "platform/engine/math/Matrix4x4.h"

#include <cmath>
#include <initializer_list>

namespace engine {

namespace {

// The projections need this besides their range checks: NaN makes every ordered comparison false,
// so a NaN field of view would slip past both limits.
bool AllFinite(std::initializer_list<float> values) {
    for (float v : values) {
        if (!std::isfinite(v)) return false;
    }
    return true;
}

}  // namespace

Vector4 Matrix4x4::GetColumn(int i) const {
    assert(i >= 0 && i < 4);
    return {m[i * 4], m[i * 4 + 1], m[i * 4 + 2], m[i * 4 + 3]};
}

Vector4 Matrix4x4::GetRow(int i) const {
    assert(i >= 0 && i < 4);
    return {m[i], m[4 + i], m[8 + i], m[12 + i]};
}

void Matrix4x4::SetColumn(int i, const Vector4& v) {
    assert(i >= 0 && i < 4);
    for (int row = 0; row < 4; ++row)
        m[i * 4 + row] = v[row];
}

void Matrix4x4::SetRow(int i, const Vector4& v) {
    assert(i >= 0 && i < 4);
    for (int col = 0; col < 4; ++col)
        m[col * 4 + i] = v[col];
}

// Each column is the image of one axis, already rotated and then stretched by its own scale
// factor. Scale therefore never touches the translation: with t = (5, 0, 0), no rotation and scale
// 2, the point (1, 0, 0) goes to 2 + 5 = 7 on x.
Matrix4x4 Matrix4x4::TRS(const Vector3& t, const Quaternion& r, const Vector3& s) {
    const Vector3 right = r * Vector3::Right() * s.x;
    const Vector3 up = r * Vector3::Up() * s.y;
    const Vector3 forward = r * Vector3::Forward() * s.z;
    Matrix4x4 out;
    out.SetColumn(0, Vector4(right, 0.f));
    out.SetColumn(1, Vector4(up, 0.f));
    out.SetColumn(2, Vector4(forward, 0.f));
    out.SetColumn(3, Vector4(t, 1.f));
    return out;
}

Matrix4x4 Matrix4x4::Translate(const Vector3& t) {
    return TRS(t, Quaternion::Identity(), Vector3::One());
}
Matrix4x4 Matrix4x4::Rotate(const Quaternion& r) {
    return TRS(Vector3::Zero(), r, Vector3::One());
}
Matrix4x4 Matrix4x4::Scale(const Vector3& s) {
    return TRS(Vector3::Zero(), Quaternion::Identity(), s);
}

Matrix4x4 Matrix4x4::Inverse() const {
    // Cofactors from the 2x2 minors of the top two and bottom two rows, in double so that TRS
    // matrices with large translations and small scales still invert cleanly.
    const auto a = [this](int row, int col) { return static_cast<double>(m[col * 4 + row]); };
    const double s0 = a(0, 0) * a(1, 1) - a(0, 1) * a(1, 0);
    const double s1 = a(0, 0) * a(1, 2) - a(0, 2) * a(1, 0);
    const double s2 = a(0, 0) * a(1, 3) - a(0, 3) * a(1, 0);
    const double s3 = a(0, 1) * a(1, 2) - a(0, 2) * a(1, 1);
    const double s4 = a(0, 1) * a(1, 3) - a(0, 3) * a(1, 1);
    const double s5 = a(0, 2) * a(1, 3) - a(0, 3) * a(1, 2);
    const double c5 = a(2, 2) * a(3, 3) - a(2, 3) * a(3, 2);
    const double c4 = a(2, 1) * a(3, 3) - a(2, 3) * a(3, 1);
    const double c3 = a(2, 1) * a(3, 2) - a(2, 2) * a(3, 1);
    const double c2 = a(2, 0) * a(3, 3) - a(2, 3) * a(3, 0);
    const double c1 = a(2, 0) * a(3, 2) - a(2, 2) * a(3, 0);
    const double c0 = a(2, 0) * a(3, 1) - a(2, 1) * a(3, 0);
    // Laplace expansion over the top two rows: each top minor is paired with the bottom minor of
    // the two columns it leaves out, such as s0 (columns 0, 1) with c5 (columns 2, 3).
    const double det = s0 * c5 - s1 * c4 + s2 * c3 + s3 * c2 - s4 * c1 + s5 * c0;

    // |det| can never exceed the product of the column lengths (Hadamard); far below it the
    // columns are dependent to within float precision and the inverse would be noise. For an
    // affine matrix only the 3x3 block decides, so a large translation does not count against it.
    const bool affine = m[3] == 0.f && m[7] == 0.f && m[11] == 0.f && m[15] == 1.f;
    const int size = affine ? 3 : 4;
    double bound = 1.0;
    for (int col = 0; col < size; ++col) {
        double sqr = 0.0;
        for (int row = 0; row < size; ++row)
            sqr += a(row, col) * a(row, col);
        bound *= std::sqrt(sqr);
    }
    // The test is relative, so a uniform scale of 0.001 passes: det and bound are both about 1e-9.
    // It is written as a negated > so that a NaN determinant is rejected too, and a zero column
    // fails because 0 > 0 is false.
    if (!(std::fabs(det) > 1e-7 * bound) || !std::isfinite(det)) return Zero();

    const double k = 1.0 / det;
    // This is the adjugate divided by det: entry (row, col) holds the cofactor of (col, row). That
    // swap is why the first two columns use the bottom minors c and the last two use the top
    // minors s.
    const double inv[4][4] = {
        {(a(1, 1) * c5 - a(1, 2) * c4 + a(1, 3) * c3) * k, (-a(0, 1) * c5 + a(0, 2) * c4 - a(0, 3) * c3) * k,
         (a(3, 1) * s5 - a(3, 2) * s4 + a(3, 3) * s3) * k, (-a(2, 1) * s5 + a(2, 2) * s4 - a(2, 3) * s3) * k},
        {(-a(1, 0) * c5 + a(1, 2) * c2 - a(1, 3) * c1) * k, (a(0, 0) * c5 - a(0, 2) * c2 + a(0, 3) * c1) * k,
         (-a(3, 0) * s5 + a(3, 2) * s2 - a(3, 3) * s1) * k, (a(2, 0) * s5 - a(2, 2) * s2 + a(2, 3) * s1) * k},
        {(a(1, 0) * c4 - a(1, 1) * c2 + a(1, 3) * c0) * k, (-a(0, 0) * c4 + a(0, 1) * c2 - a(0, 3) * c0) * k,
         (a(3, 0) * s4 - a(3, 1) * s2 + a(3, 3) * s0) * k, (-a(2, 0) * s4 + a(2, 1) * s2 - a(2, 3) * s0) * k},
        {(-a(1, 0) * c3 + a(1, 1) * c1 - a(1, 2) * c0) * k, (a(0, 0) * c3 - a(0, 1) * c1 + a(0, 2) * c0) * k,
         (-a(3, 0) * s3 + a(3, 1) * s1 - a(3, 2) * s0) * k, (a(2, 0) * s3 - a(2, 1) * s1 + a(2, 2) * s0) * k},
    };
    Matrix4x4 out;
    for (int row = 0; row < 4; ++row) {
        for (int col = 0; col < 4; ++col)
            out(row, col) = static_cast<float>(inv[row][col]);
    }
    return out;
}

Matrix4x4 Matrix4x4::Transpose() const {
    Matrix4x4 out;
    for (int row = 0; row < 4; ++row) {
        for (int col = 0; col < 4; ++col)
            out(row, col) = (*this)(col, row);
    }
    return out;
}

// Same expansion as in Inverse, narrowed to float only at the end. A tiny result can underflow: a
// uniform scale of 1e-16 has determinant 1e-48 and returns 0, although Inverse still handles it.
// Use Inverse with IsZero to test for singularity, not this value.
float Matrix4x4::Determinant() const {
    const auto a = [this](int row, int col) { return static_cast<double>(m[col * 4 + row]); };
    const double s0 = a(0, 0) * a(1, 1) - a(0, 1) * a(1, 0);
    const double s1 = a(0, 0) * a(1, 2) - a(0, 2) * a(1, 0);
    const double s2 = a(0, 0) * a(1, 3) - a(0, 3) * a(1, 0);
    const double s3 = a(0, 1) * a(1, 2) - a(0, 2) * a(1, 1);
    const double s4 = a(0, 1) * a(1, 3) - a(0, 3) * a(1, 1);
    const double s5 = a(0, 2) * a(1, 3) - a(0, 3) * a(1, 2);
    const double c5 = a(2, 2) * a(3, 3) - a(2, 3) * a(3, 2);
    const double c4 = a(2, 1) * a(3, 3) - a(2, 3) * a(3, 1);
    const double c3 = a(2, 1) * a(3, 2) - a(2, 2) * a(3, 1);
    const double c2 = a(2, 0) * a(3, 3) - a(2, 3) * a(3, 0);
    const double c1 = a(2, 0) * a(3, 2) - a(2, 2) * a(3, 0);
    const double c0 = a(2, 0) * a(3, 1) - a(2, 1) * a(3, 0);
    return static_cast<float>(s0 * c5 - s1 * c4 + s2 * c3 + s3 * c2 - s4 * c1 + s5 * c0);
}

// Exact comparison, so a matrix multiplied by its own inverse can fail this through rounding
// alone.
bool Matrix4x4::IsIdentity() const {
    return *this == Identity();
}

bool Matrix4x4::IsZero() const {
    for (float v : m) {
        if (v != 0.f) return false;
    }
    return true;
}

// Only an exactly zero w skips the divide; a very small w still yields very large coordinates.
Vector3 Matrix4x4::MultiplyPoint(const Vector3& p) const {
    const Vector4 r = *this * Vector4(p, 1.f);
    if (r.w == 0.f) return r.XYZ();
    return r.XYZ() / r.w;
}

Vector3 Matrix4x4::MultiplyPoint3x4(const Vector3& p) const {
    return {m[0] * p.x + m[4] * p.y + m[8] * p.z + m[12], m[1] * p.x + m[5] * p.y + m[9] * p.z + m[13],
            m[2] * p.x + m[6] * p.y + m[10] * p.z + m[14]};
}

// The result is not renormalised, so a scaled matrix also changes the length of a direction.
Vector3 Matrix4x4::MultiplyVector(const Vector3& v) const {
    return {m[0] * v.x + m[4] * v.y + m[8] * v.z, m[1] * v.x + m[5] * v.y + m[9] * v.z,
            m[2] * v.x + m[6] * v.y + m[10] * v.z};
}

Matrix4x4 Matrix4x4::Perspective(float fovYDegrees, float aspect, float nearPlane, float farPlane) {
    if (!AllFinite({fovYDegrees, aspect, nearPlane, farPlane}) || fovYDegrees <= 0.f ||
        fovYDegrees >= 180.f || aspect <= 0.f || nearPlane <= 0.f || farPlane <= nearPlane) {
        return Zero();
    }
    // Cotangent of half the field of view: at 90 degrees f is 1, so a point as high as it is deep
    // lands on the top edge, y = 1.
    const float f = 1.f / std::tan(fovYDegrees * Mathf::Deg2Rad * 0.5f);
    const float depth = farPlane - nearPlane;
    // Starts from zero because the identity's 1 in the bottom right corner would be added to clip
    // w.
    Matrix4x4 out = Zero();
    out(0, 0) = f / aspect;
    out(1, 1) = f;
    // These two terms put near at -1 and far at 1 after the divide. With near 1 and far 3 they are
    // 2 and -3: depth 1 gives -1 / 1 = -1, depth 3 gives 3 / 3 = 1.
    out(2, 2) = (farPlane + nearPlane) / depth;
    out(2, 3) = -2.f * farPlane * nearPlane / depth;
    out(3, 2) = 1.f;  // clip w is the view-space depth along +Z
    return out;
}

Matrix4x4 Matrix4x4::Ortho(float left, float right, float bottom, float top, float nearPlane,
                           float farPlane) {
    // Only empty ranges are refused. A reversed range is accepted and mirrors that axis, and the
    // near plane may be zero or negative since nothing is divided by depth.
    if (!AllFinite({left, right, bottom, top, nearPlane, farPlane}) || left == right || bottom == top ||
        nearPlane == farPlane) {
        return Zero();
    }
    // The identity's bottom row stays in place, so w remains 1. For left 0 and right 10 the x
    // scale is 0.2 and the offset -1, taking 0 to -1 and 10 to 1.
    Matrix4x4 out;
    out(0, 0) = 2.f / (right - left);
    out(1, 1) = 2.f / (top - bottom);
    out(2, 2) = 2.f / (farPlane - nearPlane);
    out(0, 3) = -(right + left) / (right - left);
    out(1, 3) = -(top + bottom) / (top - bottom);
    out(2, 3) = -(farPlane + nearPlane) / (farPlane - nearPlane);
    return out;
}

Matrix4x4 Matrix4x4::LookAt(const Vector3& eye, const Vector3& target, const Vector3& up) {
    // The camera's rotation inverted: its rows are the camera's right, up and forward.
    const Quaternion inverse = Quaternion::Inverse(Quaternion::LookRotation(target - eye, up));
    Matrix4x4 out = Rotate(inverse);
    // Rotating p - eye equals rotating p and subtracting the rotated eye, so the offset must be
    // rotated as well. This sends eye to the origin: unrotated at z = -5, it gives an offset of
    // +5.
    const Vector3 t = -(inverse * eye);
    out.SetColumn(3, Vector4(t, 1.f));
    return out;
}

// The product applies b first, then a. Sums go into a separate matrix, so the operands stay intact
// while they are still being read.
Matrix4x4 operator*(const Matrix4x4& a, const Matrix4x4& b) {
    Matrix4x4 out;
    for (int col = 0; col < 4; ++col) {
        for (int row = 0; row < 4; ++row) {
            float sum = 0.f;
            for (int k = 0; k < 4; ++k)
                sum += a.m[k * 4 + row] * b.m[col * 4 + k];
            out.m[col * 4 + row] = sum;
        }
    }
    return out;
}

Vector4 operator*(const Matrix4x4& a, const Vector4& v) {
    return {a.m[0] * v.x + a.m[4] * v.y + a.m[8] * v.z + a.m[12] * v.w,
            a.m[1] * v.x + a.m[5] * v.y + a.m[9] * v.z + a.m[13] * v.w,
            a.m[2] * v.x + a.m[6] * v.y + a.m[10] * v.z + a.m[14] * v.w,
            a.m[3] * v.x + a.m[7] * v.y + a.m[11] * v.z + a.m[15] * v.w};
}

bool operator==(const Matrix4x4& a, const Matrix4x4& b) {
    for (int i = 0; i < 16; ++i) {
        if (a.m[i] != b.m[i]) return false;
    }
    return true;
}

}  // namespace engine
