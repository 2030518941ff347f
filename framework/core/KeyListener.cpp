/*
 * Polls a per-world list of keys each frame and passes those that went down to the subscribers.
 * The list and the event live in g_keys, apart from the agent, so keys can be added before an
 * agent exists. Each method here that changes either one ends in RefreshStep, which enables Update
 * only while both are non-empty.
 */
#include "framework/core/KeyListener.h"

#include <algorithm>

#include "framework/core/SceneLoadingProbe.h"
#include "platform/engine/input/Input.h"
#include "platform/engine/system/WorldLocal.h"

namespace Korvi {

namespace {
struct KeyState {
    SafeEvent<void(engine::KeyCode)> onKeyPressed;
    std::list<engine::KeyCode> keys{engine::KeyCode::Escape};
};
engine::WorldLocal<KeyState> g_keys;
}  // namespace

void KeyListener::RefreshStep() {
    // Without an agent there is nothing to switch; OnAgentAwake repeats this step and so picks up
    // state set earlier.
    if (KeyListener* agent = Instance()) {
        const KeyState& state = g_keys.Get();
        agent->SetEnabled(state.onKeyPressed.Count() > 0 && !state.keys.empty());
    }
}

void KeyListener::OnAgentAwake() {
    RefreshStep();
}

Callback<engine::KeyCode> KeyListener::SubscribeOnKeyPressed(Callback<engine::KeyCode> callback) {
    CheckAgent();
    Callback<engine::KeyCode> added = g_keys->onKeyPressed.Add(std::move(callback));
    RefreshStep();
    return added;
}

void KeyListener::UnsubscribeOnKeyPressed(const Callback<engine::KeyCode>& callback) {
    g_keys->onKeyPressed.Remove(callback);
    RefreshStep();
}

void KeyListener::AddKey(engine::KeyCode key, Callback<engine::KeyCode> on_pressed) {
    auto& keys = g_keys->keys;
    if (std::find(keys.begin(), keys.end(), key) == keys.end()) keys.push_back(key);
    // Subscribing creates the agent and refreshes by itself; adding a key alone does not create
    // one.
    if (!on_pressed.IsEmpty())
        SubscribeOnKeyPressed(std::move(on_pressed));
    else
        RefreshStep();
}

void KeyListener::RemoveKey(engine::KeyCode key) {
    g_keys->keys.remove(key);
    RefreshStep();
}

const std::list<engine::KeyCode>& KeyListener::keys_to_check() {
    return g_keys->keys;
}

void KeyListener::Update() {
    if (SceneLoadingProbe::IsLoadingLevel()) return;
    KeyState& state = g_keys.Get();
    // Iterating over a copy lets a handler call AddKey or RemoveKey without invalidating the loop;
    // a key removed midway is still checked this frame.
    const std::list<engine::KeyCode> keys = state.keys;
    for (engine::KeyCode key : keys) {
        if (engine::Input::GetKeyDown(key)) state.onKeyPressed.Invoke(key);
    }
}

}  // namespace Korvi
