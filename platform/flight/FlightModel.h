#pragma once
// The formulas of the arcade flight model, in one place and free of the scene, so that the
// controller and its tests read the same ones. Every result is an acceleration (m/s^2) or a rate;
// the controller multiplies accelerations by the body's mass.
//
// Frames: `forward`, `up` and `right` are the body's axes in world space (unit vectors); velocity
// is world space, m/s.

#include "platform/engine/math/Vector3.h"
#include "platform/flight/FlightTunables.h"

namespace flight::model {

// Airspeed along the nose; negative when the plane rolls backwards.
float ForwardSpeed(const engine::Vector3& velocity, const engine::Vector3& forward);

// How much the wings work at a forward speed, 0..1: (v / take-off speed)^2, clamped; 0 at or
// below 0 m/s.
float AeroEffect(const AeroplaneTunables& t, float forwardSpeed);

// Lift acceleration along the body's up axis: min(liftPerSpeedSquared * v^2, maxLift) for v > 0,
// else 0.
float Lift(const AeroplaneTunables& t, float forwardSpeed);

// Drag acceleration (world vector): -(dragCoefficient + [airBrakes] airBrakeDrag) * |v| * v.
engine::Vector3 Drag(const AeroplaneTunables& t, const engine::Vector3& velocity, bool airBrakes);

// Thrust acceleration along the nose: throttle (0..1) * maxThrust.
float Thrust(const AeroplaneTunables& t, float throttle);

// Acceleration that turns the velocity towards the nose:
// (forward * |v| - v) * alignRate * AeroEffect(forward speed).
engine::Vector3 Alignment(const AeroplaneTunables& t, const engine::Vector3& velocity,
                          const engine::Vector3& forward);

// Throttle after one step of `dt` seconds with the throttle input (-1..1: close..open), clamped to
// 0..1. An engine that is off has throttle 0.
float StepThrottle(const AeroplaneTunables& t, float throttle, float input, float dt, bool engineOn);

// Bank angle in degrees, positive with the right wing down, in (-180, 180].
float BankAngle(const engine::Vector3& right, const engine::Vector3& up);
// Pitch angle in degrees, positive with the nose up, in [-90, 90].
float PitchAngle(const engine::Vector3& forward);

// Body rates wanted by the controls, degrees per second: x pitch (nose up positive), y yaw (nose
// right positive), z roll (right wing down positive). Inputs are -1..1 with the same signs.
// Authority scales with `aero`; without roll input the wings level (autoLevel * bank), and a banked
// plane yaws into the turn (bankedTurnRate * sin(bank) * aero).
engine::Vector3 WantedRates(const AeroplaneTunables& t, float roll, float pitch, float yaw, float bankDegrees,
                            float aero);

// Nose-wheel steering angle (degrees, positive right) for the yaw input at a forward speed.
float NoseSteer(const AeroplaneTunables& t, float yaw, float forwardSpeed);

}  // namespace flight::model
