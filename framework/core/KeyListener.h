#pragma once
// KeyListener: watches a list of keys (the back / escape key by default) and raises OnKeyPressed
// for each one that went down this frame, in list order. Silent while a scene transition runs.
// Its per-frame step is switched on only while it has subscribers and keys to watch.

#include <list>

#include "framework/core/AgentObject.h"
#include "framework/core/SafeEvent.h"
#include "platform/engine/input/KeyCode.h"

namespace Korvi {

class KeyListener final : public AgentObject<KeyListener> {
public:
    // Subscribing creates the agent and switches its step on; unsubscribing the last one switches
    // it off. Main thread only.
    static Callback<engine::KeyCode> SubscribeOnKeyPressed(Callback<engine::KeyCode> callback);
    static void UnsubscribeOnKeyPressed(const Callback<engine::KeyCode>& callback);
    // Appends `key` unless present; subscribes `on_pressed` when given.
    static void AddKey(engine::KeyCode key, Callback<engine::KeyCode> on_pressed = {});
    // Removes `key`; an empty list switches the step off.
    static void RemoveKey(engine::KeyCode key);
    static const std::list<engine::KeyCode>& keys_to_check();

    void Update() override;

protected:
    void OnAgentAwake() override;

private:
    static void RefreshStep();
};

}  // namespace Korvi
