/*
 * Turns flight state and control inputs into accelerations and rates with pure functions that keep
 * nothing between calls. The take-off speed derived from the lift tunables is the shared scale:
 * AeroEffect and NoseSteer measure speed against it, Alignment uses AeroEffect, and WantedRates
 * takes such a factor from its caller. Control inputs are clamped here, so raw values may be
 * passed. StepThrottle alone involves time, and its result is the throttle to pass in next.
 */
#include "platform/flight/FlightModel.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/math/Mathf.h"

namespace flight {

float AeroplaneTunables::TakeOffSpeed() const {
    // The negated comparisons send NaN tunables here too; Infinity then makes AeroEffect 0 and
    // keeps NoseSteer at its full range.
    if (!(liftPerSpeedSquared > 0.f) || !(maxLift > 0.f)) return engine::Mathf::Infinity;
    return std::sqrt(maxLift / liftPerSpeedSquared);
}

namespace model {

using engine::Vector3;

float ForwardSpeed(const Vector3& velocity, const Vector3& forward) {
    return Vector3::Dot(velocity, forward);
}

float AeroEffect(const AeroplaneTunables& t, float forwardSpeed) {
    const float vto = t.TakeOffSpeed();
    if (!(forwardSpeed > 0.f) || !std::isfinite(vto)) return 0.f;
    const float r = std::min(forwardSpeed / vto, 1.f);
    return r * r;
}

float Lift(const AeroplaneTunables& t, float forwardSpeed) {
    if (!(forwardSpeed > 0.f)) return 0.f;
    return std::min(t.liftPerSpeedSquared * forwardSpeed * forwardSpeed, t.maxLift);
}

Vector3 Drag(const AeroplaneTunables& t, const Vector3& velocity, bool airBrakes) {
    const float c = t.dragCoefficient + (airBrakes ? t.airBrakeDrag : 0.f);
    return velocity * (-c * velocity.Magnitude());
}

float Thrust(const AeroplaneTunables& t, float throttle) {
    return std::clamp(throttle, 0.f, 1.f) * t.maxThrust;
}

Vector3 Alignment(const AeroplaneTunables& t, const Vector3& velocity, const Vector3& forward) {
    const float aero = AeroEffect(t, ForwardSpeed(velocity, forward));
    if (aero <= 0.f) return {};
    return (forward * velocity.Magnitude() - velocity) * (t.alignRate * aero);
}

float StepThrottle(const AeroplaneTunables& t, float throttle, float input, float dt, bool engineOn) {
    if (!engineOn) return 0.f;
    return std::clamp(throttle + std::clamp(input, -1.f, 1.f) * t.throttleRate * dt, 0.f, 1.f);
}

float BankAngle(const Vector3& right, const Vector3& up) {
    return std::atan2(-right.y, up.y) * engine::Mathf::Rad2Deg;
}

float PitchAngle(const Vector3& forward) {
    // Rounding can push a unit vector's y slightly past 1, where asin would return NaN.
    return std::asin(std::clamp(forward.y, -1.f, 1.f)) * engine::Mathf::Rad2Deg;
}

Vector3 WantedRates(const AeroplaneTunables& t, float roll, float pitch, float yaw, float bankDegrees,
                    float aero) {
    roll = std::clamp(roll, -1.f, 1.f);
    pitch = std::clamp(pitch, -1.f, 1.f);
    yaw = std::clamp(yaw, -1.f, 1.f);
    // Levelling needs an input of exactly 0. With the defaults a 30 degree bank asks for -36
    // degrees per second; 90 degrees asks for -108, which the clamp below cuts to -90.
    const float rollRate = roll != 0.f ? roll * t.rollRate : -bankDegrees * t.autoLevel;
    const float turn = t.bankedTurnRate * std::sin(bankDegrees * engine::Mathf::Deg2Rad);
    return {pitch * t.pitchRate * aero, (yaw * t.yawRate + turn) * aero,
            std::clamp(rollRate, -t.rollRate, t.rollRate) * aero};
}

float NoseSteer(const AeroplaneTunables& t, float yaw, float forwardSpeed) {
    const float vto = t.TakeOffSpeed();
    const float s =
        std::isfinite(vto) && vto > 0.f ? std::clamp(std::fabs(forwardSpeed) / vto, 0.f, 1.f) : 0.f;
    // With the defaults, full yaw at half the take-off speed gives 30 + (4 - 30) * 0.5 = 17
    // degrees.
    return std::clamp(yaw, -1.f, 1.f) * (t.maxNoseSteer + (t.minNoseSteer - t.maxNoseSteer) * s);
}

}  // namespace model
}  // namespace flight
