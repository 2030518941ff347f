#pragma once
// AsyncOperation: the shared handle of an asynchronous scene load or unload. The scene manager
// advances it at the SceneManagement stage of later frames; callers poll it, wait for it in a
// routine (co_yield Wait::Async(op)) or subscribe to its completion.
//
// Loads report progress in [0, 0.9] while loading and stop at 0.9 until scene activation is
// allowed; activation brings progress to 1 and IsDone() to true. Unloads go from 0 to 1.

#include <cstdint>
#include <functional>
#include <utility>

#include "platform/engine/core/Delegate.h"
#include "platform/engine/scene/GuardedEvent.h"
#include "platform/engine/scene/Scene.h"

namespace engine {

namespace detail {
struct AsyncOperationDriver;
}

class AsyncOperation {
public:
    using Callback = Delegate<AsyncOperation&>;

    enum class Kind : std::uint8_t { Load, Unload };

    AsyncOperation(Kind kind, Scene scene) : kind_(kind), scene_(scene) {}
    AsyncOperation(const AsyncOperation&) = delete;
    AsyncOperation& operator=(const AsyncOperation&) = delete;

    Kind GetKind() const { return kind_; }
    // The scene being loaded or unloaded (invalid once it is gone).
    Scene TargetScene() const { return scene_; }

    // 0..1; a held load stays at 0.9.
    float Progress() const { return progress_; }
    bool IsDone() const { return done_; }

    // While false, a load stops at progress 0.9 and its scene is not activated. True by default.
    bool AllowSceneActivation() const { return allowSceneActivation_; }
    void SetAllowSceneActivation(bool allow) { allowSceneActivation_ = allow; }

    // Operations ready in the same frame complete in descending priority (then request order).
    int Priority() const { return priority_; }
    void SetPriority(int priority) { priority_ = priority; }

    // Calls `callback` once the operation is done; at once (before this returns) when it is
    // done already. A delegate bound to a component never runs after the component is destroyed.
    // A callback that throws is logged; the other callbacks still run.
    void OnCompleted(Callback callback) {
        if (done_) {
            Call(callback);
            return;
        }
        completed_.Add(std::move(callback));
    }
    // Anonymous form; returns the delegate for RemoveCompleted.
    Callback OnCompleted(std::function<void(AsyncOperation&)> fn) {
        Callback d = Callback::Anonymous(std::move(fn));
        OnCompleted(d);
        return d;
    }
    bool RemoveCompleted(const Callback& callback) { return completed_.Remove(callback); }

private:
    friend struct detail::AsyncOperationDriver;

    void Call(const Callback& callback) {
        GuardedEvent<AsyncOperation&> once("an operation's completion");
        once.Add(callback);
        once.Invoke(*this);
    }
    void SetProgress(float progress) { progress_ = progress; }
    void Finish() {
        if (done_) return;
        progress_ = 1.f;
        done_ = true;
        completed_.Invoke(*this);
        completed_.Clear();
    }

    Kind kind_;
    Scene scene_;
    float progress_ = 0.f;
    bool done_ = false;
    bool allowSceneActivation_ = true;
    int priority_ = 0;
    GuardedEvent<AsyncOperation&> completed_{"an operation's completion"};
};

}  // namespace engine
