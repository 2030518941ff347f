/*
 * Passes each Locomotion call to the NavAgent that Awake finds or adds; without an agent, commands
 * do nothing, numbers read 0 and the body counts as arrived.
 */
#include "platform/aikit/character/NavLocomotion.h"

#include "platform/aikit/navigation/NavAgent.h"
#include "platform/engine/core/GameObject.h"

namespace aikit {

void NavLocomotion::Awake() {
    NavAgent* agent = GetComponent<NavAgent>();
    if (!agent) agent = &gameObject().AddComponent<NavAgent>();
    agent_ = agent;
}

void NavLocomotion::SetDestination(const engine::Vector3& destination) {
    if (NavAgent* agent = agent_.Get()) {
        // The agent's brake outlasts a new destination, so one set elsewhere would hold the body
        // still if not released here.
        agent->SetIsStopped(false);
        agent->SetDestination(destination);
    }
}

void NavLocomotion::Stop() {
    if (NavAgent* agent = agent_.Get()) agent->ResetPath();
}

float NavLocomotion::Speed() const {
    const NavAgent* agent = agent_.Get();
    return agent ? agent->Speed() : 0.f;
}

void NavLocomotion::SetSpeed(float metresPerSecond) {
    if (NavAgent* agent = agent_.Get()) agent->SetSpeed(metresPerSecond);
}

float NavLocomotion::StoppingDistance() const {
    const NavAgent* agent = agent_.Get();
    return agent ? agent->StoppingDistance() : 0.f;
}

void NavLocomotion::SetStoppingDistance(float metres) {
    if (NavAgent* agent = agent_.Get()) agent->SetStoppingDistance(metres);
}

float NavLocomotion::RemainingDistance() const {
    const NavAgent* agent = agent_.Get();
    return agent ? agent->RemainingDistance() : 0.f;
}

bool NavLocomotion::HasArrived() const {
    const NavAgent* agent = agent_.Get();
    // A failed plan or Stop() leaves the agent with no path and its arrived flag false, so a
    // missing path has to count as arrival.
    return !agent || !agent->HasPath() || agent->HasArrived();
}

}  // namespace aikit
