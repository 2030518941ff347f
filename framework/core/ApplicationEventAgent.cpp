/*
 * Forwards the engine's pause, focus and quit callbacks to per-world events, and makes sure the
 * agent exists whenever an event is asked for.
 */
#include "framework/core/ApplicationEventAgent.h"

#include "framework/core/NextFrameCall.h"
#include "platform/engine/system/WorldLocal.h"

namespace Korvi {

namespace {
// Held outside the agent, so the subscriptions do not depend on the lifetime of the component.
struct Events {
    SafeEvent<void(bool)> pause;
    SafeEvent<void(bool)> focus;
    SafeEvent<void()> quit;
};
engine::WorldLocal<Events> g_events;
}  // namespace

SafeEvent<void(bool)>& ApplicationEventAgent::OnPause() {
    CheckAgent();
    return g_events->pause;
}

SafeEvent<void(bool)>& ApplicationEventAgent::OnFocus() {
    CheckAgent();
    return g_events->focus;
}

SafeEvent<void()>& ApplicationEventAgent::OnQuit() {
    CheckAgent();
    return g_events->quit;
}

void ApplicationEventAgent::OnApplicationPause(bool paused) {
    g_events->pause.Invoke(paused);
    // Flushed after the listeners ran, so that settings they store while pausing are included;
    // resuming flushes nothing.
    if (paused) Prefs::Flush();
}

void ApplicationEventAgent::OnApplicationFocus(bool focused) {
    g_events->focus.Invoke(focused);
}

void ApplicationEventAgent::OnApplicationQuit() {
    g_events->quit.Invoke();
    Prefs::Flush();
}

}  // namespace Korvi
