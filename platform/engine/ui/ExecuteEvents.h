#pragma once
// Delivery of events to handler components.

#include <vector>

#include "platform/engine/core/GameObject.h"
#include "platform/engine/core/Ref.h"
#include "platform/engine/core/Transform.h"

namespace engine::ExecuteEvents {

// True when `object` has an alive, active and enabled component implementing H.
template <class H>
bool HasHandler(const GameObject& object) {
    if (!object.IsAlive() || !object.ActiveInHierarchy()) return false;
    for (const auto& c : object.Components()) {
        if (c->IsAlive() && c->IsActiveAndEnabled() && dynamic_cast<H*>(c.get())) return true;
    }
    return false;
}

// The first of `start` and its ancestors with a handler of kind H; null when none.
template <class H>
GameObject* GetEventHandler(GameObject* start) {
    for (GameObject* o = start; o;
         o = o->transform().Parent() ? &o->transform().Parent()->gameObject() : nullptr) {
        if (HasHandler<H>(*o)) return o;
    }
    return nullptr;
}

// Calls `call(handler)` on every handler of kind H on `object`. The components are collected
// first: handlers may add, remove or destroy components. Returns whether any was called.
template <class H, class F>
bool Execute(GameObject* object, F&& call) {
    if (!object || !object->IsAlive()) return false;
    std::vector<Ref<Component>> targets;
    for (const auto& c : object->Components()) {
        if (dynamic_cast<H*>(c.get())) targets.emplace_back(c.get());
    }
    bool any = false;
    for (const Ref<Component>& ref : targets) {
        Component* c = ref.Get();
        if (!c || !c->IsActiveAndEnabled() || !c->gameObject().ActiveInHierarchy()) continue;
        call(*dynamic_cast<H*>(c));
        any = true;
    }
    return any;
}

// Execute on GetEventHandler<H>(start); returns the object that handled it, or null.
template <class H, class F>
GameObject* ExecuteHierarchy(GameObject* start, F&& call) {
    GameObject* target = GetEventHandler<H>(start);
    if (target) Execute<H>(target, call);
    return target;
}

}  // namespace engine::ExecuteEvents
