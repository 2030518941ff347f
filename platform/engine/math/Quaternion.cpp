#include "platform/engine/math/Quaternion.h"

#include <algorithm>

namespace engine {

namespace {

// Rotation whose columns (the images of Right, Up and Forward) are the orthonormal r, u, f.
Quaternion FromBasis(const Vector3& r, const Vector3& u, const Vector3& f) {
    const float m00 = r.x, m10 = r.y, m20 = r.z;
    const float m01 = u.x, m11 = u.y, m21 = u.z;
    const float m02 = f.x, m12 = f.y, m22 = f.z;
    const float trace = m00 + m11 + m22;
    Quaternion q;
    // Divide by the largest of the four candidates to stay accurate for every rotation.
    if (trace > 0.f) {
        const float s = std::sqrt(trace + 1.f) * 2.f;
        q = {(m21 - m12) / s, (m02 - m20) / s, (m10 - m01) / s, 0.25f * s};
    } else if (m00 > m11 && m00 > m22) {
        const float s = std::sqrt(1.f + m00 - m11 - m22) * 2.f;
        q = {0.25f * s, (m01 + m10) / s, (m02 + m20) / s, (m21 - m12) / s};
    } else if (m11 > m22) {
        const float s = std::sqrt(1.f + m11 - m00 - m22) * 2.f;
        q = {(m01 + m10) / s, 0.25f * s, (m12 + m21) / s, (m02 - m20) / s};
    } else {
        const float s = std::sqrt(1.f + m22 - m00 - m11) * 2.f;
        q = {(m02 + m20) / s, (m12 + m21) / s, 0.25f * s, (m10 - m01) / s};
    }
    return q.Normalized();
}

// Degrees mapped to [0, 360) after the conversion to float, which can round 359.99999 up to 360.
float WrapDegrees360(double degrees) {
    double d = std::fmod(degrees, 360.0);
    if (d < 0.0) d += 360.0;
    const float f = static_cast<float>(d);
    return (f >= 360.f || f == 0.f) ? 0.f : f;
}

Quaternion Conjugate(const Quaternion& q) {
    return {-q.x, -q.y, -q.z, q.w};
}

}  // namespace

Quaternion Quaternion::Euler(float x, float y, float z) {
    const float hx = x * Mathf::Deg2Rad * 0.5f;
    const float hy = y * Mathf::Deg2Rad * 0.5f;
    const float hz = z * Mathf::Deg2Rad * 0.5f;
    const float sx = std::sin(hx), cx = std::cos(hx);
    const float sy = std::sin(hy), cy = std::cos(hy);
    const float sz = std::sin(hz), cz = std::cos(hz);
    // Expansion of AngleAxis(y, Up) * AngleAxis(x, Right) * AngleAxis(z, Forward).
    return {cy * sx * cz + sy * cx * sz, sy * cx * cz - cy * sx * sz, cy * cx * sz - sy * sx * cz,
            cy * cx * cz + sy * sx * sz};
}

Vector3 Quaternion::EulerAngles() const {
    // Work in double: near pitch +-90 the angles come from small differences of matrix entries.
    double qx = x, qy = y, qz = z, qw = w;
    const double n = std::sqrt(qx * qx + qy * qy + qz * qz + qw * qw);
    if (n < 1e-12) return Vector3::Zero();
    qx /= n;
    qy /= n;
    qz /= n;
    qw /= n;
    // The entries of the rotation matrix Ry * Rx * Rz that the angles are read from.
    const double r00 = 1.0 - 2.0 * (qy * qy + qz * qz);
    const double r02 = 2.0 * (qx * qz + qw * qy);
    const double r10 = 2.0 * (qx * qy + qw * qz);
    const double r11 = 1.0 - 2.0 * (qx * qx + qz * qz);
    const double r12 = 2.0 * (qy * qz - qw * qx);
    const double r20 = 2.0 * (qx * qz - qw * qy);
    const double r22 = 1.0 - 2.0 * (qx * qx + qy * qy);

    const double cosX = std::hypot(r10, r11);
    const double pitch = std::atan2(-r12, cosX);
    double yaw = 0.0;
    double roll = 0.0;
    if (cosX > 1e-6) {
        yaw = std::atan2(r02, r22);
        roll = std::atan2(r10, r11);
    } else {
        // Looking straight up or down: yaw and roll turn about the same axis; put it all in yaw.
        yaw = std::atan2(-r20, r00);
    }
    constexpr double kToDegrees = 180.0 / 3.14159265358979323846;
    return {WrapDegrees360(pitch * kToDegrees), WrapDegrees360(yaw * kToDegrees),
            WrapDegrees360(roll * kToDegrees)};
}

Quaternion Quaternion::AngleAxis(float degrees, const Vector3& axis) {
    const Vector3 n = axis.Normalized();
    if (n == Vector3::Zero()) return Identity();
    const float half = degrees * Mathf::Deg2Rad * 0.5f;
    const float s = std::sin(half);
    return {n.x * s, n.y * s, n.z * s, std::cos(half)};
}

void Quaternion::ToAngleAxis(float& degrees, Vector3& axis) const {
    const Quaternion q = Normalized();
    const double vx = q.x, vy = q.y, vz = q.z;
    const double length = std::sqrt(vx * vx + vy * vy + vz * vz);
    if (length < 1e-9) {
        degrees = 0.f;
        axis = Vector3::Right();
        return;
    }
    degrees = static_cast<float>(2.0 * std::atan2(length, static_cast<double>(q.w)) *
                                 (180.0 / 3.14159265358979323846));
    axis = Vector3{static_cast<float>(vx / length), static_cast<float>(vy / length),
                   static_cast<float>(vz / length)};
}

Quaternion Quaternion::LookRotation(const Vector3& forward, const Vector3& up) {
    const Vector3 f = forward.Normalized();
    if (f == Vector3::Zero()) return Identity();
    Vector3 r = Vector3::Cross(up.Normalized(), f);
    if (r.SqrMagnitude() < 1e-10f) return FromToRotation(Vector3::Forward(), f);
    r.Normalize();
    return FromBasis(r, Vector3::Cross(f, r), f);
}

Quaternion Quaternion::FromToRotation(const Vector3& from, const Vector3& to) {
    // The half-way construction (from x to, |from||to| + from . to), in double on the unnormalised
    // inputs: normalising first would leave errors of a float ulp in the w term, enough to turn a
    // nearly opposite pair into a nearly identity rotation.
    const double ax = from.x, ay = from.y, az = from.z;
    const double bx = to.x, by = to.y, bz = to.z;
    const double lengths = std::sqrt((ax * ax + ay * ay + az * az) * (bx * bx + by * by + bz * bz));
    if (from.Magnitude() < 1e-5f || to.Magnitude() < 1e-5f) return Identity();
    const double cx = ay * bz - az * by;
    const double cy = az * bx - ax * bz;
    const double cz = ax * by - ay * bx;
    const double cw = lengths + (ax * bx + ay * by + az * bz);
    const double sqr = cx * cx + cy * cy + cz * cz + cw * cw;
    // sqr / lengths^2 is 2 (1 + cos angle): below this the pair is opposite to double precision and
    // the axis is for us to choose.
    if (sqr < 1e-18 * lengths * lengths) {
        const Vector3 axis = Vector3::AnyPerpendicular(from);
        return {axis.x, axis.y, axis.z, 0.f};
    }
    const double n = std::sqrt(sqr);
    return {static_cast<float>(cx / n), static_cast<float>(cy / n), static_cast<float>(cz / n),
            static_cast<float>(cw / n)};
}

Quaternion Quaternion::Inverse(const Quaternion& q) {
    const float n = Dot(q, q);
    if (n < 1e-20f) return Identity();
    return {-q.x / n, -q.y / n, -q.z / n, q.w / n};
}

float Quaternion::Angle(const Quaternion& a, const Quaternion& b) {
    // The angle of the relative rotation, via atan2 to stay accurate for small angles.
    const Quaternion rel = Conjugate(a.Normalized()) * b.Normalized();
    const float s = std::sqrt(rel.x * rel.x + rel.y * rel.y + rel.z * rel.z);
    return 2.f * std::atan2(s, std::fabs(rel.w)) * Mathf::Rad2Deg;
}

Quaternion Quaternion::Slerp(const Quaternion& a, const Quaternion& b, float t) {
    return SlerpUnclamped(a, b, Mathf::Clamp01(t));
}

Quaternion Quaternion::SlerpUnclamped(const Quaternion& a, const Quaternion& b, float t) {
    Quaternion end = b;
    float d = Dot(a, b);
    if (d < 0.f) {
        end = {-b.x, -b.y, -b.z, -b.w};
        d = -d;
    }
    if (d > 0.9995f) return LerpUnclamped(a, end, t);
    const float theta = std::acos(std::min(d, 1.f));
    const float sinTheta = std::sin(theta);
    const float wa = std::sin((1.f - t) * theta) / sinTheta;
    const float wb = std::sin(t * theta) / sinTheta;
    return Quaternion{a.x * wa + end.x * wb, a.y * wa + end.y * wb, a.z * wa + end.z * wb,
                      a.w * wa + end.w * wb}
        .Normalized();
}

Quaternion Quaternion::Lerp(const Quaternion& a, const Quaternion& b, float t) {
    return LerpUnclamped(a, b, Mathf::Clamp01(t));
}

Quaternion Quaternion::LerpUnclamped(const Quaternion& a, const Quaternion& b, float t) {
    const float sign = Dot(a, b) < 0.f ? -1.f : 1.f;
    const float wa = 1.f - t;
    const float wb = t * sign;
    return Quaternion{a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb, a.w * wa + b.w * wb}
        .Normalized();
}

Quaternion Quaternion::RotateTowards(const Quaternion& from, const Quaternion& to, float maxDegreesDelta) {
    const Quaternion start = from.Normalized();
    const Quaternion end = to.Normalized();
    // The world-space turn that takes start to end, the short way round.
    Quaternion delta = end * Conjugate(start);
    if (delta.w < 0.f) delta = {-delta.x, -delta.y, -delta.z, -delta.w};
    const Vector3 axis{delta.x, delta.y, delta.z};
    const float s = axis.Magnitude();
    if (s < 1e-7f) return maxDegreesDelta >= 0.f ? end : start;
    const float angle = 2.f * std::atan2(s, delta.w) * Mathf::Rad2Deg;
    const float step = std::max(std::min(maxDegreesDelta, angle), angle - 180.f);
    if (step >= angle) return end;
    return (AngleAxis(step, axis / s) * start).Normalized();
}

Quaternion Quaternion::Normalized() const {
    const float n = std::sqrt(x * x + y * y + z * z + w * w);
    if (n < 1e-6f) return Identity();
    return {x / n, y / n, z / n, w / n};
}

bool operator==(const Quaternion& a, const Quaternion& b) {
    return std::fabs(Quaternion::Dot(a, b)) > 1.f - 1e-6f;
}

}  // namespace engine
