#pragma once
// ApplicationEventAgent: re-publishes the application's pause, focus and quit notifications as
// framework events, and flushes the persistent settings store when the application pauses (a
// phone may end a paused application without a quit) and when it quits. The agent lives on the
// service host; reaching an event creates it.

#include "framework/core/AgentObject.h"
#include "framework/core/SafeEvent.h"

namespace Korvi {

class ApplicationEventAgent final : public AgentObject<ApplicationEventAgent> {
public:
    // Creating the agent when missing. Main thread only.
    static SafeEvent<void(bool)>& OnPause();
    static SafeEvent<void(bool)>& OnFocus();
    static SafeEvent<void()>& OnQuit();

    void OnApplicationPause(bool paused) override;
    void OnApplicationFocus(bool focused) override;
    void OnApplicationQuit() override;
};

}  // namespace Korvi
