/*
 * Most of these scalar helpers lean on one another. Repeat does the wrapping behind PingPong and
 * the signed angle ranges, and DeltaAngle lets the angle versions place the target beside current
 * and then work along a plain line. No state is kept between calls, so the spring's velocity lives
 * with the caller.
 */
#include "platform/engine/math/Mathf.h"

#include <algorithm>
#include <climits>

namespace engine::Mathf {

namespace {

// Float-to-int conversion of an out-of-range value is undefined; saturate instead.
int SaturateToInt(float v) {
    if (std::isnan(v)) return 0;
    // INT_MAX has no exact float and would round up to 2^31, so the test uses 2^31 itself; the
    // next float below, 2147483520, still fits.
    if (v >= 2147483648.f) return INT_MAX;
    if (v <= -2147483648.f) return INT_MIN;
    return static_cast<int>(v);
}

}  // namespace

float Repeat(float t, float length) {
    if (length == 0.f) return 0.f;
    // floor rounds down, so negative input wraps upwards: Repeat(-30, 360) is -30 + 360 = 330.
    // Rounding can land on length itself, and the clamp stops anything beyond.
    return Clamp(t - std::floor(t / length) * length, 0.f, length);
}

float PingPong(float t, float length) {
    const float r = Repeat(t, length * 2.f);
    return length - std::fabs(r - length);
}

float DeltaAngle(float current, float target) {
    float delta = Repeat(target - current, 360.f);
    if (delta > 180.f) delta -= 360.f;
    return delta;
}

float NormalizeAngle(float degrees) {
    float a = Repeat(degrees, 360.f);
    if (a > 180.f) a -= 360.f;
    return a;
}

float LerpAngle(float a, float b, float t) {
    return a + DeltaAngle(a, b) * Clamp01(t);
}

float MoveTowards(float current, float target, float maxDelta) {
    if (std::fabs(target - current) <= maxDelta) return target;
    return current + Sign(target - current) * maxDelta;
}

float MoveTowardsAngle(float current, float target, float maxDelta) {
    const float delta = DeltaAngle(current, target);
    // Returns target as given, not current + delta: from 350 towards 10 with 30 allowed, the
    // answer is 10, not 370.
    if (-maxDelta < delta && delta < maxDelta) return target;
    return MoveTowards(current, current + delta, maxDelta);
}

float SmoothDamp(float current, float target, float& velocity, float smoothTime, float maxSpeed,
                 float deltaTime) {
    smoothTime = std::max(0.0001f, smoothTime);
    deltaTime = std::max(0.f, deltaTime);
    const float omega = 2.f / smoothTime;
    // Rational approximation of exp(-omega * dt), accurate to well under a percent for the steps
    // a game takes and cheaper than exp.
    const float x = omega * deltaTime;
    const float decay = 1.f / (1.f + x + 0.48f * x * x + 0.235f * x * x * x);

    const float goal = target;
    // smoothTime is already above zero here, so an infinite maxSpeed gives an infinite limit
    // instead of NaN and the clamp has no effect.
    const float maxChange = std::max(0.f, maxSpeed) * smoothTime;
    const float change = Clamp(current - target, -maxChange, maxChange);
    target = current - change;

    // Exact critically damped step: from 0 to 10 at rest with smoothTime 0.5 and deltaTime 0.25,
    // omega is 4, temp -10, decay about 0.368 and output about 2.63.
    const float temp = (velocity + omega * change) * deltaTime;
    velocity = (velocity - omega * temp) * decay;
    float output = target + (change + temp) * decay;

    // Landing on or past the goal stops there; the spring would otherwise swing back.
    if ((goal - current > 0.f) == (output > goal)) {
        output = goal;
        velocity = 0.f;
    }
    return output;
}

float SmoothDampAngle(float current, float target, float& velocity, float smoothTime, float maxSpeed,
                      float deltaTime) {
    target = current + DeltaAngle(current, target);
    return SmoothDamp(current, target, velocity, smoothTime, maxSpeed, deltaTime);
}

bool Approximately(float a, float b) {
    const float scale = std::max(std::fabs(a), std::fabs(b));
    return std::fabs(b - a) <= std::max(1e-6f * scale, Epsilon);
}

float ClampAngle(float angle, float min, float max) {
    if (angle <= -360.f) angle += 360.f;
    if (angle >= 360.f) angle -= 360.f;
    return Clamp(angle, min, max);
}

int RoundToInt(float v) {
    return SaturateToInt(std::round(v));
}
int FloorToInt(float v) {
    return SaturateToInt(std::floor(v));
}
int CeilToInt(float v) {
    return SaturateToInt(std::ceil(v));
}

int NextPowerOfTwo(int v) {
    if (v <= 1) return 1;
    if (v > (1 << 30)) return 0;
    // Subtracting one first keeps exact powers unchanged; the shifts then fill every bit below the
    // top one: 20 becomes 19, then 31, then 32.
    unsigned u = static_cast<unsigned>(v) - 1u;
    u |= u >> 1;
    u |= u >> 2;
    u |= u >> 4;
    u |= u >> 8;
    u |= u >> 16;
    return static_cast<int>(u + 1u);
}

}  // namespace engine::Mathf
