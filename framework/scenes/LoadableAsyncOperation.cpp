/*
 * Lets a transition wait for an engine operation by mapping isDone and progress onto it. It only
 * watches: disposing ends the waiting, not the operation. Methods that hand out the object go
 * through weak_from_this and yield null unless a std::shared_ptr owns it.
 */
#include "framework/scenes/LoadableAsyncOperation.h"

#include <cstdint>
#include <utility>

#include "framework/core/KorviDebug.h"
#include "framework/scenes/SceneLoaderBase.h"
#include "platform/engine/scene/AsyncOperation.h"

namespace Korvi::SceneManagement {

// The test reads the member, as op has already been moved from. This needs operation to be
// declared before disposed in the class.
LoadableAsyncOperation::LoadableAsyncOperation(std::shared_ptr<engine::AsyncOperation> op)
    : operation(std::move(op)), disposed(operation == nullptr) {
    if (operation) hashCode = std::to_string(reinterpret_cast<std::uintptr_t>(operation.get()));
}

bool LoadableAsyncOperation::isDone() const {
    return disposed || !operation || operation->IsDone();
}

float LoadableAsyncOperation::progress() const {
    return operation ? operation->Progress() : 1.f;
}

bool LoadableAsyncOperation::Reset() {
    disposed = operation == nullptr;
    return true;
}

std::shared_ptr<LoadableAsyncOperation> LoadableAsyncOperation::OnComplete(CompleteCallback onComplete) {
    std::shared_ptr<LoadableAsyncOperation> self = weak_from_this().lock();
    if (onComplete.IsEmpty()) {
        KorviDebugExtensions::Error(KorviDebug::SceneLoader,
                                    "LoadableAsyncOperation.OnComplete: missing argument onComplete");
        return self;
    }
    // After a disposal the operation handed over may still be running, and it may be null.
    if (disposed || !operation) {
        onComplete(operation);
        return self;
    }
    // Weak: the operation keeps its callbacks until it completes, which may be never.
    std::weak_ptr<engine::AsyncOperation> weak = operation;
    operation->OnCompleted([weak, onComplete](engine::AsyncOperation&) { onComplete(weak.lock()); });
    return self;
}

std::shared_ptr<LoadableAsyncOperation> LoadableAsyncOperation::LoadForNextScene() {
    std::shared_ptr<LoadableAsyncOperation> self = weak_from_this().lock();
    SceneLoaderBase::AddLoadable(self);
    return self;
}

namespace LoadableExtensions {

// The loadable made here may vanish as soon as the caller drops the result. The callback still
// comes, because the operation holds it and the stored lambda does not refer to the loadable.
std::shared_ptr<LoadableAsyncOperation> OnComplete(std::shared_ptr<engine::AsyncOperation> operation,
                                                   LoadableAsyncOperation::CompleteCallback callback) {
    return std::make_shared<LoadableAsyncOperation>(std::move(operation))->OnComplete(std::move(callback));
}

}  // namespace LoadableExtensions

}  // namespace Korvi::SceneManagement
