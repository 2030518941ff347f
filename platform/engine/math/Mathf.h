#pragma once
// Scalar helpers shared by the whole engine. Angles are in degrees unless a name says Radians;
// times are in seconds.

#include <cmath>
#include <cstdint>
#include <limits>

namespace engine::Mathf {

inline constexpr float PI = 3.14159265358979323846f;
inline constexpr float Deg2Rad = PI / 180.f;
inline constexpr float Rad2Deg = 180.f / PI;
// Practical tolerance for "is this zero" checks on values of order one (about eight float ulps at
// 1.0). Not the smallest representable float: that is useless for comparisons after arithmetic.
inline constexpr float Epsilon = 1e-6f;
inline constexpr float Infinity = std::numeric_limits<float>::infinity();
inline constexpr float NegativeInfinity = -std::numeric_limits<float>::infinity();

inline bool IsFinite(float v) {
    return std::isfinite(v);
}

constexpr float Clamp(float v, float min, float max) {
    return v < min ? min : (v > max ? max : v);
}
constexpr int Clamp(int v, int min, int max) {
    return v < min ? min : (v > max ? max : v);
}
constexpr float Clamp01(float v) {
    return Clamp(v, 0.f, 1.f);
}

constexpr float Min(float a, float b) {
    return a < b ? a : b;
}
constexpr float Max(float a, float b) {
    return a > b ? a : b;
}
constexpr int Min(int a, int b) {
    return a < b ? a : b;
}
constexpr int Max(int a, int b) {
    return a > b ? a : b;
}
inline float Abs(float v) {
    return std::fabs(v);
}

// 1 for v >= 0 (zero included), -1 otherwise.
constexpr float Sign(float v) {
    return v >= 0.f ? 1.f : -1.f;
}

// Interpolation with t clamped to [0, 1].
constexpr float Lerp(float a, float b, float t) {
    return a + (b - a) * Clamp01(t);
}
constexpr float LerpUnclamped(float a, float b, float t) {
    return a + (b - a) * t;
}
// Where value lies between a and b, clamped to [0, 1]; 0 when a == b.
constexpr float InverseLerp(float a, float b, float value) {
    return a == b ? 0.f : Clamp01((value - a) / (b - a));
}

// Wraps t into [0, length] (length > 0); 0 when length is zero.
float Repeat(float t, float length);
// Bounces t between 0 and length.
float PingPong(float t, float length);
// Hermite ease between from and to, t clamped to [0, 1].
constexpr float SmoothStep(float from, float to, float t) {
    const float c = Clamp01(t);
    const float s = c * c * (3.f - 2.f * c);
    return from + (to - from) * s;
}

// Shortest signed difference target - current in degrees, in (-180, 180].
float DeltaAngle(float current, float target);
// Angle in degrees mapped to (-180, 180].
float NormalizeAngle(float degrees);
// Interpolates between two angles (degrees) the shortest way round; t clamped to [0, 1]. The
// result is not wrapped: LerpAngle(350, 10, 0.5) is 360.
float LerpAngle(float a, float b, float t);

// Moves current towards target by at most maxDelta (negative maxDelta moves away).
float MoveTowards(float current, float target, float maxDelta);
// MoveTowards for angles in degrees, going the shortest way round; ends exactly on target.
float MoveTowardsAngle(float current, float target, float maxDelta);

// Critically damped spring towards target. velocity (units per second) is carried between calls
// by the caller; smoothTime (seconds, clamped to >= 0.0001) is roughly the time to reach the
// target; maxSpeed caps the speed; deltaTime in seconds (negative treated as 0). The result never
// passes the target: when it would, it lands on the target and velocity becomes 0.
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float maxSpeed = Infinity,
                 float deltaTime = 0.02f);
// SmoothDamp for angles in degrees, taking the shortest way round.
float SmoothDampAngle(float current, float target, float& velocity, float smoothTime,
                      float maxSpeed = Infinity, float deltaTime = 0.02f);

// True when a and b are equal up to a relative tolerance (1e-6 of the larger magnitude), with an
// absolute floor of Epsilon so that values near zero compare sensibly.
bool Approximately(float a, float b);

// For camera pitch and similar limits: an angle outside (-360, 360) is brought inside by adding or
// subtracting 360 once, then clamped to [min, max].
float ClampAngle(float angle, float min, float max);

// Conversions to int saturate at the int range; NaN gives 0. Halves round away from zero.
int RoundToInt(float v);
int FloorToInt(float v);
int CeilToInt(float v);

// Smallest power of two >= v; 1 for v <= 1; 0 when the answer does not fit in an int (v > 2^30).
int NextPowerOfTwo(int v);
constexpr bool IsPowerOfTwo(int v) {
    return v > 0 && (v & (v - 1)) == 0;
}

}  // namespace engine::Mathf
