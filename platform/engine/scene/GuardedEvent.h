#pragma once
// GuardedEvent: an Event whose raise calls every subscriber inside its own try/catch, so that one
// failing subscriber is logged and the others still run. Scene and operation events use it: a
// broken listener must not stop a scene load half-way or hide the completion from the others.

#include "platform/engine/core/Delegate.h"

namespace engine {

template <class... Args>
class GuardedEvent : public Event<Args...> {
public:
    // `what` names the event in the error line of a failing subscriber.
    explicit GuardedEvent(const char* what = "event") : what_(what) {}
    GuardedEvent(const GuardedEvent&) = delete;
    GuardedEvent& operator=(const GuardedEvent&) = delete;

    void Invoke(Args... args) { this->InvokeGuarded(what_, args...); }
    void operator()(Args... args) { Invoke(args...); }

private:
    const char* what_;
};

}  // namespace engine
