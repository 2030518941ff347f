/*
 * Keeps the camera in front of geometry by probing backwards from the pivot in LateUpdate and
 * writing a smoothed distance into the camera's local z. Start has to run first, because the rest
 * distance it records sets both the cast length and the upper clamp. The overlap test and the cast
 * hits go through the same Ignored filter.
 */
#include "game/player/ProtectCameraFromWallClip.h"

#include <algorithm>

#include "game/player/CameraOrbitMy.h"
#include "platform/engine/core/GameObject.h"
#include "platform/engine/core/Time.h"
#include "platform/engine/core/Transform.h"
#include "platform/engine/math/Mathf.h"
#include "platform/engine/math/Ray.h"
#include "platform/engine/physics/Collider.h"
#include "platform/engine/physics/Physics.h"
#include "platform/engine/physics/RaycastHit.h"
#include "platform/engine/physics/Rigidbody.h"

namespace game {

using engine::Physics;
using engine::QueryTriggerInteraction;
using engine::Vector3;

void ProtectCameraFromWallClip::Start() {
    // References already set are kept; otherwise the first child becomes the pivot and that
    // child's first child the camera.
    if (!pivot && transform().ChildCount() > 0) pivot = transform().GetChild(0);
    if (!cam && pivot && pivot->ChildCount() > 0) cam = pivot->GetChild(0);
    if (cam) originalDist = cam->LocalPosition().Magnitude();
    currentDist = originalDist;
}

bool ProtectCameraFromWallClip::Ignored(const engine::Collider& collider) const {
    if (collider.IsTrigger()) return true;
    const engine::Rigidbody* body = collider.AttachedRigidbody();
    // The tag on the rigidbody's object counts too, so an untagged collider on a child of a tagged
    // body is still ignored.
    const engine::GameObject& owner = body ? body->gameObject() : collider.gameObject();
    return owner.CompareTag(dontClipTag) || collider.gameObject().CompareTag(dontClipTag);
}

void ProtectCameraFromWallClip::LateUpdate() {
    if (!cam || !pivot) return;
    const Vector3 back = -pivot->Forward();
    Vector3 start = pivot->Position() + pivot->Forward() * sphereCastRadius;
    bool blockedAtStart = false;
    for (const engine::Collider* c : Physics::OverlapSphere(start, sphereCastRadius, Physics::AllLayers,
                                                            QueryTriggerInteraction::Ignore)) {
        if (!Ignored(*c)) {
            blockedAtStart = true;
            break;
        }
    }
    std::vector<engine::RaycastHit> hits;
    // When the sphere already overlaps an obstacle at its start, a thin ray from one radius
    // further forward takes its place.
    if (blockedAtStart) {
        start += pivot->Forward() * sphereCastRadius;
        hits = Physics::RaycastAll(start, back, originalDist - sphereCastRadius,
                                   Physics::DefaultRaycastLayers, QueryTriggerInteraction::Ignore);
    } else {
        // With a rest distance of 4 and a radius of 0.1, the centre starts 0.1 ahead of the pivot
        // and travels 4.1, ending 4 behind it.
        hits = Physics::SphereCastAll(start, sphereCastRadius, back, originalDist + sphereCastRadius,
                                      Physics::DefaultRaycastLayers, QueryTriggerInteraction::Ignore);
    }
    // The loop below stops at the first hit that counts, so the hits must be ordered nearest
    // first.
    std::sort(hits.begin(), hits.end(), [](const engine::RaycastHit& a, const engine::RaycastHit& b) {
        return a.distance < b.distance;
    });
    float targetDist = originalDist;
    for (const engine::RaycastHit& hit : hits) {
        if (!hit.collider || Ignored(*hit.collider)) continue;
        // Points behind the pivot have negative local z, so a hit at z = -2.5 gives a distance of
        // 2.5.
        targetDist = -pivot->InverseTransformPoint(hit.point).z;
        break;
    }
    const float offset = p ? p->cameraPositionOffset_current : 0.f;
    // A target nearer than the current distance selects the quicker clipMoveTime; moveVelocity
    // carries the smoothing state between frames.
    currentDist = engine::Mathf::SmoothDamp(currentDist, targetDist - offset, moveVelocity,
                                            currentDist > targetDist ? clipMoveTime : returnTime,
                                            engine::Mathf::Infinity, engine::Time::DeltaTime());
    currentDist = engine::Mathf::Clamp(currentDist, closestDistance, originalDist);
    cam->SetLocalPosition({0.f, 0.f, -currentDist});
}

}  // namespace game
