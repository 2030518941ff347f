#pragma once
// Every tunable of the arcade flight model, with its unit. An AeroplaneController holds its own
// copy in its public `settings` field; a plane template changes the defaults there.
//
// Forces are given as accelerations (m/s^2, per kilogram of the body): the model multiplies by
// the body's mass, so a plane flies the same whatever its rigid body weighs (a game may make a
// parked plane heavy and a flown one light). The landing gear's springs are scaled the same way.

namespace flight {

struct AeroplaneTunables {
    // Engine.
    float maxThrust = 9.f;      // m/s^2 along the nose at full throttle
    float throttleRate = 0.6f;  // throttle change per second while the throttle input is held

    // Lift along the body's up axis: liftPerSpeedSquared * v^2 (v: airspeed along the nose, never
    // negative), capped at maxLift. With the defaults the wings carry the plane from
    // sqrt(9.81 / 0.0383) = 16 m/s: the take-off speed.
    float liftPerSpeedSquared = 0.0383f;  // (m/s^2) / (m/s)^2
    float maxLift = 9.81f;                // m/s^2

    // Drag against the velocity: (dragCoefficient + air brakes * airBrakeDrag) * |v|^2. Full
    // throttle then settles at sqrt(maxThrust / dragCoefficient) = 40 m/s, 18.6 m/s with the air
    // brakes out.
    float dragCoefficient = 0.0056f;  // (m/s^2) / (m/s)^2
    float airBrakeDrag = 0.02f;       // added while the air brakes are on

    // The wings turn the velocity towards the nose at alignRate * aero per second (aero, 0..1,
    // rises with the square of the airspeed up to the take-off speed): pointing the nose is
    // steering the flight path.
    float alignRate = 1.6f;  // 1/s

    // Control rates at full deflection (degrees per second about the body's axes), reached with
    // the first-order response controlResponse; control authority grows like aero.
    float rollRate = 90.f;
    float pitchRate = 40.f;
    float yawRate = 20.f;
    float controlResponse = 5.f;  // 1/s
    // Without roll input the wings level themselves at this rate per degree of bank.
    float autoLevel = 1.2f;  // (degrees per second) per degree
    // A banked plane turns: yaw rate bankedTurnRate * sin(bank) * aero.
    float bankedTurnRate = 35.f;  // degrees per second

    // Landing gear (the plane's WheelColliders). Springs scale with the body's mass.
    float gearSpringPerKg = 60.f;   // N/m per kg
    float gearDamperPerKg = 9.f;    // N*s/m per kg
    float wheelMassPerKg = 0.005f;  // kg of wheel per kg of body (spin inertia)
    // Wheel brakes, on while parked or with the air brakes out, as a deceleration of the body.
    float brakeDeceleration = 6.f;  // m/s^2
    // Nose-wheel steering by the yaw input: maxNoseSteer degrees at rest, fading to
    // minNoseSteer at the take-off speed.
    float maxNoseSteer = 30.f;  // degrees
    float minNoseSteer = 4.f;   // degrees

    float TakeOffSpeed() const;  // m/s at which lift reaches maxLift
};

}  // namespace flight
