/*
 * Polls the screen orientation each frame and tells subscribers when it flips between landscape
 * and portrait. The callbacks live in per-world state, apart from the agent, so they can be
 * counted or removed without creating one. Subscribing makes sure the agent exists and enables it,
 * removing the last callback disables it, and Update compares the screen with the cached
 * `landscape` flag.
 */
#include "framework/ui/OrientationMonitor.h"

#include "platform/engine/system/Platform.h"
#include "platform/engine/system/WorldLocal.h"

namespace Korvi {

namespace {

struct OrientationState {
    SafeEvent<void()> changed;
};
engine::WorldLocal<OrientationState> g_orientation;

}  // namespace

bool OrientationMonitor::CheckLandscapeOrientation() {
    return engine::IsLandscape(engine::Screen::GetOrientation());
}

void OrientationMonitor::OnAgentAwake() {
    landscape = CheckLandscapeOrientation();
    // An agent created by IsLandscape alone wakes with no listeners and so starts disabled.
    SetEnabled(g_orientation->changed.Count() > 0);
}

bool OrientationMonitor::SubscribeOnOrientationChanged(Action callback) {
    if (callback.IsEmpty()) return false;
    if (!engine::Platform::Facts().screen.CanRotateBetweenPortraitAndLandscape()) return false;
    CheckAgent();
    g_orientation->changed += std::move(callback);
    if (OrientationMonitor* agent = Instance()) agent->SetEnabled(true);
    return true;
}

void OrientationMonitor::UnsubscribeOnOrientationChanged(const Action& callback) {
    OrientationState* state = g_orientation.TryGet();
    if (!state) return;
    state->changed -= callback;
    if (state->changed.Count() == 0)
        if (OrientationMonitor* agent = Instance()) agent->SetEnabled(false);
}

int OrientationMonitor::SubscriberCount() {
    const OrientationState* state = g_orientation.TryGet();
    return state ? state->changed.Count() : 0;
}

bool OrientationMonitor::IsLandscape() {
    CheckAgent();
    OrientationMonitor* agent = Instance();
    return agent ? agent->landscape : CheckLandscapeOrientation();
}

void OrientationMonitor::Update() {
    if (g_orientation->changed.Count() == 0) return;
    const bool now = CheckLandscapeOrientation();
    if (now == landscape) return;
    // Stored before the event is raised, so a callback that calls IsLandscape reads the new value.
    landscape = now;
    g_orientation->changed.Invoke();
}

}  // namespace Korvi
