#include "platform/aikit/navigation/NavAgent.h"

#include <algorithm>
#include <cmath>

#include "platform/aikit/navigation/NavMeshes.h"
#include "platform/engine/core/GameObject.h"
#include "platform/engine/core/Time.h"
#include "platform/engine/core/Transform.h"
#include "platform/engine/math/Quaternion.h"
#include "platform/engine/physics/Rigidbody.h"
#include "platform/engine/system/Log.h"

namespace aikit {
namespace {

using engine::Vector3;

// How far short of the stopping distance an agent may be and count as arrived.
constexpr float kArrivalSlack = 0.01f;

float PlanDistance(const Vector3& a, const Vector3& b) {
    return std::hypot(a.x - b.x, a.z - b.z);
}

// The nearest enabled Rigidbody on the object itself: a body further up belongs to whatever
// carries the agent, which the agent must not drive.
engine::Rigidbody* BodyOf(const engine::GameObject& object) {
    auto* body = object.GetComponent<engine::Rigidbody>();
    return body && body->IsActiveAndEnabled() ? body : nullptr;
}

}  // namespace

NavAgent::NavAgent() = default;
NavAgent::~NavAgent() = default;

void NavAgent::SetSpeed(float metresPerSecond) {
    if (!std::isfinite(metresPerSecond) || metresPerSecond < 0.f) {
        engine::Log::Error("NavAgent on '" + gameObject().Name() +
                           "': refused a negative or non-finite speed");
        return;
    }
    speed_ = metresPerSecond;
}

void NavAgent::SetStoppingDistance(float metres) {
    if (!std::isfinite(metres) || metres < 0.f) {
        engine::Log::Error("NavAgent on '" + gameObject().Name() +
                           "': refused a negative or non-finite stopping distance");
        return;
    }
    stoppingDistance_ = metres;
}

void NavAgent::SetIsStopped(bool stopped) {
    stopped_ = stopped;
    if (stopped) Halt();
}

bool NavAgent::EnsureQuery() {
    std::shared_ptr<const NavMesh> mesh = NavMeshes::For(gameObject().GetScene());
    if (!mesh) return false;
    if (mesh != mesh_ || !query_) {
        query_.reset();
        mesh_ = std::move(mesh);
        query_ = std::make_unique<NavMeshQuery>(*mesh_);
    }
    return true;
}

bool NavAgent::SetDestination(const Vector3& destination) {
    corners_.clear();
    arrived_ = false;
    destination_ = destination;
    if (!EnsureQuery()) {
        failure_ = NavFailure::NoMesh;
        Halt();
        return false;
    }
    NavPath path = query_->FindPath(FeetPosition(), destination);
    failure_ = path.failure;
    if (!path.Found()) {
        Halt();
        return false;
    }
    destination_ = path.corners.back();
    previous_ = path.corners.front();
    corners_.assign(path.corners.begin() + 1, path.corners.end());
    // Already there: the path is done before it starts.
    if (RemainingDistance() <= stoppingDistance_ + kArrivalSlack) {
        corners_.clear();
        arrived_ = true;
        Halt();
    }
    return true;
}

void NavAgent::ResetPath() {
    corners_.clear();
    arrived_ = false;
    Halt();
}

std::vector<Vector3> NavAgent::RemainingCorners() const {
    return corners_;
}

float NavAgent::RemainingDistance() const {
    if (corners_.empty()) return 0.f;
    float distance = PlanDistance(FeetPosition(), corners_.front());
    for (std::size_t i = 1; i < corners_.size(); ++i)
        distance += PlanDistance(corners_[i - 1], corners_[i]);
    return distance;
}

Vector3 NavAgent::NavPosition() const {
    return FeetPosition();
}

Vector3 NavAgent::FeetPosition() const {
    const engine::Rigidbody* body = BodyOf(gameObject());
    const Vector3 origin = body ? body->Position() : transform().Position();
    return origin - Vector3::Up() * baseOffset_;
}

void NavAgent::Halt() {
    engine::Rigidbody* body = BodyOf(gameObject());
    if (body && !body->IsKinematic()) {
        const Vector3 v = body->Velocity();
        body->SetVelocity({0.f, v.y, 0.f});
    }
}

void NavAgent::Place(const Vector3& feet, const Vector3& heading, float dt) {
    engine::Rigidbody* body = BodyOf(gameObject());
    const Vector3 origin = feet + Vector3::Up() * baseOffset_;
    const bool turn = updateRotation_ && (heading.x != 0.f || heading.z != 0.f);
    const engine::Quaternion facing =
        turn ? engine::Quaternion::LookRotation({heading.x, 0.f, heading.z}) : engine::Quaternion::Identity();
    if (!body) {
        transform().SetPosition(origin);
        if (turn) transform().SetRotation(facing);
    } else if (body->IsKinematic()) {
        body->MovePosition(origin);
        if (turn) body->MoveRotation(facing);
    } else {
        // Only the horizontal part: the body keeps falling and standing on its own.
        const Vector3 now = body->Position();
        const float vy = body->Velocity().y;
        body->SetVelocity({(origin.x - now.x) / dt, vy, (origin.z - now.z) / dt});
        if (turn) body->MoveRotation(facing);
    }
}

void NavAgent::FixedUpdate() {
    if (haltPending_) {
        haltPending_ = false;
        Halt();
    }
    if (corners_.empty() || stopped_) return;
    const float dt = engine::Time::FixedDeltaTime();
    if (!(dt > 0.f)) return;
    Vector3 feet = FeetPosition();
    // A dynamic body lands short of where it was sent (friction, pushes): arrival is judged from
    // where it really is, at the start of each step.
    if (RemainingDistance() <= stoppingDistance_ + kArrivalSlack) {
        Arrive();
        return;
    }
    // Never walk past the stopping point: the budget ends there.
    float budget = std::min(speed_ * dt, RemainingDistance() - stoppingDistance_);
    Vector3 heading{};
    while (budget > 0.f && !corners_.empty()) {
        const Vector3 next = corners_.front();
        const float toNext = PlanDistance(feet, next);
        heading = next - feet;
        if (toNext <= budget) {
            feet = next;
            budget -= toNext;
            previous_ = next;
            corners_.erase(corners_.begin());
            continue;
        }
        const float t = budget / toNext;
        feet.x += (next.x - feet.x) * t;
        feet.z += (next.z - feet.z) * t;
        // Height follows the segment between the corners, by how far along it the agent is.
        const float segment = PlanDistance(previous_, next);
        const float along = segment > 0.f ? 1.f - PlanDistance(feet, next) / segment : 1.f;
        feet.y = previous_.y + (next.y - previous_.y) * std::clamp(along, 0.f, 1.f);
        budget = 0.f;
    }
    Place(feet, heading, dt);
    // Kinematic bodies and plain transforms land exactly where they were sent: arrival can be
    // told now. A dynamic body is judged at the next step.
    const engine::Rigidbody* body = BodyOf(gameObject());
    if (body && !body->IsKinematic()) return;
    float remaining = corners_.empty() ? 0.f : PlanDistance(feet, corners_.front());
    for (std::size_t i = 1; i < corners_.size(); ++i)
        remaining += PlanDistance(corners_[i - 1], corners_[i]);
    if (remaining <= stoppingDistance_ + kArrivalSlack) Arrive();
}

void NavAgent::Arrive() {
    corners_.clear();
    arrived_ = true;
    // A dynamic body still carries this step's velocity into the step that follows: it is halted
    // at the next FixedUpdate, after it has landed.
    haltPending_ = true;
}

void NavAgent::OnDisable() {
    Halt();
}

}  // namespace aikit
