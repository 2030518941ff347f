#include "platform/engine/input/VirtualAxis.h"

#include <cmath>

#include "platform/engine/system/Log.h"

namespace engine {

void VirtualAxis::Update(float value) {
    if (!std::isfinite(value)) {
        Log::Error("Input: virtual axis \"" + name_ + "\" given a non-finite value; ignored");
        return;
    }
    if (!registered_) {
        // Unregistering zeroed it already; only a non-zero value is a misuse.
        if (value != 0.f)
            Log::Error("Input: virtual axis \"" + name_ + "\" updated while unregistered; ignored");
        return;
    }
    pending_ = value;
}

}  // namespace engine
