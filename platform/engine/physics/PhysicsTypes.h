#pragma once
// Small value types shared by the physics components and queries.

#include <cstdint>

namespace engine {

// How Rigidbody::AddForce / AddTorque read their vector. Every mode is accumulated and applied
// at the next physics step of Time::FixedDeltaTime() seconds (dt):
enum class ForceMode : std::uint8_t {
    Force,           // newtons (torque: N*m) over the step: dv = F / mass * dt
    Acceleration,    // m/s^2 (torque: rad/s^2) over the step, mass ignored: dv = a * dt
    Impulse,         // N*s (torque: N*m*s) at once: dv = J / mass
    VelocityChange,  // m/s (torque: rad/s) at once, mass ignored: dv = v
};

// Whether a query reports trigger colliders. UseGlobal follows Physics::QueriesHitTriggers().
enum class QueryTriggerInteraction : std::uint8_t { UseGlobal, Ignore, Collide };

// Axes a body may not move along or turn about (world axes). Bit flags: combine with |.
enum class RigidbodyConstraints : std::uint8_t {
    None = 0,
    FreezePositionX = 1 << 0,
    FreezePositionY = 1 << 1,
    FreezePositionZ = 1 << 2,
    FreezeRotationX = 1 << 3,
    FreezeRotationY = 1 << 4,
    FreezeRotationZ = 1 << 5,
    FreezePosition = FreezePositionX | FreezePositionY | FreezePositionZ,
    FreezeRotation = FreezeRotationX | FreezeRotationY | FreezeRotationZ,
    FreezeAll = FreezePosition | FreezeRotation,
};

constexpr RigidbodyConstraints operator|(RigidbodyConstraints a, RigidbodyConstraints b) {
    return static_cast<RigidbodyConstraints>(static_cast<std::uint8_t>(a) | static_cast<std::uint8_t>(b));
}
constexpr RigidbodyConstraints operator&(RigidbodyConstraints a, RigidbodyConstraints b) {
    return static_cast<RigidbodyConstraints>(static_cast<std::uint8_t>(a) & static_cast<std::uint8_t>(b));
}
constexpr RigidbodyConstraints operator~(RigidbodyConstraints a) {
    return static_cast<RigidbodyConstraints>(~static_cast<std::uint8_t>(a) & 0x3F);
}
constexpr bool HasFlag(RigidbodyConstraints set, RigidbodyConstraints flag) {
    return (static_cast<std::uint8_t>(set) & static_cast<std::uint8_t>(flag)) != 0;
}

// How a dynamic body's transform is placed between physics steps.
enum class RigidbodyInterpolation : std::uint8_t {
    None,         // the transform shows the pose of the last step
    Interpolate,  // between the last two steps' poses (one step behind, smooth)
    Extrapolate,  // the last pose moved on by the velocity (no lag, may overshoot)
};

// How a dynamic body meets what lies on its way within one step.
enum class CollisionDetectionMode : std::uint8_t {
    Discrete,    // only the pose at the end of each step is tested: a fast body can cross a
                 // thin collider or trigger between two steps unseen
    Continuous,  // a sphere is swept along the step's motion as well (see Rigidbody)
};

// How the friction or bounciness of two touching colliders combine. When the two differ, the
// later one in this list wins (Maximum over Multiply over Minimum over Average).
enum class PhysicMaterialCombine : std::uint8_t { Average, Minimum, Multiply, Maximum };

}  // namespace engine
