#pragma once
// Internal to the physics module: helpers the colliders share when they build their shapes.

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/engine/core/GameObject.h"
#include "platform/engine/math/Vector3.h"
#include "platform/engine/physics/PhysicsTunables.h"
#include "platform/engine/system/Log.h"

namespace engine::detail {

inline Vector3 AbsScale(const Vector3& s) {
    return {std::fabs(s.x), std::fabs(s.y), std::fabs(s.z)};
}
inline float MaxAxis(const Vector3& s) {
    return std::max({std::fabs(s.x), std::fabs(s.y), std::fabs(s.z)});
}
inline float AtLeastMin(float v) {
    return std::max(v, PhysicsTunables::kMinShapeSize);
}
inline bool FiniteVector(const Vector3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// Logs a refused setter value with the collider's context.
inline void RefuseValue(const Component& c, const char* type, const char* what) {
    Log::Error(std::string(type) + " on '" + c.gameObject().Name() + "': refused " + what);
}

}  // namespace engine::detail
