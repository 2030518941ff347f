#pragma once
// Internal to the physics module: conversions between engine math and Bullet, and what a
// collider hands the world when it builds its shape. Engine and Bullet share one convention for
// vectors and quaternions (x, y, z, w with the usual product), so conversions copy components.

#include <btBulletDynamicsCommon.h>

#include <cstdint>
#include <memory>

#include "platform/engine/core/Transform.h"
#include "platform/engine/math/Quaternion.h"
#include "platform/engine/math/Vector3.h"

namespace engine::detail {

inline btVector3 ToBt(const Vector3& v) {
    return btVector3(v.x, v.y, v.z);
}
inline Vector3 FromBt(const btVector3& v) {
    return Vector3{v.x(), v.y(), v.z()};
}
inline btQuaternion ToBt(const Quaternion& q) {
    return btQuaternion(q.x, q.y, q.z, q.w);
}
inline Quaternion FromBt(const btQuaternion& q) {
    return Quaternion{q.x(), q.y(), q.z(), q.w()};
}
inline btTransform ToBt(const Vector3& position, const Quaternion& rotation) {
    return btTransform(ToBt(rotation), ToBt(position));
}
// The world pose (no scale) of a transform.
inline btTransform WorldPose(const Transform& t) {
    return ToBt(t.Position(), t.Rotation());
}

inline bool NearlyIdentity(const btTransform& t) {
    const btQuaternion q = t.getRotation();
    return t.getOrigin().length2() < 1e-12f && std::abs(std::abs(q.w()) - 1.f) < 1e-6f;
}

// Changes whenever the local placement of `t` or of any ancestor up to (not including) `stop`
// changes, or the chain of parents itself changes. Cheap: one version and pointer per level.
inline std::uint64_t ChainStamp(const Transform* t, const Transform* stop) {
    std::uint64_t h = 0xcbf29ce484222325ull;
    for (; t && t != stop; t = t->Parent()) {
        h = (h ^ t->Version()) * 0x100000001b3ull;
        h = (h ^ static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(t))) * 0x100000001b3ull;
    }
    return h;
}

// A collider's shape as built for one scale.
struct ShapeBuild {
    std::unique_ptr<btCollisionShape> shape;          // null: the collider has no usable shape
    std::shared_ptr<const void> keepAlive;            // data the shape reads in place (mesh, heights)
    btTransform offset = btTransform::getIdentity();  // shape pose in the object's frame (metres)
    float volume = 0.f;                               // m^3, for the automatic centre of mass
    bool concave = false;                             // triangle mesh or heightfield
};

}  // namespace engine::detail
