#pragma once
// Physics: the current world's physics settings and scene queries.
//
// Layers: every collider belongs to the layer of its object (0..31). Two colliders collide
// when their layers collide in the world's layer matrix (all pairs by default). Queries take a
// mask of layers to report (bit n = layer n).
//
// Rays that start inside a collider do not report that collider (the ray only "sees" surfaces
// it enters from outside); mesh and terrain surfaces are one-sided: a ray hits a triangle only
// from its front (the side its normal, Cross(b - a, c - a), points to). Sphere casts likewise
// ignore colliders the sphere already overlaps at its start. Use CheckSphere / OverlapSphere
// to find those.
//
// Trigger policy: QueryTriggerInteraction::Collide reports triggers, Ignore skips them,
// UseGlobal follows QueriesHitTriggers() (true by default).
//
// New, changed and moved components reach the physics scene at the next step. When
// AutoSyncTransforms() is set (the default) queries push them first, so they see the scene as it
// stands; otherwise they see it as of the last step or SyncTransforms().
//
// Infinite distances are capped at PhysicsTunables::kMaxQueryDistance.

#include <cstdint>
#include <limits>
#include <vector>

#include "platform/engine/math/Ray.h"
#include "platform/engine/math/Vector3.h"
#include "platform/engine/physics/PhysicsTypes.h"
#include "platform/engine/physics/RaycastHit.h"

namespace engine {

class Collider;

class Physics {
public:
    static constexpr int IgnoreRaycastLayer = 2;
    static constexpr std::uint32_t AllLayers = 0xFFFFFFFFu;
    // Every layer but IgnoreRaycastLayer: the default of ray and sphere casts.
    static constexpr std::uint32_t DefaultRaycastLayers = ~(1u << IgnoreRaycastLayer);
    static constexpr float Infinity = std::numeric_limits<float>::infinity();

    // World gravity in m/s^2 (default (0, -9.81, 0)). Setting it wakes every body.
    static Vector3 Gravity();
    static void SetGravity(const Vector3& gravity);

    static bool QueriesHitTriggers();
    static void SetQueriesHitTriggers(bool hit);

    static bool AutoSyncTransforms();
    static void SetAutoSyncTransforms(bool sync);
    // Pushes moved transforms to the physics scene now.
    static void SyncTransforms();

    // Layer matrix: whether colliders of layers a and b pass through each other. Symmetric.
    // Invalid layers are refused with an error line.
    static void IgnoreLayerCollision(int layerA, int layerB, bool ignore = true);
    static bool GetIgnoreLayerCollision(int layerA, int layerB);
    // Mask of the layers that collide with `layer`.
    static std::uint32_t GetLayerCollisionMask(int layer);

    // Nearest hit along a ray. `direction` need not be unit length (zero gives no hit).
    static bool Raycast(const Vector3& origin, const Vector3& direction, float maxDistance = Infinity,
                        std::uint32_t layerMask = DefaultRaycastLayers,
                        QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    static bool Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit,
                        float maxDistance = Infinity, std::uint32_t layerMask = DefaultRaycastLayers,
                        QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    static bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance = Infinity,
                        std::uint32_t layerMask = DefaultRaycastLayers,
                        QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    // Nearest hit on the segment from start to end.
    static bool Linecast(const Vector3& start, const Vector3& end, RaycastHit& hit,
                         std::uint32_t layerMask = DefaultRaycastLayers,
                         QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);

    // Every collider the ray passes into, nearest first (one hit per collider).
    static std::vector<RaycastHit> RaycastAll(
        const Ray& ray, float maxDistance = Infinity, std::uint32_t layerMask = DefaultRaycastLayers,
        QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    static std::vector<RaycastHit> RaycastAll(
        const Vector3& origin, const Vector3& direction, float maxDistance = Infinity,
        std::uint32_t layerMask = DefaultRaycastLayers,
        QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);

    // A sphere of `radius` metres swept from origin along direction: the first collider it
    // touches. The hit point is on that collider; distance is how far the sphere travelled.
    // Radius 0 is a ray; negative radii are refused.
    static bool SphereCast(const Vector3& origin, float radius, const Vector3& direction, RaycastHit& hit,
                           float maxDistance = Infinity, std::uint32_t layerMask = DefaultRaycastLayers,
                           QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    static bool SphereCast(const Ray& ray, float radius, RaycastHit& hit, float maxDistance = Infinity,
                           std::uint32_t layerMask = DefaultRaycastLayers,
                           QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    static std::vector<RaycastHit> SphereCastAll(
        const Ray& ray, float radius, float maxDistance = Infinity,
        std::uint32_t layerMask = DefaultRaycastLayers,
        QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    static std::vector<RaycastHit> SphereCastAll(
        const Vector3& origin, float radius, const Vector3& direction, float maxDistance = Infinity,
        std::uint32_t layerMask = DefaultRaycastLayers,
        QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);

    // Every collider that overlaps or touches the sphere, each once, in no particular order.
    static std::vector<Collider*> OverlapSphere(
        const Vector3& position, float radius, std::uint32_t layerMask = AllLayers,
        QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    // Whether any collider overlaps or touches the sphere.
    static bool CheckSphere(const Vector3& position, float radius,
                            std::uint32_t layerMask = DefaultRaycastLayers,
                            QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
};

}  // namespace engine
