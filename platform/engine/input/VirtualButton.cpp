#include "platform/engine/input/VirtualButton.h"

#include "platform/engine/system/Log.h"

namespace engine {

void VirtualButton::Pressed() {
    if (!registered_) {
        Log::Error("Input: virtual button \"" + name_ + "\" pressed while unregistered; ignored");
        return;
    }
    track_.Feed(true);
}

void VirtualButton::Released() {
    // Unregistering released it already; a control that lets go afterwards is not at fault.
    if (!registered_) return;
    track_.Feed(false);
}

}  // namespace engine
