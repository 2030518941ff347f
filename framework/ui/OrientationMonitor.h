#pragma once
// OrientationMonitor: raises OnOrientationChanged when the screen turns between landscape and
// portrait. Subscribing is ignored unless the device may turn both ways (auto-rotation reaching a
// landscape and a portrait orientation); the per-frame check runs only while someone listens.

#include "framework/core/AgentObject.h"
#include "framework/core/Callback.h"
#include "framework/core/SafeEvent.h"

namespace Korvi {

class OrientationMonitor final : public AgentObject<OrientationMonitor> {
public:
    bool landscape = true;

    // False (and nothing subscribed) when the device cannot turn between the two.
    static bool SubscribeOnOrientationChanged(Action callback);
    static void UnsubscribeOnOrientationChanged(const Action& callback);
    static int SubscriberCount();

    // The last seen orientation class (creates the agent when needed).
    static bool IsLandscape();
    // The current orientation is landscape (left or right).
    static bool CheckLandscapeOrientation();

    void Update() override;

protected:
    void OnAgentAwake() override;
};

}  // namespace Korvi
