#pragma once
// Every tunable of the physics layer, with its unit. Changing one changes behaviour for every
// world; per-world settings (gravity, layer matrix, trigger policy) live in Physics.

namespace engine::PhysicsTunables {

// Two solid colliders whose closest points are at most this far apart touch (contact events).
// Slightly positive so that a resting contact does not flicker between enter and exit.
inline constexpr float kContactOffset = 0.01f;  // metres
// A trigger reports a collider once they overlap or touch.
inline constexpr float kTriggerOffset = 0.f;  // metres

// Smallest radius / half extent a shape is built with: a capsule or sphere of radius 0 is a
// valid, very thin shape instead of a degenerate one.
inline constexpr float kMinShapeSize = 0.001f;  // metres
// Collision margin of boxes: their edges and corners are rounded by this much (queries grazing an
// edge see it up to this far off).
inline constexpr float kBoxMargin = 0.01f;  // metres
// Collision margin of convex hulls (Bullet grows hulls outwards by their margin).
inline constexpr float kHullMargin = 0.005f;  // metres

// A body that stays below both speeds for kSleepTime falls asleep (no cost until touched).
inline constexpr float kLinearSleepSpeed = 0.1f;   // m/s
inline constexpr float kAngularSleepSpeed = 0.1f;  // rad/s

// Queries with an infinite length stop here: the hit precision of a ray is relative to its
// length, and no scene of the game is larger.
inline constexpr float kMaxQueryDistance = 100000.f;  // metres

// Default for Rigidbody::MaxAngularVelocity.
inline constexpr float kDefaultMaxAngularVelocity = 50.f;  // rad/s

// At most this many contact points are reported per collision event.
inline constexpr int kMaxContactsPerCollision = 8;

// Default world gravity.
inline constexpr float kDefaultGravityY = -9.81f;  // m/s^2

// Wheels: a suspension compressed past its travel pushes back this many times harder than its
// spring (the bump stop), which keeps the chassis off the ground on hard landings.
inline constexpr float kWheelBumpStopFactor = 10.f;  // multiple of the spring rate
// Wheels: inertia of a wheel is this factor * mass * radius^2 (a solid disc is 0.5).
inline constexpr float kWheelInertiaFactor = 0.5f;

}  // namespace engine::PhysicsTunables
