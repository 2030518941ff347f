#pragma once
// 4x4 float matrix, column-major: m[col * 4 + row], the layout OpenGL takes without transposing.
// Points are column vectors multiplied on the right: M * p.
//
// View space follows the world convention: the camera sits at the origin looking down +Z with +Y
// up (LookAt builds such a view matrix). Perspective and Ortho map that view space to OpenGL clip
// space, x, y and z each in [-1, 1], near plane at z = -1.

#include <cassert>

#include "platform/engine/math/Quaternion.h"
#include "platform/engine/math/Vector3.h"
#include "platform/engine/math/Vector4.h"

namespace engine {

struct Matrix4x4 {
    // Default is the identity, the neutral placement; Zero() when a zero matrix is wanted.
    float m[16] = {1.f, 0.f, 0.f, 0.f, 0.f, 1.f, 0.f, 0.f, 0.f, 0.f, 1.f, 0.f, 0.f, 0.f, 0.f, 1.f};

    static constexpr Matrix4x4 Identity() { return {}; }
    static constexpr Matrix4x4 Zero() {
        Matrix4x4 r;
        for (float& v : r.m)
            v = 0.f;
        return r;
    }

    // Element at row, col (each 0..3).
    constexpr float& operator()(int row, int col) {
        assert(row >= 0 && row < 4 && col >= 0 && col < 4);
        return m[col * 4 + row];
    }
    constexpr float operator()(int row, int col) const {
        assert(row >= 0 && row < 4 && col >= 0 && col < 4);
        return m[col * 4 + row];
    }
    // Column or row i (0..3).
    Vector4 GetColumn(int i) const;
    Vector4 GetRow(int i) const;
    void SetColumn(int i, const Vector4& v);
    void SetRow(int i, const Vector4& v);
    // The 16 floats in column-major order, for glUniformMatrix4fv with transpose = GL_FALSE.
    const float* Data() const { return m; }
    float* Data() { return m; }

    // Translation, then rotation, then scale read right to left: M * p == t + r * Scale(s, p).
    static Matrix4x4 TRS(const Vector3& t, const Quaternion& r, const Vector3& s);
    static Matrix4x4 Translate(const Vector3& t);
    static Matrix4x4 Rotate(const Quaternion& r);
    static Matrix4x4 Scale(const Vector3& s);

    // General inverse. A singular matrix gives the zero matrix (test with IsZero()): singular
    // meaning a determinant below 1e-7 of the product of the column lengths (of the 3x3 block for
    // an affine matrix), i.e. columns dependent to within float precision. Scale and translation
    // alone never make a matrix count as singular.
    Matrix4x4 Inverse() const;
    static Matrix4x4 Inverse(const Matrix4x4& a) { return a.Inverse(); }
    Matrix4x4 Transpose() const;
    static Matrix4x4 Transpose(const Matrix4x4& a) { return a.Transpose(); }
    float Determinant() const;
    bool IsIdentity() const;
    bool IsZero() const;

    // Full transform of the point (w = 1) with the perspective divide. A result with w == 0 (a point
    // on the camera plane of a projection) has no finite image and is returned undivided.
    Vector3 MultiplyPoint(const Vector3& p) const;
    // Affine transform of the point: the bottom row is ignored, no divide. Faster for TRS matrices.
    Vector3 MultiplyPoint3x4(const Vector3& p) const;
    // Direction (w = 0): rotation and scale, no translation.
    Vector3 MultiplyVector(const Vector3& v) const;
    // The translation part (last column).
    Vector3 GetPosition() const { return {m[12], m[13], m[14]}; }

    // Perspective projection: vertical field of view in degrees, aspect = width / height, near and
    // far distances (> 0, metres) along +Z. Invalid parameters give the zero matrix.
    static Matrix4x4 Perspective(float fovYDegrees, float aspect, float nearPlane, float farPlane);
    // Orthographic projection of the view-space box [left, right] x [bottom, top] x [near, far].
    // An empty range on any axis gives the zero matrix.
    static Matrix4x4 Ortho(float left, float right, float bottom, float top, float nearPlane, float farPlane);
    // World-to-view matrix of a camera at eye looking at target, up as close to up as possible:
    // the inverse of TRS(eye, LookRotation(target - eye, up), One). Identity-rotated (translation
    // only) when eye == target.
    static Matrix4x4 LookAt(const Vector3& eye, const Vector3& target, const Vector3& up);
};

Matrix4x4 operator*(const Matrix4x4& a, const Matrix4x4& b);
Vector4 operator*(const Matrix4x4& a, const Vector4& v);
// Exact element-wise comparison.
bool operator==(const Matrix4x4& a, const Matrix4x4& b);
inline bool operator!=(const Matrix4x4& a, const Matrix4x4& b) {
    return !(a == b);
}

}  // namespace engine
