#pragma once
// LoadableAsyncOperation: one of the engine's asynchronous operations (a scene load or unload) as
// a loadable, so that a transition waits for it. It is its own routine: one frame per step until
// the operation is done or the loadable is disposed. Without an operation it is done from the
// start. Create it with std::make_shared (it hands itself to the scene loader).

#include <memory>
#include <string>

#include "framework/core/Callback.h"
#include "framework/scenes/ILoadable.h"
#include "platform/engine/routine/Routine.h"

namespace engine {
class AsyncOperation;
}

namespace Korvi::SceneManagement {

class LoadableAsyncOperation final : public ILoadable,
                                     public engine::IEnumerator,
                                     public std::enable_shared_from_this<LoadableAsyncOperation> {
public:
    using CompleteCallback = Callback<std::shared_ptr<engine::AsyncOperation>>;

    explicit LoadableAsyncOperation(std::shared_ptr<engine::AsyncOperation> operation);

    // ----- ILoadable; the identifier is the operation's address in decimal ("" without one).
    std::string identifier() const override { return hashCode; }
    bool isDone() const override;
    float progress() const override;
    std::string GetProgressBytesString() const override { return {}; }
    std::shared_ptr<engine::IEnumerator> GetEnumerator() override { return weak_from_this().lock(); }
    void Dispose() override { disposed = true; }

    // ----- its own routine
    bool MoveNext() override { return !isDone(); }
    const engine::Wait& Current() const override { return next_; }
    // Clears `disposed` (an operationless loadable stays done).
    bool Reset() override;

    // Calls `onComplete` with the operation once it is done, at once when disposed or done already.
    // An empty callback is refused with an error line naming "onComplete".
    std::shared_ptr<LoadableAsyncOperation> OnComplete(CompleteCallback onComplete);
    std::shared_ptr<LoadableAsyncOperation> LoadForNextScene();

    std::shared_ptr<engine::AsyncOperation> operation;
    bool disposed;
    bool started = false;
    std::string hashCode;

private:
    engine::Wait next_ = engine::Wait::NextFrame();
};

namespace LoadableExtensions {
// = make_shared<LoadableAsyncOperation>(operation)->OnComplete(callback).
std::shared_ptr<LoadableAsyncOperation> OnComplete(std::shared_ptr<engine::AsyncOperation> operation,
                                                   LoadableAsyncOperation::CompleteCallback callback);
}  // namespace LoadableExtensions

}  // namespace Korvi::SceneManagement
