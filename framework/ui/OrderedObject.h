#pragma once
// OrderedObject: a scene object that takes part in the ordered views as itself. Enabled, it
// registers with the automatic order (directly above the current top); disabled or destroyed, it
// unregisters. Told visible or hidden, it activates or deactivates its own object (without
// registering or unregistering because of that) and then raises OnShown or OnHide.

#include "framework/core/SafeEvent.h"
#include "framework/ui/IOrderedView.h"
#include "platform/engine/core/Component.h"

namespace Korvi {

class OrderedObject : public engine::Component, public IOrderedView {
public:
    SafeEvent<void()> OnShown;
    SafeEvent<void()> OnHide;
    // Kept with the object's authored data; registration always uses the automatic order, so
    // that a newly enabled object comes on top.
    int order = 0;

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void OnVisibilityChanged(bool visible) override;

private:
    // Set while this component (de)activates its own object.
    bool changingItself_ = false;
};

}  // namespace Korvi
