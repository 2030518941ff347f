#pragma once
// NavAgent: walks its object along a path on the navigation mesh of its scene (NavMeshes), at a
// constant speed, and stops at the destination.
//
// Movement happens in FixedUpdate, once per physics step, so it depends on the fixed step only
// (never on the frame rate) and is the same on every run. What it moves:
//   - a kinematic Rigidbody on the object: MovePosition (it pushes what is in the way);
//   - a dynamic Rigidbody: its horizontal velocity (gravity and collisions keep their say);
//   - no Rigidbody: the transform.
// The object's origin is kept `BaseOffset` metres above the mesh surface (a capsule's half
// height for a character whose origin is its centre). Distances (stopping, remaining) are
// measured in plan view (x and z): the body's height and the mesh surface's differ by a few
// centimetres on slopes and steps.
//
// The path is planned once, when the destination is set; the mesh is static, so it stays valid.

#include <memory>
#include <vector>

#include "platform/aikit/navigation/NavMeshQuery.h"
#include "platform/engine/core/Component.h"
#include "platform/engine/math/Vector3.h"

namespace aikit {

class NavMesh;

class NavAgent final : public engine::Component {
public:
    NavAgent();
    ~NavAgent() override;

    // Plans a path from where the agent stands to `destination`. False, with PathFailure() set
    // and no path, when there is no mesh or no path; a previous path is dropped either way.
    bool SetDestination(const engine::Vector3& destination);
    // The destination on the mesh (as planned); the last one asked for when planning failed.
    const engine::Vector3& Destination() const { return destination_; }
    // Drops the path; the agent stands where it is.
    void ResetPath();

    // Metres per second along the path; >= 0.
    float Speed() const { return speed_; }
    void SetSpeed(float metresPerSecond);
    // The agent arrives (and its path ends) this many metres before the destination; >= 0.
    float StoppingDistance() const { return stoppingDistance_; }
    void SetStoppingDistance(float metres);
    float BaseOffset() const { return baseOffset_; }
    void SetBaseOffset(float metres) { baseOffset_ = metres; }
    // Turn the object to face where it walks (about the vertical only). On by default.
    bool UpdateRotation() const { return updateRotation_; }
    void SetUpdateRotation(bool update) { updateRotation_ = update; }

    // A brake: a stopped agent keeps its path and resumes it when released.
    bool IsStopped() const { return stopped_; }
    void SetIsStopped(bool stopped);

    bool HasPath() const { return !corners_.empty(); }
    // Set when the agent reached its last destination (within StoppingDistance plus 1 cm) (cleared by
    // SetDestination / ResetPath).
    bool HasArrived() const { return arrived_; }
    // Why the last SetDestination failed; None after a success.
    NavFailure PathFailure() const { return failure_; }
    // The corners still ahead (the next one first); empty without a path.
    std::vector<engine::Vector3> RemainingCorners() const;
    // Metres left along the path (plan view), 0 without one.
    float RemainingDistance() const;
    // Where the agent stands on the mesh as it tracks it (its feet).
    engine::Vector3 NavPosition() const;

    void FixedUpdate() override;
    void OnDisable() override;

private:
    engine::Vector3 FeetPosition() const;
    void Place(const engine::Vector3& feet, const engine::Vector3& heading, float dt);
    void Halt();
    void Arrive();
    bool EnsureQuery();

    float speed_ = 3.5f;
    float stoppingDistance_ = 0.1f;
    float baseOffset_ = 0.f;
    bool updateRotation_ = true;
    bool stopped_ = false;
    bool arrived_ = false;
    bool haltPending_ = false;
    NavFailure failure_ = NavFailure::None;
    engine::Vector3 destination_{};
    // Corners still ahead; `previous_` is the corner (or start) the agent last passed.
    std::vector<engine::Vector3> corners_;
    engine::Vector3 previous_{};
    std::shared_ptr<const NavMesh> mesh_;
    std::unique_ptr<NavMeshQuery> query_;
};

}  // namespace aikit
