#pragma once
// Port<Interface>: how a folder low in the game's layer order reaches a component of a higher one
// without including it. The higher component implements `Interface` and registers itself (in
// Awake); the lower code asks Current(), which is null when none is registered or once the
// registered component is destroyed, so every caller null-checks it. One slot per world.

#include "platform/engine/core/Component.h"
#include "platform/engine/core/Ref.h"
#include "platform/engine/system/WorldLocal.h"

namespace game {

template <class Interface>
class Port {
public:
    // The registered component as `Interface`, or null. Not owned; valid for the current call.
    static Interface* Current() { return dynamic_cast<Interface*>(slot_.Get().Get()); }
    // The registered component itself (for fields that hold it by handle), or null.
    static engine::Component* Registered() { return slot_.Get().Get(); }
    // `component` must implement `Interface`; a later registration replaces an earlier one.
    static void Register(engine::Component& component) { slot_.Get() = &component; }
    // Clears the slot when it still holds `component`.
    static void Unregister(const engine::Component& component) {
        if (slot_.Get().Get() == &component) slot_.Get() = nullptr;
    }

private:
    static inline engine::WorldLocal<engine::Ref<engine::Component>> slot_;
};

}  // namespace game
